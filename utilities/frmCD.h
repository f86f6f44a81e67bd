#pragma once
// The Create CD Bundle window: packs one album of the main database, with copies of all its
// picture files, into a new folder under "CDBundle" that can be burned to a CD and read back
// by the CD importer on another installation.
//
// A run first checks the album in a scratch copy ("SavedDB/CDValidationAndTest.mdb"): it
// counts the pictures and the missing ones and reports the space needed and free. Then the
// bundle is built in a hidden staging folder: the pictures are copied, then one transaction
// of the bundle database copies the album, points its pictures at the copies, makes it the
// album opened next and marks the template's own album deleted; the database is closed and
// checked, everything is written to the disk, and the staging folder is renamed to the
// bundle's name. Any failure leaves a red line and nothing new under "CDBundle". The main
// database is only read.

#include "utilities/BundleWindow.h"

class frmCD : public BundleWindow {
    Q_OBJECT
public:
    frmCD();

    void PrepareFromButtonBar() override;

    void cmdBundle_Click();
    void cboSourceAlbum_Click();

private:
    // The steps of a run; each answers false when the run ends there (its line written).
    bool RunBundle(int32_t albumID);
    void SetBusy(bool busy);
};
