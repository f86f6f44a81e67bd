#pragma once
// The caption of a caption element: text placed on the sheet at a position in twips, one
// row of tblCaption, with its own format (clsCaptionExtra, one row of tblCaptionExtra) and
// the printer font that follows the format. The layout (lines, frame size, keeping the
// frame inside the printable area) and the drawing come with the caption layout; until
// then the frame has no size and the render operations draw nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "model/clsCaptionExtra.h"
#include "output/clsVLFont.h"

class clsPage;
namespace gdi {
class DeviceContext;
}

class clsCaption {
public:
    clsCaption();
    ~clsCaption();

    // Reads the row (Null fields get their defaults, written back) and its format: a missing
    // format row is made from the current album's default format; a format marked UseStyle
    // takes in its named format once.
    void Load(int32_t id, clsPage* page);
    void SetParentPage(clsPage* page) { page_ = page; }
    clsPage* ParentPage() const { return page_; }
    // Deletes the format row and the caption's row.
    void Delete();

    int32_t ID() const { return id_; }
    int32_t PageElementID() const { return pageElementID_; }
    void PageElementID(int32_t value);
    int32_t CaptionStyleID() const { return captionStyleID_; }
    void CaptionStyleID(int32_t value);
    double FrameTop() const { return frameTop_; }
    void FrameTop(double value);
    double FrameLeft() const { return frameLeft_; }
    void FrameLeft(double value);
    const std::string& Text() const { return text_; }
    // Tabs become blanks; TextChanged tells whether any was replaced.
    void Text(const std::string& value);
    bool TextChanged() const { return textChanged_; }
    double FrameWidth() const { return frameWidth_; }
    double FrameHeight() const { return frameHeight_; }
    const std::string& WidestLineText() const { return widestLineText_; }
    double WidestLineTwips() const { return widestLineTwips_; }

    // The format, forwarded.
    bool UseStyle() const { return format_->UseStyle(); }
    void UseStyle(bool value) { format_->UseStyle(value); }
    int32_t Alignment() const { return format_->Alignment(); }
    void Alignment(int32_t value) { format_->Alignment(value); }
    int32_t BgRed() const { return format_->BgRed(); }
    void BgRed(int32_t value) { format_->BgRed(static_cast<int16_t>(value)); }
    int32_t BgGreen() const { return format_->BgGreen(); }
    void BgGreen(int32_t value) { format_->BgGreen(static_cast<int16_t>(value)); }
    int32_t BgBlue() const { return format_->BgBlue(); }
    void BgBlue(int32_t value) { format_->BgBlue(static_cast<int16_t>(value)); }
    int32_t FgRed() const { return format_->FgRed(); }
    void FgRed(int32_t value) { format_->FgRed(static_cast<int16_t>(value)); }
    int32_t FgGreen() const { return format_->FgGreen(); }
    void FgGreen(int32_t value) { format_->FgGreen(static_cast<int16_t>(value)); }
    int32_t FgBlue() const { return format_->FgBlue(); }
    void FgBlue(int32_t value) { format_->FgBlue(static_cast<int16_t>(value)); }
    bool BgTransparent() const { return format_->BgTransparent(); }
    void BgTransparent(bool value) { format_->BgTransparent(value); }
    const std::string& FontName() const { return format_->FontName(); }
    void FontName(const std::string& value) { format_->FontName(value); }
    // Single precision, as the caption panel holds sizes.
    float FontSize() const { return static_cast<float>(format_->FontSize()); }
    void FontSize(float value) { format_->FontSize(static_cast<double>(value)); }
    bool FontBold() const { return format_->FontBold(); }
    void FontBold(bool value) { format_->FontBold(value); }
    bool FontItalic() const { return format_->FontItalic(); }
    void FontItalic(bool value) { format_->FontItalic(value); }
    double Margin() const { return format_->Margin(); }
    void Margin(double value) { format_->Margin(value); }
    clsCaptionExtra& Format() const { return *format_; }

    // The printer font follows the format's font.
    void UpdateVLFont();
    const clsVLFont& VLFont() const { return vlFont_; }
    // Lays the caption out, then refits the canvas font (used after a duplicate).
    void CalcViewingFontPixHeight();
    void SetViewingFont() {}
    void RenderToViewingWindow() {}
    void RenderToPreview() {}
    void RenderToPrinter() {}
    void RenderToFile(gdi::DeviceContext&, double /*pixPerTwipX*/, double /*pixPerTwipY*/) {}

private:
    void GoToMe();
    void LoadExtra();
    void VerifyInPrintableArea() {}

    int32_t id_ = 0;
    int32_t pageElementID_ = 0;
    int32_t captionStyleID_ = 1;
    double frameTop_ = 0.0;
    double frameLeft_ = 0.0;
    std::string text_;
    bool textChanged_ = false;
    double frameWidth_ = 0.0;
    double frameHeight_ = 0.0;
    std::string widestLineText_;
    double widestLineTwips_ = 0.0;
    std::unique_ptr<clsCaptionExtra> format_;
    clsVLFont vlFont_;
    clsPage* page_ = nullptr;
};
