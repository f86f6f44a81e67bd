#pragma once
// The caption-format load dialog: lists the user's named formats, draws "Sample Text" in
// the selected one and, on OK, copies it onto the caption being edited. After a load it
// unloads itself; a cancelled dialog stays loaded and hidden, and the next DoIt refills it.

#include "dialogs/FormatDialog.h"
#include "dialogs/FormInstance.h"

class PaintHost;
class clsCaption;

class frmFormatLoad : public FormatDialog {
    Q_OBJECT
public:
    frmFormatLoad();

    // Lets the user pick a format and copies it onto the caption; True when a format was
    // loaded (the caller then refreshes its display and redraws the page).
    static bool DoIt(clsCaption& caption);

    // The sample box (255 x 62 pixels, its stored picture under the sample).
    PaintHost& Sample() const { return *sample_; }

protected:
    void SelectionMoved() override { ShowSampleText(); }
    void showEvent(QShowEvent* event) override;

private:
    void ShowSampleText();
    PaintHost* sample_;
};
