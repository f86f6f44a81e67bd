#pragma once
// A panel's class button as one row of a table: its face, place, tool tip, the panel's
// command that its click runs, and a text button's first text. Every panel of the tool
// window makes its class buttons from such rows, so that a new command is one row and one
// handler (which runs as a Command of the panel frame).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "controls/clsPushButton.h"

template <class Panel>
struct PanelButtonRow {
    const char* face;
    int top, left;
    const char* toolTip;
    void (Panel::*command)();
    const char* text = "";
};

// The row's button, made by one of the panel frame's makers named through the panel
// (&ctlPageTool::MakePushButton, MakeRadioButton, MakeBiStateButton, MakeTextButton), its
// click bound to the row's command.
template <class Panel, class Make>
auto RowButton(Panel* panel, Make make, const PanelButtonRow<Panel>& row)
{
    auto button = [&] {
        // The text maker alone takes the text.
        if constexpr (std::is_invocable_v<Make, Panel*, int, int, std::string, std::string, std::string>)
            return std::invoke(make, panel, row.top, row.left, row.face, row.text, row.toolTip);
        else
            return std::invoke(make, panel, row.top, row.left, row.face, row.toolTip);
    }();
    const auto command = row.command;
    QObject::connect(button.get(), &ClassButton::Click, panel, [panel, command] { (panel->*command)(); });
    return button;
}

// Every row of the table made by RowButton, kept by its face.
template <class Panel, class Make, class ByFace, size_t N>
void RowButtons(Panel* panel, Make make, const PanelButtonRow<Panel> (&rows)[N], ByFace& byFace)
{
    for (const PanelButtonRow<Panel>& row : rows)
        byFace[row.face] = RowButton(panel, make, row);
}
