#pragma once
// The caption of a caption element: text placed on the sheet at a position in twips, one
// row of tblCaption, with its own format (clsCaptionExtra, one row of tblCaptionExtra) and
// the printer font that follows the format.
//
// A caption is laid out once, on the printer: its lines are measured with the printer font
// on the printer's device context, limited to the printable area of the page's orientation,
// and the frame is moved back inside that area. The printer draws whole lines; the canvas,
// the preview and a page image draw each character at the printer's position of the text
// before it, scaled, with a font fitted so that the widest line is as wide as on paper. So
// every surface shows the same line breaks, line lengths and character positions.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/clsCaptionExtra.h"
#include "output/clsVLFont.h"
#include "platform/gdi/DeviceContext.h"

class clsPage;
struct PageSurface;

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
    // The last layout (VerifyInPrintableArea); 0 and empty before the first. Twips.
    double FrameWidth() const { return frameWidth_; }
    double FrameHeight() const { return frameHeight_; }
    int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
    // Line i (1-based) as the layout keeps it (possibly shortened).
    const std::string& Line(int32_t i) const { return lines_.at(static_cast<size_t>(i - 1)); }
    int32_t LinesShown() const { return linesShown_; }
    double TextWidth() const { return textWidth_; }
    double TextHeight() const { return textHeight_; }
    double LineHeight() const { return lineHeight_; }
    double TextOffsetX() const { return textOffsetX_; }
    double TextOffsetY() const { return textOffsetY_; }
    // The widest shown line (1-based): the first of the widest, line 1 when none is wider
    // than 0; 0 before the first layout.
    int32_t WidestLineIndex() const { return widestLineIndex_; }
    std::string WidestLineText() const;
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

    // The layout: lines (at most as many as fit the printable height, none longer than 1.5
    // times the printable width over the width of "I" in characters), the widest line, the
    // text block and frame size, and the frame moved inside the printable area (moves are
    // written). Every drawing runs it first.
    void VerifyInPrintableArea();
    // Makes the canvas font anew with the format's canvas height.
    void SetViewingFont();
    const std::optional<gdi::Font>& ScreenFont() const { return screenFont_; }

    // Draws the caption on the surface: on the canvas in its kept font, on a printer in the
    // printer's font, elsewhere in a font fitted to the surface's scale.
    void Render(gdi::DeviceContext& dc, const PageSurface& surface);

private:
    // A shown line as the canvas, the preview and a page image draw it: the printer's widths
    // of the text before each character (twips) and the characters shaped for the font they
    // were last drawn with. Kept while the line, the caption's font and the printer's
    // measurements stay the same; the shaping while the target's font does.
    struct DrawnLine {
        std::string text;
        std::vector<double> prefixTwips;
        gdi::PolyText characters;
    };

    void GoToMe();
    void LoadExtra();
    bool IsPortrait() const;
    void MeasureWidestLine();
    void ShortenToWidth(std::string& line) const;
    double AlignmentOffset(int32_t line, double lineTwips) const;
    DrawnLine& DrawnLineFor(int32_t line, gdi::DeviceContext& dc);
    void DrawCaptionLine(int32_t line, gdi::DeviceContext& dc, double top, double sx, double sy);
    void FillFrame(gdi::DeviceContext& dc, double sx, double sy) const;
    void RenderOnPrinter(gdi::DeviceContext& dc, const PageSurface& surface);
    void RenderNonPrinter(gdi::DeviceContext& dc, const gdi::Font& font, double sx, double sy);
    gdi::Font CreatePrinterFont(gdi::DeviceContext& dc, double pixelsPerInch) const;
    gdi::Font CreateFileFont(gdi::DeviceContext& dc, double sx, double sy);

    int32_t id_ = 0;
    int32_t pageElementID_ = 0;
    int32_t captionStyleID_ = 1;
    double frameTop_ = 0.0;
    double frameLeft_ = 0.0;
    std::string text_;
    bool textChanged_ = false;
    // Layout, memory only.
    std::vector<std::string> lines_;
    int32_t linesShown_ = 0;
    double textWidth_ = 0.0;
    double textHeight_ = 0.0;
    double frameWidth_ = 0.0;
    double frameHeight_ = 0.0;
    double lineHeight_ = 0.0;
    double textOffsetX_ = 0.0;
    double textOffsetY_ = 0.0;
    int32_t widestLineIndex_ = 0;
    double widestLineTwips_ = 0.0;
    std::optional<gdi::Font> screenFont_;
    // The drawing's lines, measured with drawnFont_ under the printer's drawnStamp_.
    std::vector<DrawnLine> drawnLines_;
    clsVLFont drawnFont_;
    uint64_t drawnStamp_ = 0;
    std::unique_ptr<clsCaptionExtra> format_;
    clsVLFont vlFont_;
    clsPage* page_ = nullptr;
};
