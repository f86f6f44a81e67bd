#pragma once
// The picture panel of the tool window, as the panel frame gives it: its body and title bar.
// Its own controls and commands are not built yet; its members do nothing.

#include "tools/ToolPanel.h"

class ctlPictureTool : public ToolPanel {
public:
    explicit ctlPictureTool(QWidget* parent = nullptr) : ToolPanel("psfrmPictureTool", "Picture", "Picture Tab", parent) {}

    void PseudoFormLoad() override;
    void SetupUnits() override {}
    // Releases the button faces and images; called by the tool window's unload.
    void PseudoFormUnLoad() {}
    // Redraws the image of the selected picture; called on each switch to the picture tab.
    void RenderImage() {}
    // Shows the selected picture's size again in the current unit.
    void NotifySizeChange() {}
    // The same-size commands the align panel forwards.
    void SynWidest() {}
    void SynShortest() {}
    void SynTallest() {}
    void SynThinnest() {}
    // Called by the shape picker when it closes.
    void ShapePickComplete() {}
};
