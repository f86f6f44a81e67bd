#pragma once
// The effects panel of the tool window, as the panel frame gives it: its body and title bar.
// Its own controls and commands are not built yet; its members do nothing.

#include "tools/ToolPanel.h"

class clsImageClip;

class ctlFXTool : public ToolPanel {
public:
    explicit ctlFXTool(QWidget* parent = nullptr) : ToolPanel("psfrmFXTool", "FX", "Special Effects Tab", parent) {}

    void PseudoFormLoad() override;
    void SetupUnits() override {}
    // The picture panel's binding, passed on.
    void SetImageClip(clsImageClip* /*clip*/) {}
    void ClearImageClip() {}
};
