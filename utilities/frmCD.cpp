/*
 * Runs the making of a CD bundle from the window's side. A click resolves the album shown in the
 * box to its ID, then RunBundle checks the picture files, asks about missing ones and has the
 * bundle made, writing the results into the window's fields. The busy flag spans the whole run and
 * turns away clicks that arrive meanwhile.
 */
#include "utilities/frmCD.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "utilities/BundleEngine.h"
#include "utilities/ListsAndNames.h"
#include "utilities/frmButtonBar.h"
#include "utilities/modVLUtilities.h"

namespace {

const char* const CRLF = "\r\n";
const QColor kBackColour(210, 214, 187);

}  // namespace

frmCD::frmCD()
    : BundleWindow("Velmora Create CD Bundle", ExplainTopic::CreateBundle, 6480,
                   "Press here to Create the CD Export Bundle", "Create CD Bundle ")
{
    // The box can be typed in, but NoInsert keeps typed text out of the list, so its items remain
    // the albums loaded from the database.
    cboSourceAlbum->setEditable(true);
    cboSourceAlbum->setInsertPolicy(QComboBox::NoInsert);
    Colour(kBackColour, {txtSourceMDB, txtDestinationMDB, txtDestinationAlbum, txtOut}, false);

    connect(cmdBundle, &QPushButton::clicked, this, [this] { cmdBundle_Click(); });
    // Qt sends activated only for a choice by the user, so filling the list from code does not
    // clear the result fields.
    connect(cboSourceAlbum, &QComboBox::activated, this, [this] { cboSourceAlbum_Click(); });

    Traced("frmCD.Form_Load", [&] { ClearForLoad(); });
}

void frmCD::PrepareFromButtonBar()
{
    txtSourceMDB->setText(QString::fromStdString(gMainDBPath));
    LoadCboBoxWithAlbums(gDatabase, *cboSourceAlbum, GetLastAlbumID(gDatabase));
}

void frmCD::cboSourceAlbum_Click()
{
    Traced("frmCD.cboSourceAlbum_Click", [&] {
        if (busy_)
            return;
        // The results shown belong to the album bundled before, so a new choice clears them.
        txtDestinationMDB->clear();
        txtDestinationAlbum->clear();
        GoodNote(*this, "");
    });
}

// When the flag does not change, the controls are left as they are.
void frmCD::SetBusy(bool busy)
{
    if (!busy_.Set(busy))
        return;
    pbuExit->setEnabled(!busy);
    cboSourceAlbum->setEnabled(!busy);
}

void frmCD::cmdBundle_Click()
{
    Traced("frmCD.cmdBundle_Click", [&] {
        if (busy_)
            return;
        SetBusy(true);
        lblPump->hide();
        txtDestinationMDB->clear();
        txtDestinationAlbum->clear();
        GoodNote(*this, "");
        BumpIt();
        // The album is the list's item whose text the box shows; a typed text that names
        // none is refused.
        int at = cboSourceAlbum->currentIndex();
        // Typing can leave the current index on an item whose text is no longer shown. The index
        // is kept while the texts agree, which picks the right one of two albums with the same
        // name; otherwise the exact text is searched for, so "trip" does not find "Trip".
        if (at < 0 || cboSourceAlbum->itemText(at) != cboSourceAlbum->currentText())
            at = cboSourceAlbum->findText(cboSourceAlbum->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (at < 0)
            BadNoteA(*this, "The album \"" + cboSourceAlbum->currentText().toStdString() +
                                "\" is not in the list of albums; choose one from the list.");
        else
            RunBundle(cboSourceAlbum->itemData(at).toInt());
        SetBusy(false);
        lblPump->hide();
    });
}

bool frmCD::RunBundle(int32_t albumID)
{
    BundleCheck check;
    if (!CheckBundle(*this, albumID, check))
        return false;
    // No files at all is tested first: 0 good of 0 would otherwise pass as a complete set. With 12
    // files and 9 good, the question below speaks of 3 missing.
    if (check.fileCount == 0) {
        if (!AskOkCancel("", std::string("There are no image files to bundle.") + CRLF + CRLF + "Press Cancel to Abort")) {
            NoteA(*this, "Abort Selected");
            return false;
        }
    } else if (check.goodCount < check.fileCount) {
        if (!AskOkCancel("", "There are " + std::to_string(check.fileCount - check.goodCount) + " missing image files." +
                                 CRLF + CRLF + "Press OK to Continue" + CRLF + CRLF + "Press Cancel to Abort")) {
            NoteA(*this, "Abort Selected");
            return false;
        }
    } else {
        NoteA(*this, "Finished Validation, Starting to Bundle");
    }
    // Reached when every file is good or the user chose to go on; the check's findings are handed
    // to the second pass.
    BundleMade made;
    if (!MakeBundle(*this, albumID, check, made))
        return false;
    txtDestinationMDB->setText(QString::fromStdString(made.database));
    txtDestinationAlbum->setText(QString::fromStdString(made.albumName));
    return true;
}
