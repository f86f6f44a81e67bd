#pragma once
// The Delete Pages window: removes a damaged page, or chosen elements of a page, from an album
// of the main album database with every row they own, renumbering what stays. The user picks
// an album and a page and sees its elements, optionally with details that name missing rows
// and picture files.

#include "utilities/ToolWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class frmRepairs : public ToolWindow {
    Q_OBJECT
public:
    frmRepairs();

    void LoadSAAlbumPage(int32_t albumID);
    void cboSourceAlbum_Click();
    void cboSelectPage_Click();
    void chkDetails_Click();
    void cmdDeletePage_Click();
    void cmdDeletePEs_Click();

    QLabel* lblSourceAlbum = nullptr;
    QComboBox* cboSourceAlbum = nullptr;
    QLabel* lblSelectPage = nullptr;
    QComboBox* cboSelectPage = nullptr;
    QLabel* lblOfPages = nullptr;
    QListWidget* lstPageElements = nullptr;
    QLabel* lblPageElements = nullptr;
    QCheckBox* chkDetails = nullptr;
    QPushButton* cmdDeletePage = nullptr;
    QPushButton* cmdDeletePEs = nullptr;

protected:
    bool MayClose() const override { return !busy_; }

private:
    void EnableInputs(bool enabled);
    bool loading_ = false;
    bool busy_ = false;
};

// Fills the list with the page's elements in z-order: the type name, or with details the
// element's description; item data the element's ID. The first entry gets the focus, unselected.
void LoadListBoxWithPEs(QListWidget& list, int32_t pageID, bool details);
