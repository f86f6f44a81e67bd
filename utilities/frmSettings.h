#pragma once
// The Settings window: the start page of an album, the start album, marking an album deleted,
// the Virtual Print resolution and forgetting the saved printer information. Every value is
// written to the album database the moment it is chosen and read back for display; there is
// no Save.
//
// Selecting a list entry or setting the DPI text from code runs the same handler as the
// user's action; the loaders are guarded against the re-entry this causes, and the call
// counts keep the change messages away from the selections the window makes while loading.

#include <cstdint>

#include "utilities/ToolWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmSettings : public ToolWindow {
    Q_OBJECT
public:
    frmSettings();

    QComboBox* cboStartPage = nullptr;
    QLabel* lblOfPages = nullptr;
    QLabel* lblEcho = nullptr;
    QComboBox* cboSourceAlbum = nullptr;
    QComboBox* cboStartAlbum = nullptr;
    QPushButton* cmdDelete = nullptr;
    QLabel* lblAlbumEcho = nullptr;
    QLineEdit* txtVirtualPrintDPI = nullptr;
    QPushButton* cmdUnknown = nullptr;

    void LoadSAAlbumAndPage(int32_t albumID);
    void LoadStAlbum(int32_t albumID);

    void cboSourceAlbum_Click();
    void cboStartPage_Click();
    void cboStartAlbum_Click();
    void cmdDelete_Click();
    void cmdUnknown_Click();
    void txtVirtualPrintDPI_Change();

    // The call counts live as long as the program; a new program run starts them at 0.
    static void ResetCallCounts();

private:
    void Form_Load();
    // The album's name, or "" when it has no row.
    static std::string AlbumName(int32_t albumID);

    bool loadingSourceAlbum_ = false;
    bool loadingStartAlbum_ = false;
    int32_t lastDPI_ = 0;
    int32_t currentAlbum_ = 0;
};
