// The caption's layout on the printer and its drawing on the four surfaces.

#include <algorithm>
#include <cmath>

#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "imaging/modShapes.h"
#include "model/clsCaption.h"
#include "model/clsPage.h"
#include "output/PageComposition.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "output/modUtilities.h"
#include "output/modWin32api.h"

namespace {

constexpr double kTwipsPerInch = 1440.0;

gdi::COLORREF Colour(int32_t r, int32_t g, int32_t b)
{
    return gdi::RGB(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

}  // namespace

bool clsCaption::IsPortrait() const
{
    return page_ ? page_->IsPortrait() : true;
}

std::string clsCaption::WidestLineText() const
{
    if (widestLineIndex_ < 1 || widestLineIndex_ > LineCount())
        return {};
    return Line(widestLineIndex_);
}

void clsCaption::VerifyInPrintableArea()
{
    Traced("clsCaption.VerifyInPrintableArea", [&] {
        const bool portrait = IsPortrait();
        const clsPrinterInfo& info = *gPrinterInfo;
        const double left = info.LeftMargin(portrait), top = info.TopMargin(portrait);
        const double rightLimit = info.PaperWidth(portrait) - info.RightMargin(portrait);
        const double bottomLimit = info.PaperHeight(portrait) - info.BottomMargin(portrait);
        const double printWidth = info.PrintWidth(portrait), printHeight = info.PrintHeight(portrait);

        if (frameLeft_ < left)
            FrameLeft(left);
        if (frameTop_ < top)
            FrameTop(top);

        lines_ = SplitLines(text_);
        for (std::string& line : lines_)
            line = DrawableLine(line);
        linesShown_ = LineCount();
        lineHeight_ = gVLPrinter->TextHeightTwips("I", vlFont_);

        // A last line counts when more than a hundredth of it fits.
        if (lineHeight_ > 0) {
            const double q = printHeight / lineHeight_;
            auto n = static_cast<int32_t>(std::trunc(q));
            if (q - n > 0.01)
                ++n;
            if (linesShown_ > n)
                linesShown_ = n;
        }

        const double widthOfI = gVLPrinter->TextWidthTwips("I", vlFont_);
        if (widthOfI > 0) {
            const auto limit = static_cast<size_t>(std::max(0, RoundToLong(printWidth / widthOfI * 1.5)));
            for (int32_t i = 1; i <= linesShown_; ++i)
                lines_[i - 1] = LeftCharacters(lines_[i - 1], limit);
        }

        MeasureWidestLine();
        textWidth_ = widestLineTwips_;
        textHeight_ = linesShown_ * lineHeight_;

        const bool outRight = frameLeft_ + textWidth_ > rightLimit;
        const bool outBottom = frameTop_ + textHeight_ > bottomLimit;
        if (outRight || outBottom) {
            if (textWidth_ <= printWidth && textHeight_ <= printHeight) {
                if (outRight)
                    FrameLeft(rightLimit - textWidth_);
                if (outBottom)
                    FrameTop(bottomLimit - textHeight_);
            } else {
                if (textHeight_ > printHeight) {
                    FrameTop(top);
                    textHeight_ = printHeight;
                } else if (frameTop_ + textHeight_ > bottomLimit) {
                    FrameTop(bottomLimit - textHeight_);
                }
                if (textWidth_ > printWidth) {
                    FrameLeft(left);
                    textWidth_ = printWidth;
                    for (int32_t i = 1; i <= linesShown_; ++i)
                        ShortenToWidth(lines_[i - 1]);
                    MeasureWidestLine();
                } else if (frameLeft_ + textWidth_ > rightLimit) {
                    FrameLeft(rightLimit - textWidth_);
                }
            }
        }

        textOffsetX_ = frameLeft_ - left;
        textOffsetY_ = frameTop_ - top;
        frameWidth_ = Margin() + textWidth_ + Margin();
        frameHeight_ = Margin() + textHeight_ + Margin();
        // Read for its side effect: the canvas font is refitted when a recalculation was asked.
        format_->ViewingFontPixHeight();
    });
}

// A line wider than the text block keeps one character more than its longest prefix that is
// narrower than the block, and at least one character.
void clsCaption::ShortenToWidth(std::string& line) const
{
    const std::vector<double> prefix = gVLPrinter->PrefixWidthsTwips(line, vlFont_);
    auto k = prefix.size() - 1;
    if (prefix[k] <= textWidth_)
        return;
    while (k >= 2 && !(prefix[k - 1] < textWidth_))
        --k;
    line = LeftCharacters(line, std::max<size_t>(k, 1));
}

void clsCaption::MeasureWidestLine()
{
    const bool portrait = IsPortrait();
    gdi::DeviceContext& dc = gVLPrinter->DC();
    const gdi::Font font = CreatePrinterFont(dc, gPrinterInfo->PixPerInchY(portrait));
    const double pixPerTwipX = gPrinterInfo->PixPerTwipX(portrait);
    widestLineTwips_ = 0.0;
    // With no line wider than 0 the first line is the widest, so the index always names a
    // shown line.
    widestLineIndex_ = 1;
    for (int32_t i = 1; i <= linesShown_; ++i) {
        const double twips = APIStrSize(dc, font, lines_[i - 1]).cx / pixPerTwipX;
        if (twips > widestLineTwips_) {
            widestLineTwips_ = twips;
            widestLineIndex_ = i;
        }
    }
}

// Lines are aligned against the widest line; a caption of one line is not moved.
double clsCaption::AlignmentOffset(int32_t line, double lineTwips) const
{
    if (Alignment() == 1 || linesShown_ <= 1 || line == widestLineIndex_)
        return 0.0;
    const double spare = widestLineTwips_ - lineTwips;
    return Alignment() == 2 ? spare / 2 : Alignment() == 3 ? spare : 0.0;
}

// The line's printer measurements and shaped characters, made again only when the line, the
// caption's font or the printer has changed, and shaped again when the target's font has.
clsCaption::DrawnLine& clsCaption::DrawnLineFor(int32_t line, gdi::DeviceContext& dc)
{
    const uint64_t stamp = gVLPrinter->MeasureStamp();
    if (drawnStamp_ != stamp || !(drawnFont_ == vlFont_)) {
        drawnLines_.clear();
        drawnStamp_ = stamp;
        drawnFont_ = vlFont_;
    }
    if (drawnLines_.size() < static_cast<size_t>(line))
        drawnLines_.resize(static_cast<size_t>(line));
    DrawnLine& drawn = drawnLines_[static_cast<size_t>(line - 1)];
    const std::string& text = lines_[static_cast<size_t>(line - 1)];
    if (drawn.text != text || drawn.prefixTwips.empty()) {
        drawn.text = text;
        drawn.prefixTwips = gVLPrinter->PrefixWidthsTwips(text, vlFont_);
        drawn.characters = dc.shapeCharacters(SplitCharacters(text));
    } else if (!dc.fits(drawn.characters)) {
        drawn.characters = dc.shapeCharacters(SplitCharacters(text));
    }
    return drawn;
}

// Each character at the printer's width of the text before it, scaled, so the errors of the
// target's font never add up along the line.
void clsCaption::DrawCaptionLine(int32_t line, gdi::DeviceContext& dc, double top, double sx, double sy)
{
    const DrawnLine& drawn = DrawnLineFor(line, dc);
    const std::vector<double>& prefix = drawn.prefixTwips;
    const double x = Margin() + textOffsetX_ + AlignmentOffset(line, prefix.back());
    std::vector<int32_t> lefts(drawn.characters.size());
    for (size_t k = 0; k < lefts.size(); ++k)
        lefts[k] = RoundToLong((x + prefix[std::min(k, prefix.size() - 1)]) * sx);
    const int32_t oldMode = dc.setMapMode(gdi::MM_TEXT);
    dc.polyTextOut(drawn.characters, lefts, RoundToLong(top * sy));
    dc.setMapMode(oldMode);
}

void clsCaption::FillFrame(gdi::DeviceContext& dc, double sx, double sy) const
{
    if (BgTransparent())
        return;
    VLDrawShape(0, dc, RoundToLong(sx * textOffsetX_), RoundToLong(sy * textOffsetY_), RoundToLong(sx * frameWidth_),
                RoundToLong(sy * frameHeight_), static_cast<int32_t>(Colour(BgRed(), BgGreen(), BgBlue())), 1, true);
}

// On a printer the font is the printer's own and each line is aligned by the printer's
// width of it.
void clsCaption::RenderOnPrinter(gdi::DeviceContext& dc, const PageSurface& surface)
{
    const double sx = surface.scaleX, sy = surface.scaleY;
    FillFrame(dc, sx, sy);
    const int32_t boxWidth = RoundToLong(sx * textWidth_);
    const int32_t boxHeight = RoundToLong(sy * lineHeight_);
    const gdi::Font font = CreatePrinterFont(dc, surface.fontResolution);
    const gdi::Font old = SelectFont(dc, font, "SelectObject1");
    dc.setBkMode(gdi::TRANSPARENT);
    dc.setTextColor(Colour(FgRed(), FgGreen(), FgBlue()));
    double y = Margin() + textOffsetY_;
    const double x0 = Margin() + textOffsetX_;
    for (int32_t i = 1; i <= linesShown_; ++i) {
        const std::string& line = lines_[i - 1];
        const double x = x0 + AlignmentOffset(i, Alignment() == 1 ? 0.0 : gVLPrinter->TextWidthTwips(line, vlFont_));
        DrawTextInRect(line, dc, RoundToLong(sx * x), RoundToLong(sy * y), boxWidth, boxHeight);
        y += lineHeight_;
    }
    dc.selectFont(old);
}

void clsCaption::RenderNonPrinter(gdi::DeviceContext& dc, const gdi::Font& font, double sx, double sy)
{
    FillFrame(dc, sx, sy);
    const gdi::Font old = SelectFont(dc, font, "SelectObject1");
    dc.setBkMode(gdi::TRANSPARENT);
    dc.setTextColor(Colour(FgRed(), FgGreen(), FgBlue()));
    double y = Margin() + textOffsetY_;
    for (int32_t i = 1; i <= linesShown_; ++i) {
        DrawCaptionLine(i, dc, y, sx, sy);
        y += lineHeight_;
    }
    dc.selectFont(old);
}

void clsCaption::Render(gdi::DeviceContext& dc, const PageSurface& surface)
{
    Traced("clsCaption.Render", [&] {
        VerifyInPrintableArea();
        switch (surface.kind) {
        case SurfaceKind::Canvas:
            // A caption drawn before any recalculation was asked for gets its font now.
            if (!screenFont_)
                format_->CalcViewingFontPixHeight();
            RenderNonPrinter(dc, *screenFont_, surface.scaleX, surface.scaleY);
            break;
        case SurfaceKind::Printer:
            RenderOnPrinter(dc, surface);
            break;
        case SurfaceKind::Preview:
        case SurfaceKind::Bitmap: {
            const gdi::Font font = CreateFileFont(dc, surface.scaleX, surface.scaleY);
            RenderNonPrinter(dc, font, surface.scaleX, surface.scaleY);
            break;
        }
        }
    });
}

gdi::Font clsCaption::CreatePrinterFont(gdi::DeviceContext& dc, double pixelsPerInch) const
{
    return CreateFontIndirect(dc, VLFontToLogFont(vlFont_, pixelsPerInch));
}

// The font at the target's vertical resolution, fitted so that the widest line is as wide
// on the target as on the printer, scaled.
gdi::Font clsCaption::CreateFileFont(gdi::DeviceContext& dc, double sx, double sy)
{
    gdi::LogFont lf = VLFontToLogFont(vlFont_, sy * kTwipsPerInch);
    FitFontToWidth(dc, WidestLineText(), RoundToLong(sx * widestLineTwips_), lf);
    return CreateFontIndirect(dc, lf);
}

void clsCaption::SetViewingFont()
{
    gdi::LogFont lf = VLFontToLogFont(vlFont_, 72.0);
    lf.height = format_->ViewingFontPixHeightHeld();
    screenFont_ = CreateFontIndirect(GetPictureWindow().canvasDC(), lf);
}
