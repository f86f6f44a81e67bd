/*
 * Adds a page count box to the album name dialog. EnterInfo resets that box and leaves the asking
 * to AskForName; GetNumPages reads the box afterwards, so it must be called before the dialog is
 * unloaded.
 */
#include "dialogs/frmAddAlbum.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "controls/PaintHost.h"
#include "controls/StoredPictures.h"
#include "dialogs/NumericEntry.h"
#include "frame/modCallStack.h"

frmAddAlbum::frmAddAlbum()
    : AlbumNameDialog("frmAddAlbum", 58, 31, "Type in a name for your new album.", 184)
{
    Traced("frmAddAlbum.Form_Load", [&] {
        setWindowTitle("New Album");
        AddLabel("How many pages in your new album?\r\nYou can add or delete pages later.", 48, 101, 240, 34);
        const QImage frame = StoredPicture("InputBox50x23");
        ButtonSurface().PaintPicture(frame, 125, 140);
        pages_ = new QLineEdit(&ButtonSurface());
        pages_->setFrame(false);
        pages_->setFont(QFont("Arial", 9));
        pages_->setAlignment(Qt::AlignCenter);
        // Three pixels of the frame stay visible on each side: a frame 50 by 23 gives a box 44 by
        // 17 at 128, 143.
        pages_->setGeometry(125 + 3, 140 + 3, frame.width() - 6, frame.height() - 6);
        pages_->raise();
        FilterNumericKeys(pages_, NumericKeys::Digits);
    });
}

bool frmAddAlbum::EnterInfo()
{
    return Traced("frmAddAlbum.EnterInfo", [&] {
        pages_->setText("8");
        return AskForName("New Album Name");
    });
}

int32_t frmAddAlbum::GetNumPages() const
{
    return Traced("frmAddAlbum.GetNumPages", [&] {
        // Brings the number into range on reading: 0 becomes 1 and 500 becomes 128.
        return std::clamp(LongFromText(pages_->text().trimmed()), 1, 128);
    });
}

void frmAddAlbum::showEvent(QShowEvent* event)
{
    AlbumNameDialog::showEvent(event);
    // Selects the proposed 8, so typing in the box replaces it.
    pages_->selectAll();
}
