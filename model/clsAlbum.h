#pragma once
// One album: one row of tblAlbum, its pages in page order and its own default caption
// format. Page i of the list holds Ordinal i in its object and its row; the page operations
// keep it so, and no two pages of the album hold one Ordinal at any moment while they run.
// Each page operation runs in one transaction. A lite album (LoadLite) has only its row
// properties and PageCount.

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class clsPage;
class clsCaptionStyleFixed;

class clsAlbum {
public:
    clsAlbum();
    ~clsAlbum();
    clsAlbum(const clsAlbum&) = delete;
    clsAlbum& operator=(const clsAlbum&) = delete;

    // The row, the album's default caption format (made from the global one when missing)
    // and the pages; an album without a page at ordinal 1 gets a new first page.
    void Load(int32_t id);
    // The row and the number of pages only.
    void LoadLite(int32_t id);

    int32_t ID() const { return id_; }
    const std::string& Name() const { return name_; }
    void Name(const std::string& value);
    const QDateTime& WhenCreated() const { return whenCreated_; }
    void WhenCreated(const QDateTime& value);
    const QDateTime& WhenModified() const { return whenModified_; }
    void WhenModified(const QDateTime& value);
    const std::string& Notes() const { return notes_; }
    void Notes(const std::string& value);
    // The annotation switches.
    bool PageOfPage() const { return pageOfPage_; }
    void PageOfPage(bool value);
    bool AnnoteWithDate() const { return annoteWithDate_; }
    void AnnoteWithDate(bool value);
    bool AnnoteWithAlbumTitle() const { return annoteWithAlbumTitle_; }
    void AnnoteWithAlbumTitle(bool value);
    bool PrinterDetails() const { return printerDetails_; }
    void PrinterDetails(bool value);
    // The default page background, always opaque.
    int16_t DefBgRed() const { return defBgRed_; }
    void DefBgRed(int16_t value);
    int16_t DefBgGreen() const { return defBgGreen_; }
    void DefBgGreen(int16_t value);
    int16_t DefBgBlue() const { return defBgBlue_; }
    void DefBgBlue(int16_t value);
    // The page shown first when the album opens.
    int32_t DefPageNumber() const { return defPageNumber_; }
    void DefPageNumber(int32_t value);
    bool IsDeleted() const { return isDeleted_; }
    void IsDeleted(bool value);

    int32_t PageCount() const { return pageCount_; }
    // Fatal ("Ordinal out of Range") outside 1..PageCount.
    std::shared_ptr<clsPage> PageByOrdinal(int32_t ordinal) const;
    // Appends a new page in the settings' default orientation and moves it to the ordinal.
    void AddPageAtOrdinal(int32_t ordinal);
    // Deletes the page with its contents and closes the gap.
    void DeletePageAtOrdinal(int32_t ordinal);
    // Moves one page to another position, shifting the pages between.
    void RenumberPage(int32_t fromOrdinal, int32_t toOrdinal);
    // "Album" + the ID with at least six digits + "DefaultFormat".
    std::string FormatName() const;
    // The album's default caption format; none for a lite album.
    clsCaptionStyleFixed& DefaultFormat() const { return *defaultFormat_; }
    bool HasDefaultFormat() const { return defaultFormat_ != nullptr; }

private:
    void LoadWithoutPages(int32_t id);
    void CountPages();
    void LoadPages();
    void UnLoadPages();
    void AddPage();
    void CheckFormatRow();
    void GoToMe();
    void RenumberPageInside(int32_t fromOrdinal, int32_t toOrdinal);

    int32_t id_ = 0;
    std::string name_;
    QDateTime whenCreated_;
    QDateTime whenModified_;
    std::string notes_;
    bool annoteWithDate_ = false;
    bool annoteWithAlbumTitle_ = false;
    bool defBgTransparent_ = false;
    int16_t defBgRed_ = 255, defBgGreen_ = 255, defBgBlue_ = 255;
    int32_t defPageNumber_ = 1;
    bool pageOfPage_ = false;
    bool printerDetails_ = false;
    bool isDeleted_ = false;
    int32_t pageCount_ = 0;
    bool pagesLoaded_ = false;
    std::vector<std::shared_ptr<clsPage>> pages_;  // positions 1..PageCount at 0..PageCount-1
    std::unique_ptr<clsCaptionStyleFixed> defaultFormat_;
};

// The album open in the picture window.
extern std::shared_ptr<clsAlbum> gCurrentAlbum;
