#pragma once
// The page panel: commands on the page shown on the canvas as a whole, or on its selected
// elements as a group (go to a page, move the selection to a page, insert, delete, lock,
// background and foreground, orientation, background colour, preview, save as an image).
// It keeps no page of its own: each command takes the picture window's current page.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "tools/ToolPanel.h"

class QCheckBox;
class clsPage;
class clsPushButton;
class clsPushButtonRadio;
class ctlMarkUnMark;
class ctlPushButton;
class ctlPushButtonColor;

// A save dialog filter entry: filter index 1 is the first.
struct PageExportType {
    const char* description;  // ends with a space, as the filter string gives it
    const char* pattern;
    const char* extension;
    int32_t exportType;       // the page renderer's numbering
};
// The types a page is saved as, in the order the save dialog lists them.
std::span<const PageExportType> PageExportTypes();
// The types joined: description "|" pattern "|" each.
std::string PageExportFilter();
// "VLPage" + the ordinal with at least three digits + ".jpg".
std::string DefaultPageImageName(int32_t ordinal);
// The file name carrying the extension: the text after the last full stop of the name proper
// (after the last slash) replaced when it differs (capitals count), appended when there is
// none.
std::string WithExtension(const std::string& fileName, const std::string& extension);
// The save dialog's filter index (from 1) of the type the typed name's extension names, in
// any capitals; 0 when the name has no extension or one of no listed type.
size_t TypedExportIndex(const std::string& fileName);
// What the user is told once a page image is written: the folder and the file.
std::string SavedPageImageMessage(int32_t ordinal, const std::string& fileName);
// A folder on a read-only or CD/DVD file system: statvfs says read-only, or the mount it lies
// on (the longest mount point of the table that holds it) is iso9660 or udf.
bool IsReadOnlyMedium(const std::string& folder, const std::string& mountTable = "/proc/self/mounts");

class ctlPageTool : public ToolPanel {
    Q_OBJECT
public:
    explicit ctlPageTool(QWidget* parent = nullptr);
    ~ctlPageTool() override;

    void PseudoFormLoad() override;
    // Shows the state of the current page (lock, orientation, colour); writes nothing.
    void SetPage();
    void ShowLockUnlock();
    // The buttons that act on the selection follow whether anything is selected.
    void CheckSelected();

    void pbuGoToPage_Click();
    void pbuMoveToPage_Click();
    void pbuInsert1_Click();
    void pbuInsert5_Click();
    void pbuDelete_Click();
    void pbuLock_Click();
    void pbuUnlock_Click();
    void pbuToBackground_Click();
    void pbuToForeground_Click();
    void pburPortrait_Click();
    void pburLandscape_Click();
    void pburDefPortrait_Click();
    void pburDefLandscape_Click();
    void pbuPreview_Click();
    void cpbucBackGround_Click();
    void chkGoToNewPage_Click();
    void chkUseAlbumBg_Click();
    void cpbuSaveToFile_Click();

    clsPushButton& Button(const std::string& face) const;
    clsPushButtonRadio& Radio(const std::string& face) const;
    QCheckBox* GoToNewPageBox() const { return chkGoToNewPage_; }
    QCheckBox* UseAlbumBgBox() const { return chkUseAlbumBg_; }
    ctlPushButtonColor* ColourButton() const { return cpbucBackGround_; }
    ctlPushButton* SaveButton() const { return cpbuSaveToFile_; }
    int32_t RememberedQuality() const { return jpegQuality_; }
    int32_t RememberedWidth() const { return outputWidth_; }

    // The page renderer's RenderToFile (file, width in pixels, export type, JPEG quality,
    // printable width and height in twips; true once written); tests may watch it. Returns the
    // previous one.
    using PageImageWriter = std::function<bool(clsPage& page, const std::string& file, int32_t width,
                                               int32_t exportType, int32_t quality, double printWidth,
                                               double printHeight)>;
    static PageImageWriter SetPageImageWriter(PageImageWriter writer);
    // The mount table the save command reads (tests give their own); returns the previous.
    static std::string SetMountTable(std::string path);

private:
    void JumpTo(bool moveSelection);
    void Reorient(bool portrait);

    struct Buttons;
    std::unique_ptr<Buttons> b_;
    ctlMarkUnMark* cMuM_;
    QCheckBox* chkGoToNewPage_;
    QCheckBox* chkUseAlbumBg_;
    ctlPushButtonColor* cpbucBackGround_;
    ctlPushButton* cpbuSaveToFile_;
    bool suppress_ = false;
    int32_t jpegQuality_ = -1;
    int32_t outputWidth_ = -1;
};
