#pragma once
// One page of an album: one row of tblPage and the page's elements in z-order. Position i
// of the element list (1..count) is the element drawn i-th, 1 at the bottom, and holds
// ZOrder i in its object and its row after every operation here returns. No two elements
// of the page hold one positive ZOrder at any moment: a moved element is parked at 0 (or
// all at negative values when the whole order is rebuilt), the others move one at a time
// into the number freed just before, and the parked one takes its place last. Every change
// that writes several rows runs in one transaction, so that a program that ends part-way
// leaves the page as it was.
//
// A page also puts itself on every surface: the canvas, the preview, the printer (one print
// document per page) and an image file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class clsPageElement;
struct PictureFacts;
struct PageAnnotation;
namespace vldb {
class Recordset;
}

// Pages are owned by shared pointers (the album's list, the picture window's current page),
// so that a canvas pass can keep its page alive while events run between two elements.
class clsPage : public std::enable_shared_from_this<clsPage> {
public:
    clsPage();
    ~clsPage();
    clsPage(const clsPage&) = delete;
    clsPage& operator=(const clsPage&) = delete;

    // Reads the row (a Null AlbumID or Ordinal is fatal; other Nulls get their defaults,
    // written back). The elements are loaded when the page first needs them.
    void Load(int32_t id);
    // The same from the current row of a query that read every field of tblPage.
    void Load(const vldb::Recordset& row);
    int32_t ID() const { return id_; }
    int32_t AlbumID() const { return albumID_; }
    void AlbumID(int32_t value);
    int32_t Ordinal() const { return ordinal_; }
    void Ordinal(int32_t value);
    // The page takes the album's default background (stored as BgTransparent).
    bool UseAlbumBackground() const { return useAlbumBackground_; }
    void UseAlbumBackground(bool value);
    int16_t BgRed() const { return bgRed_; }
    void BgRed(int16_t value);
    int16_t BgGreen() const { return bgGreen_; }
    void BgGreen(int16_t value);
    int16_t BgBlue() const { return bgBlue_; }
    void BgBlue(int16_t value);
    bool Locked() const { return locked_; }
    void Locked(bool value);
    bool IsPortrait() const { return isPortrait_; }
    void IsPortrait(bool value);
    // The colour the page is drawn with (COLORREF): the current album's default background
    // or the page's own; recomputed only by SetBgColor.
    void SetBgColor();
    uint32_t BgColor() const { return bgColor_; }

    int32_t PageElementCount() const { return static_cast<int32_t>(Elements().size()); }
    // 1 = bottom; 0 gives no element; outside 0..count is a run-time error.
    std::shared_ptr<clsPageElement> PageElementByZOrder(int32_t position) const;
    // Fatal ("ID <id> not found") when the element is not on the page.
    std::shared_ptr<clsPageElement> PageElementByID(int32_t id) const;
    // Fatal ("Clicker Index <c> not found") when no element holds the hit label.
    std::shared_ptr<clsPageElement> PageElementByClickerIndex(int32_t clickerIndex) const;

    // Adds an element on top in one transaction: ElType 1 a picture of the file (its
    // tblSourceImage row reused when the folder and name are stored), any other a caption
    // of the text. It gets a hit label after the commit. The facts of a check of the picture
    // file made on the way here are used instead of reading the file again.
    void AddPageElement(int32_t elType, float left, float top, const std::string& fullPath,
                        const std::string& captionText, const PictureFacts* facts = nullptr);
    // Copies the element as a new top element 300 twips right of and below it; returns the
    // new element's ID.
    int32_t DuplicatePageElementByID(int32_t id);
    void DeletePageElementByID(int32_t id);
    void DeleteSelectedElements();
    // Deletes every element with its rows, then the page's row.
    void Delete();
    void ElementToTopByClickerIndex(int32_t clickerIndex);
    void ElementToBotByClickerIndex(int32_t clickerIndex);
    // Moves the element's left and top edges to whole twips from the paper's top-left corner.
    void ElementToXYByClickerIndex(int32_t clickerIndex, int32_t x, int32_t y);
    // Takes the element off the page for a move: its row keeps PageID -1 and ZOrder 0 until
    // a page appends it.
    void DetachPageElement(int32_t id);
    // Loads that element row onto this page, on top.
    void AppendPageElement(int32_t id);
    // Moves the elements (IDs in the order they are to land) from this page to the top of the
    // target page in one transaction, part of the caller's where there is one. The page objects
    // follow the rows only after the commit, so a failure leaves both pages as they were, in
    // the file and in memory. The moved elements lose their hit labels.
    void MoveElementsToPage(const std::vector<int32_t>& ids, clsPage& target);
    void ClearBackground();
    void UnLoadImages();

