#pragma once
// The Copy Pages window: copies a range of pages of one album into the same or another album
// of the main album database, as many times as asked, and puts the copies at a chosen place;
// repeated copies go to the end of the album.

#include "utilities/ToolWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmTools : public ToolWindow {
    Q_OBJECT
public:
    frmTools();

    void LoadSAAlbumAndPage(int32_t albumID);
    void LoadDAAlbumAndPage(int32_t albumID);
    void CheckPagePair();
    void cboSourceAlbum_Click();
    void cboDestinationAlbum_Click();
    void txtTimes_Change();
    void cmdCopy_Click();

    QLabel* lblSourceAlbum = nullptr;
    QComboBox* cboSourceAlbum = nullptr;
    QLabel* lblSelectPages = nullptr;
    QLabel* lblFrom = nullptr;
    QComboBox* cboFromPage = nullptr;
    QLabel* lblTo = nullptr;
    QComboBox* cboToPage = nullptr;
    QLabel* lblTimes = nullptr;
    QLineEdit* txtTimes = nullptr;
    QLabel* lblDestinationAlbum = nullptr;
    QComboBox* cboDestinationAlbum = nullptr;
    QLabel* lblInsert = nullptr;
    QComboBox* cboInsertPage = nullptr;
    QPushButton* cmdCopy = nullptr;

protected:
    bool MayClose() const override { return !busy_; }

private:
    // One repetition; false when it was undone (the run stops).
    bool CopyOneRange(int32_t repetition);
    void EnableInputs(bool enabled);

    bool loadingSource_ = false;
    bool loadingDestination_ = false;
    bool busy_ = false;
};

// The most repeats a run makes without asking.
constexpr int32_t kRepeatsWithoutAsking = 1000;
