/*
 * Builds the album-name form and runs its question. The constructor lays out the controls once;
 * AskForName then fills the box, shows the dialog and tests each answer against the album table
 * until one is free or the user gives up.
 */
#include "dialogs/AlbumNameDialog.h"

#include <QLabel>
#include <QLineEdit>

#include "controls/StoredPictures.h"
#include "database/tblAlbum.h"
#include "dialogs/NameBox.h"
#include "frame/MessageBox.h"
#include "controls/PaintHost.h"
#include "frame/modCallStack.h"

AlbumNameDialog::AlbumNameDialog(const char* formName, int32_t frameTop, int32_t promptTop, const char* prompt,
                                 int32_t buttonsTop)
    : SkinnedDialog(Sense::Cancelled), formName_(formName)
{
    Traced((formName_ + ".Form_Load").c_str(), [&] {
        LoadBackground("Dialog300x240.jpg");
        AddLabel(prompt, 53, promptTop, 235, 18);
        QLineEdit* box = AddInputBox(StoredPicture("InputBox276x23"), 12, frameTop);
        // Made after AddInputBox has set the box's text, and owned by the box, which deletes it.
        name_ = new NameBox(box, formName_ + ".TxtAlbumName_Change");
        AddOKCancel(buttonsTop, 58);
    });
}

bool AlbumNameDialog::AskForName(const std::string& proposed)
{
    name_->Fill(QString::fromStdString(proposed));
    CenterOnScreen();
    // The proposal is filled in only once, so after a refusal the box still shows the refused
    // name, ready to edit.
    for (;;) {
        if (!ShowModal())
            return false;
        // Stored before the checks: after False it may still hold a refused name.
        acceptedName_ = InputBox()->text().toStdString();
        // An empty name counts as a cancel; a name of spaces only is a name.
        if (acceptedName_.empty())
            return false;
        if (!tblAlbumFindByName(acceptedName_))
            return true;
        ShowMessageBox("Velmora Explanation", "There is already an Album named '" + acceptedName_ +
                                                  "'. Album names must be unique. Please try again.");
    }
}