    int32_t CountPictures() const { return CountElTypes(1); }
    int32_t CountCaptions() const { return CountElTypes(2); }
    int32_t CountShapes() const;
    int32_t MissingImageCount() const;
    int32_t UnloadableImageCount() const;
    // Full paths of those pictures' files, bottom to top, CR LF between two.
    std::string MissingImageList() const;
    std::string UnloadableImageList() const;
    // Extremes among the selected pictures (captions and unselected pictures are ignored).
    double MaxHeight() const;
    double MinHeight() const;
    double MaxWidth() const;
    double MinWidth() const;
    // The topmost caption's text, else the lowest picture's file name, else "Blank Page";
    // at most 20 characters.
    std::string PageTabToolTip() const;

    // Selection and hit labels of the page on the canvas.
    void UnSelectAll();
    void SelectAll();
    void SelectPictures();
    void SelectCaptions();
    int32_t CountSelected() const;
    int32_t CountPicturesSelected() const;
    int32_t CountCaptionsSelected() const;
    // The selected elements' IDs bottom to top in ids[1..n] (ids[0] unused); returns n.
    int32_t SelectedIDArray(std::vector<int32_t>& ids) const;
    void InstallClickers();
    void RemoveClickers();
    void ShowHidePictureNames();
    // The panels get the topmost selected caption or picture, or are cleared.
    void RefreshCaptionTab();
    void RefreshPictureTab();

    // Whole-order rebuilds.
    void CaptionsToTop();
    // Returns the number of background elements (0: nothing written).
    int32_t BackGroundsToBot();
    void SortElementsForCascade(int32_t& captions, int32_t& others);
    void SortElementsForTile(int32_t& captions, int32_t& others);

    // --- output ---

    // Draws every element on the picture window's canvas, bottom to top, loading and
    // preparing pictures met unloaded, each hit label following its element and the canvas
    // refreshed after each. Events run before each element; when they change the page on
    // the canvas or this page's element list, the pass stops at once and answers false
    // (the change asks for the next pass). True when every element was drawn.
    bool RenderToViewingWindow();
    // The whole page on the preview canvas: background unless white, every element, the
    // album's annotation lines.
    void RenderToPreview();
    // Prints the page as a print document of its own, straight or composed first in a
    // bitmap (VirtualPrintRender). A blank page is passed over with a message. True when the
    // page was dealt with (printed, blank, cancelled); false when its document could not be
    // started or completed.
    bool RenderToPrinter();
    bool RenderToPrinterNormal();
    bool RenderToPrinterVirtual();
    // Writes the page as an image file lngPixWide pixels wide covering dblTwipsWide x
    // dblTwipsHigh of the sheet, in the imaging layer's save type (1 JPG .. 9 PSD, 10 WBMP),
    // with the album's annotation lines; the file records the resolution that width gives the
    // covered area. A file that cannot be written, or an image too large for memory, is told
    // to the user in one box and the call returns false; true once the file is written.
    bool RenderToFile(const std::string& strFilePath, int32_t lngPixWide, int32_t ImgXSaveType,
                      int32_t lngJPGQuality, double dblTwipsWide, double dblTwipsHigh);

private:
    void GoToMe();
    // Takes the row's values, read field by field through read(name).
    template <class Read>
    void TakeRow(Read&& read);
    // The element list; its rows are read at the first call after Load, so every walk of the
    // elements goes through here.
    std::vector<std::shared_ptr<clsPageElement>>& Elements() const;
    void LoadPageElements() const;
    std::shared_ptr<clsPageElement> AddImageClipTypeElement(int32_t newID, float left, float top,
                                                            const std::string& fullPath, const PictureFacts* facts);
    std::shared_ptr<clsPageElement> AddCaptionTypeElement(int32_t newID, float left, float top,
                                                          const std::string& text);
    int32_t CountElTypes(int32_t elType) const;
    // The current album's annotation lines for this page.
    PageAnnotation Annotation() const;
    // The start of printing the page: false when it is not to be printed, being blank (the
    // blank-page message says so) or cancelled while its background line showed.
    bool StartsPrinting() const;
    // 0-based position of the element, searching from the top; fatal when absent.
    size_t PositionOfID(int32_t id, const char* source) const;
    size_t PositionOfClicker(int32_t clickerIndex, const char* source) const;
    // Removes position p and moves each element above it down one place.
    void CloseGapAt(size_t p);
    // Puts the elements back in the given order: each first to minus its new position, then
    // to its new position.
    void Reorder(std::vector<std::shared_ptr<clsPageElement>> order, bool parkedAlready = false);
    // Sorts captions and other elements by key, each group laid from the bottom in the
    // given direction.
    template <class Key>
    void SortElements(Key&& key, bool widestFirst, int32_t& captions, int32_t& others);

    int32_t id_ = 0;
    int32_t albumID_ = 0;
    int32_t ordinal_ = 0;
    bool useAlbumBackground_ = true;
    int16_t bgRed_ = 0, bgGreen_ = 0, bgBlue_ = 0;
    bool locked_ = false;
    bool isPortrait_ = true;
    uint32_t bgColor_ = 0;
    // Filled by LoadPageElements on first use (a lookup of a const page may fill it).
    mutable bool elementsLoaded_ = false;
    mutable std::vector<std::shared_ptr<clsPageElement>> elements_;
};
