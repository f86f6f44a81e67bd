#pragma once
// A panel's class button as one row of a table: its face, place, tool tip and the panel's
// command that its click runs.

#include <functional>
#include <memory>

#include "controls/clsPushButton.h"

template <class Panel>
struct PanelButtonRow {
    const char* face;
    int top, left;
    const char* toolTip;
    void (Panel::*command)();
};

// The row's button, made by one of the panel frame's makers named through the panel
// (&ctlPageTool::MakePushButton, MakeRadioButton), its click bound to the row's command.
template <class Panel, class Make>
auto RowButton(Panel* panel, Make make, const PanelButtonRow<Panel>& row)
{
    auto button = std::invoke(make, panel, row.top, row.left, row.face, row.toolTip);
    const auto command = row.command;
    QObject::connect(button.get(), &ClassButton::Click, panel, [panel, command] { (panel->*command)(); });
    return button;
}
