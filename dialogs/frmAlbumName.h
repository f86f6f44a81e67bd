#pragma once
// The rename dialog of the album panel: asks for a new album name.
//
//     frmAlbumName& form = FormInstance<frmAlbumName>::Get();
//     if (form.EnterInfo(album.Name())) album.Name(form.GetName());
//     FormInstance<frmAlbumName>::Unload();

#include "dialogs/AlbumNameDialog.h"
#include "dialogs/FormInstance.h"

class frmAlbumName : public AlbumNameDialog {
    Q_OBJECT
public:
    frmAlbumName();
    // Shows the dialog with the name; True when a name no album has was accepted (the
    // album's own unchanged name is refused as well).
    bool EnterInfo(const std::string& name);
};
