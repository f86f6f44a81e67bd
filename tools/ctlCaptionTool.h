#pragma once
// The caption panel of the tool window, as the panel frame gives it: its body and title bar.
// Its own controls and commands are not built yet; its members do nothing.

#include "tools/ToolPanel.h"

class ctlCaptionTool : public ToolPanel {
public:
    explicit ctlCaptionTool(QWidget* parent = nullptr) : ToolPanel("psfrmCaptionTool", "Caption", "Caption Tab", parent) {}

    void PseudoFormLoad() override;
    void SetupUnits() override {}
};
