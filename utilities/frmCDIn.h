#pragma once
// The CD importer window: reads a CD bundle (from the CD or any folder) and copies its album
// into the main database as "Import " + its name, with every picture pointing at the
// folder that holds the bundle database, and makes it the album the album program opens
// next. The bundle database is outside input: it is opened through the utilities' checks
// (read-only when it may not be written) and only read; a bundle that holds a picture row
// whose file name is not a plain file name is refused before anything is written.

#include "platform/db/DbEngine.h"
#include "utilities/BundleWindow.h"

class QPushButton;

class frmCDIn : public BundleWindow {
    Q_OBJECT
public:
    frmCDIn();

    void PrepareFromButtonBar() override;

    void pbuFindSourceMDB_Click();
    void cmdBundle_Click();

    // The open bundle database (closed while none is open).
    const vldb::Database& Bundle() const { return bundle_; }

    QPushButton* pbuFindSourceMDB = nullptr;

protected:
    void Form_Unload() override;

private:
    void RunImport();
    void SetBusy(bool busy);

    vldb::Database bundle_;
};
