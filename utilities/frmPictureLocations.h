#pragma once
// The Picture Locations window: every folder in which the main album database expects
// picture files, with how many of its pictures are there, and the re-pointing of pictures
// after their folders were moved: every picture whose folder starts with a chosen folder
// prefix gets that prefix replaced by another.
//
// Folders keep their letter case and compare exactly; a prefix matches only at a "/"
// boundary. A replacement first looks for conflicts (a picture that would land on the folder
// and file name of another picture row) and changes nothing when there is one; then it
// writes every new folder in one transaction. Rows that would land on the same folder and
// file name as each other in the same run are not moved and are listed in red. Pictures under
// the removable-media mount roots are listed only while "Include removable media" is ticked.

#include <cstdint>
#include <string>
#include <vector>

#include "utilities/ToolWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The mount roots of removable media, under which pictures are listed only on request.
bool IsOnRemovableMedia(const std::string& folder);

class frmPictureLocations : public ToolWindow {
    Q_OBJECT
public:
    frmPictureLocations();
    ~frmPictureLocations() override;

    void DoPathsFull();
    void lstFoldedPaths_Click(int row);
    void cmdLess_Click();
    void cmdMore_Click();
    void cmdFind_Click();
    void cmdReplace_Click();
    void chkADrive_Click();

    // TAB + "(3 of 5 found)", "(1 good file found)" or "(4 good files found)".
    static void FolderCountText(int32_t good, int32_t total, std::string& text);
    void IncludePath(const std::string& folder, bool& include) const;
    static void CountPathSlashes(const std::string& text, int32_t& count);

    bool Busy() const { return static_cast<bool>(busy_); }
    int32_t Level() const { return level_; }

    QListWidget* lstFoldedPaths = nullptr;
    QLabel* lblFrom = nullptr;
    QLineEdit* txtFrom = nullptr;
    QLabel* lblSlashes = nullptr;
    QPushButton* cmdLess = nullptr;
    QPushButton* cmdMore = nullptr;
    QLabel* lblTo = nullptr;
    QLineEdit* txtTo = nullptr;
    QPushButton* cmdFind = nullptr;
    QPushButton* cmdReplace = nullptr;
    QCheckBox* chkADrive = nullptr;
    QListWidget* lstPaths = nullptr;  // hidden: one entry per listed picture

protected:
    bool MayClose() const override;

private:
    void SetBusy(bool busy);
    // Runs the conflict and write passes; true when the write pass was stored. The lines of
    // rows left where they were go to stuck.
    bool ReplaceAll(std::vector<std::string>& stuck);

    BusyCursor busy_;
    int32_t level_ = 0;
    int32_t maxLevel_ = 0;
    std::string selected_;
    std::string lastResult_;
};
