#pragma once
// The new-album dialog of the album panel: asks for the new album's name and its number of
// pages.
//
//     if (FormInstance<frmAddAlbum>::Get().EnterInfo()) { name = GetName(); pages = GetNumPages(); }
//     FormInstance<frmAddAlbum>::Unload();

#include <cstdint>

#include "dialogs/AlbumNameDialog.h"
#include "dialogs/FormInstance.h"

class QLineEdit;

class frmAddAlbum : public AlbumNameDialog {
    Q_OBJECT
public:
    frmAddAlbum();
    // Shows the dialog with "New Album Name" and 8 pages; True when a name no album has was
    // accepted.
    bool EnterInfo();
    // The page count typed: its leading number, rounded, brought into 1 to 128 however
    // large it is.
    int32_t GetNumPages() const;

    QLineEdit* PagesBox() const { return pages_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* pages_;
};
