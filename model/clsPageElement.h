#pragma once
// One element of a page: one row of tblPageElement placing a picture (ElType 1) or a
// caption (ElType 2) at a position in the page's z-order (1 = bottom), possibly as a
// background element (stored as its type plus 100). Any other type is handled as a caption
// when it loads, measures, moves or deletes itself, but is never drawn. While its page is
// on the canvas the element holds a hit label there (its clicker) and the selection mark.

#include <cstdint>
#include <memory>
#include <string>

class clsPage;
class clsImageClip;
class clsCaption;
struct PageSurface;
namespace gdi {
class DeviceContext;
}

class clsPageElement {
public:
    clsPageElement();
    ~clsPageElement();
    clsPageElement(const clsPageElement&) = delete;
    clsPageElement& operator=(const clsPageElement&) = delete;

    // Reads the row and loads the picture or the caption.
    void Load(int32_t id, clsPage* page);
    int32_t ID() const { return id_; }
    // -1 while the element is detached for a move to another page.
    int32_t PageID() const { return pageID_; }
    int32_t ZOrder() const { return zOrder_; }
    void ZOrder(int32_t value);
    // The plain type (1 picture, 2 caption).
    int32_t ElType() const { return elType_; }
    void ElType(int32_t value);
    bool BackgroundFlag() const { return backgroundFlag_; }
    void BackgroundFlag(bool value);
    const std::shared_ptr<clsImageClip>& ImageClip() const { return imageClip_; }
    void ImageClip(std::shared_ptr<clsImageClip> clip) { imageClip_ = std::move(clip); }
    const std::shared_ptr<clsCaption>& Caption() const { return caption_; }
    void Caption(std::shared_ptr<clsCaption> caption) { caption_ = std::move(caption); }
    bool IsPicture() const { return elType_ == 1; }
    bool IsCaption() const { return elType_ == 2; }

    // Position and size on the sheet in twips, from the picture or the caption.
    double PELeft() const;
    void PELeft(double value);
    double PETop() const;
    void PETop(double value);
    double PEWidth() const;
    double PEHeight() const;

    // Re-homes the element (a move between pages); page ID -1 and no page detach it.
    void SetParentPage(int32_t pageID, clsPage* page);
    clsPage* ParentPage() const { return page_; }
    // The element follows its row, which a committed change has already given this page and
    // place: nothing is written.
    void TakeStoredPlace(int32_t pageID, clsPage* page, int32_t zOrder);
    // Deletes the picture or caption with its rows, then the element's row.
    void DeleteMe();

    // The hit label: 0 when the element has none.
    int32_t ClickerIndex() const { return clickerIndex_; }
    void AllocClicker();
    void FreeClicker();
    // The selection mark, kept only while the element has a hit label.
    void SelectIt();
    void UnSelectIt();
    bool IsSelected() const { return clickerIndex_ >= 1 && selected_; }
    // Places the hit label and its outline over the element as the canvas shows it and sets
    // its tool tip.
    void SynchronizeClicker();

    // Draws the picture or the caption on the surface it is handed; any other type draws
    // nothing.
    void Render(gdi::DeviceContext& dc, const PageSurface& surface);
    // What the progress window says while the element goes to a printer; empty for an
    // element that draws nothing.
    std::string PrintingLine() const;

private:
    void GoToMe();
    void LetDualElType(int32_t type, bool flag);

    int32_t id_ = 0;
    int32_t pageID_ = 0;
    int32_t zOrder_ = 0;
    int32_t elType_ = 0;
    bool backgroundFlag_ = false;
    clsPage* page_ = nullptr;
    std::shared_ptr<clsImageClip> imageClip_;
    std::shared_ptr<clsCaption> caption_;
    int32_t clickerIndex_ = 0;
    bool selected_ = false;
};

// The background code: a stored ElType above 100 is a background element of that type
// less 100.
inline constexpr int32_t kBackgroundElTypeOffset = 100;
