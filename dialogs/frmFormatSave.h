#pragma once
// The caption-format save dialog: asks for a name, typed or picked from the list of the
// formats there are, and on OK stores the caption's format under it, overwriting a format
// of that name without asking. After a save it unloads itself; a cancelled dialog stays
// loaded and hidden, and the next DoIt refills the list and empties the name.

#include "dialogs/FormatDialog.h"
#include "dialogs/FormInstance.h"

class NameBox;
class clsCaption;

class frmFormatSave : public FormatDialog {
    Q_OBJECT
public:
    frmFormatSave();

    // Lets the user name the caption's format and stores it; True when it was stored.
    static bool DoIt(const clsCaption& caption);

    NameBox& Name() const { return *name_; }

protected:
    void SelectionMoved() override;

private:
    NameBox* name_;
};
