/*
 * Sets the rename prompt and its layout, and leaves the asking to AskForName in the base class.
 */
#include "dialogs/frmAlbumName.h"

#include "controls/PaintHost.h"
#include "frame/modCallStack.h"

frmAlbumName::frmAlbumName()
    : AlbumNameDialog("frmAlbumName", 93, 63, "Type in a new name for your album.", 148)
{
    setWindowTitle("Album Name");
}

bool frmAlbumName::EnterInfo(const std::string& name)
{
    return Traced("frmAlbumName.EnterInfo", [&] { return AskForName(name); });
}
