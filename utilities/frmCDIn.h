#pragma once
// The CD importer window: reads a CD bundle (from the CD or any folder) and copies its album
// into the main database as "Import " + its name, with every picture pointing at the
// folder that holds the bundle database, and makes it the album the album program opens
// next. The bundle database is outside input: it is opened through the utilities' checks
// (read-only when it may not be written) and only read; a bundle that holds a picture row
// whose file name is not a plain file name is refused before anything is written.

#include "platform/db/DbEngine.h"
#include "utilities/ToolWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmCDIn : public ToolWindow {
    Q_OBJECT
public:
    frmCDIn();
    ~frmCDIn() override;

    void PrepareFromButtonBar() override;

    void pbuFindSourceMDB_Click();
    void cmdBundle_Click();

    bool Busy() const { return busy_; }
    // The open bundle database (closed while none is open).
    const vldb::Database& Bundle() const { return bundle_; }

    QLabel* Label1 = nullptr;
    QLineEdit* txtSourceMDB = nullptr;
    QPushButton* pbuFindSourceMDB = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* cboSourceAlbum = nullptr;
    QPushButton* cmdBundle = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtDestinationMDB = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* txtDestinationAlbum = nullptr;

protected:
    void Form_Unload() override;
    bool MayClose() const override { return !busy_; }

private:
    void RunImport();
    void SetBusy(bool busy);

    vldb::Database bundle_;
    bool busy_ = false;
};
