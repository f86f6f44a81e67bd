#pragma once
// The album panel: the albums listed, created, opened, renamed and deleted; notes kept per
// album; the summary, annotation lines and default page background of the open album.
// The selected album is the list's selection (the current album object itself when it is
// the open one); the current album is the one open in the picture window.

#include <QFont>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tools/ToolPanel.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class clsAlbum;
class clsPushButton;
class ctlPushButtonColor;

// The album name as it fits the width: cut at its last space (word by word) with "..."
// appended while it is too wide; a name without spaces loses its last four characters
// before the "...", so that it loses one character per pass once it ends in "...".
std::string FitAlbumName(const std::string& name, int32_t maxWidth,
                         const std::function<int32_t(const std::string&)>& textWidth);

// "(1 page)", "(0 pages)", "(12 pages)".
std::string PageCountText(int32_t count);

class ctlAlbumTool : public ToolPanel {
    Q_OBJECT
public:
    explicit ctlAlbumTool(QWidget* parent = nullptr);
    ~ctlAlbumTool() override;

    void PseudoFormLoad() override;
    // The display of the current album again (after pages were added or deleted).
    void NotifyAlbumChange();
    void FocusToList();

    // The commands, as their buttons and the list's double-click run them.
    void pbuCreate_Click();
    void pbuOpen_Click();
    void pbuReName_Click();
    void pbuDelete_Click();
    void pbuSummary_Click();
    void cpbucBackGround_Click();

    QListWidget* AlbumList() const { return lbxAlbums_; }
    QPlainTextEdit* NotesBox() const { return txtNotes_; }
    QLabel* NameLabel() const { return lblName_; }
    QLabel* PageCountLabel() const { return lblPageCount_; }
    QCheckBox* PageOfPageBox() const { return chkPageOfPage_; }
    QCheckBox* PrinterBox() const { return chkPrinter_; }
    QCheckBox* DateBox() const { return chkDate_; }
    QCheckBox* TitleBox() const { return chkTitle_; }
    ctlPushButtonColor* ColourButton() const { return cpbucBackGround_; }
    clsPushButton& DeleteButton() const;
    const std::shared_ptr<clsAlbum>& SelectedAlbum() const { return selected_; }
    int32_t ContentWidth() const { return contentWidth_; }

private:
    void SetSelectedAlbum(int32_t albumID);
    void SelectAlbumByID(int32_t albumID);
    void MaybeSaveNotes();
    void DisplayCurrentAlbum();
    void FillList();
    void ListClick();
    void CheckBoxClick(QCheckBox* box);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QListWidget* lbxAlbums_;
    QPlainTextEdit* txtNotes_;
    QLabel* lblAlbumPrompt_ = nullptr;
    QLabel* lblName_ = nullptr;
    QLabel* lblPageCount_ = nullptr;
    ctlPushButtonColor* cpbucBackGround_;
    QCheckBox* chkPageOfPage_;
    QCheckBox* chkPrinter_;
    QCheckBox* chkDate_;
    QCheckBox* chkTitle_;
    // The class buttons by face ("AlbumNew" ...).
    std::map<std::string, std::unique_ptr<clsPushButton>> buttons_;

    std::shared_ptr<clsAlbum> selected_;
    bool notesChanged_ = false;
    bool displaying_ = false;
    int32_t contentWidth_ = 368;
};
