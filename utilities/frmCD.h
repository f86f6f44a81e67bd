#pragma once
// The Create CD Bundle window: packs one album of the main database, with copies of all its
// picture files, into a new folder under "CDBundle" that can be burned to a CD and read back
// by the CD importer on another installation.
//
// The run's two passes are the bundle engine's (utilities/BundleEngine.h); the window asks
// between them whether to go on when pictures are missing.

#include "utilities/BundleWindow.h"

class frmCD : public BundleWindow {
    Q_OBJECT
public:
    frmCD();

    void PrepareFromButtonBar() override;

    void cmdBundle_Click();
    void cboSourceAlbum_Click();

private:
    // One run: false when it ends before a bundle is made (its line written).
    bool RunBundle(int32_t albumID);
    void SetBusy(bool busy);
};
