// Boxed text of ImgX_Text: lines broken between words inside a rectangle, aligned left,
// centred, right, or justified by the program's own line layout.

#include <algorithm>
#include <vector>

#include "imaging/Globals.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Text.h"
#include "platform/Rounding.h"

namespace {

// The supersampling factor of boxed text.
constexpr int32_t kBoundScale = 4;
// The bottom of a box without one: below any device, with room left for sizes.
constexpr int32_t kNoBottom = 1 << 30;

int32_t whole(double v) { return static_cast<int32_t>(RoundHalfEven(v)); }

uint32_t FormatOf(int32_t alignment)
{
    const uint32_t align = alignment == 1 ? gdi::DT_CENTER : alignment == 2 ? gdi::DT_RIGHT : gdi::DT_LEFT;
    return align | gdi::DT_WORDBREAK | gdi::DT_NOPREFIX;
}

// Paragraphs of the justified layout: a line break (CR LF, CR or LF) ends one; a tab
// counts as two spaces.
std::vector<std::string> Paragraphs(const std::string& text)
{
    std::vector<std::string> out(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out.emplace_back();
        } else if (ch == '\t') {
            out.back() += "  ";
        } else {
            out.back() += ch;
        }
    }
    return out;
}

std::vector<std::string> Words(const std::string& paragraph)
{
    if (paragraph.empty())
        return {" "};
    std::vector<std::string> words(1);
    for (char ch : paragraph) {
        if (ch == ' ')
            words.emplace_back();
        else
            words.back() += ch;
    }
    return words;
}

} // namespace

void ImgX_Text::DrawBound(int32_t X, int32_t Y, int32_t W, int32_t H, const std::string& Text, float Points,
                          int32_t Color, int32_t Alignment, int32_t Opacity, const std::string& UndoText)
{
    BoundText(nullptr, X, Y, W, H, Text, Points, Color, Alignment, Opacity, UndoText);
}

void ImgX_Text::RenderBound(gdi::DeviceContext* hdc, int32_t X, int32_t Y, int32_t W, int32_t H,
                            const std::string& Text, float Points, int32_t Color, int32_t Alignment)
{
    BoundText(hdc, X, Y, W, H, Text, Points, Color, Alignment, 100, "");
}

void ImgX_Text::BoundText(gdi::DeviceContext* hdc, int32_t X, int32_t Y, int32_t W, int32_t H,
                          const std::string& text, float points, int32_t color, int32_t alignment, int32_t opacity,
                          const std::string& undoText)
{
    static const std::string source = "ImgX.Text.DrawBound";
    opacity = std::clamp(opacity, 0, 100);
    const int32_t plain = CheckImageAndColor(color, source);
    uint32_t format = FormatOf(alignment);

    if (hdc) {
        const gdi::Font oldFont = hdc->selectFont(MakeFont(*hdc, points));
        const gdi::COLORREF oldColor = hdc->setTextColor(static_cast<gdi::COLORREF>(plain));
        if (H <= 0)
            format |= gdi::DT_NOCLIP;
        // A box without a bottom runs as far down as the text needs.
        gdi::Rect box{X, Y, X + W, H <= 0 ? kNoBottom : Y + H};
        if (alignment == 3) {
            JustifiedLayout(*hdc, text, box);
        } else {
            gdi::Rect measured = box;
            hdc->drawText(text, measured, format | gdi::DT_CALCRECT);
            if (measured.right > box.right)
                box.right = measured.right;
            hdc->drawText(text, box, format);
        }
        hdc->setTextColor(oldColor);
        hdc->selectFont(oldFont);
        return;
    }

    const int32_t k = antialias_ ? kBoundScale : 1;
    auto screen = gdi::DeviceContext::createMemory(1, 1);
    gdi::Font font = MakeFont(*screen, points);
    font.logFont.height *= k;
    gdi::Rect rect{0, 0, W * k, H * k};
    if (H <= 0) {
        screen->selectFont(font);
        rect = gdi::Rect{0, 0, W * k, H};
        screen->drawText(text, rect, format | gdi::DT_CALCRECT);
    }
    const int32_t bw = std::max(rect.right, 1), bh = std::max(rect.bottom, 1);
    auto bitmap = gdi::DeviceContext::createMemory(bw, bh);
    bitmap->fillRect(gdi::Rect{0, 0, bw, bh}, gdi::Brush::solid(0));
    bitmap->setBkColor(0);
    bitmap->setBkMode(gdi::TRANSPARENT);
    bitmap->setTextAntialias(false);
    bitmap->selectFont(font);
    bitmap->setTextColor(0xFFFFFF);
    if (alignment == 3)
        JustifiedLayout(*bitmap, text, rect);
    else
        bitmap->drawText(text, rect, format);

    LayTextOnImage(*bitmap, k, std::max(whole(bw / double(k)), 1), std::max(whole(bh / double(k)), 1), X, Y, plain,
                   opacity, source, undoText.empty() ? "Draw Bound Text" : undoText);
}

// Lines are filled word by word up to the usable width; every line of a paragraph but its
// last, and but a line of one word, is stretched to the full width over its spaces. The
// layout ends when a line's top passes the rectangle's bottom.
void ImgX_Text::JustifiedLayout(gdi::DeviceContext& dc, const std::string& text, const gdi::Rect& rect)
{
    const int32_t usable = rect.right - rect.left;
    int64_t y = rect.top;
    for (const std::string& paragraph : Paragraphs(text)) {
        const std::vector<std::string> words = Words(paragraph);
        size_t next = 0;
        while (next < words.size()) {
            std::string line = words[next++];
            int32_t count = 1;
            while (next < words.size() && dc.getTextExtent(line + " " + words[next]).cx <= usable) {
                line += " " + words[next++];
                ++count;
            }
            const gdi::Size size = dc.getTextExtent(line);
            if (next < words.size() && count > 1)
                dc.setTextJustification(std::max(0, usable - size.cx), count - 1);
            dc.extTextOut(rect.left, static_cast<int32_t>(y), gdi::ETO_CLIPPED, &rect, line);
            y += size.cy;
            dc.setTextJustification(0, count);
            if (y > rect.bottom)
                return;
        }
    }
}
