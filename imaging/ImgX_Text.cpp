#include "imaging/ImgX_Text.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <memory>

#include "imaging/Globals.h"
#include "imaging/ImgX.h"
#include "imaging/ImgX_Buffer.h"
#include "imaging/ImgX_Support.h"
#include "platform/Rounding.h"
#include "platform/VLError.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/effects/ISEffects.h"

namespace {

// The supersampling factor of point text.
constexpr int32_t kDrawScale = 5;
// The angle arithmetic of the placement takes pi to five decimals.
constexpr double kPi = 3.14159;

int32_t whole(double v) { return static_cast<int32_t>(RoundHalfEven(v)); }

} // namespace

ImgX_Text::ImgX_Text(ImgX& owner) : ImgXService(owner) {}

float ImgX_Text::Angle() const { return static_cast<float>(font_.escapement) / 10.0f; }

void ImgX_Text::SetAngle(float Degrees)
{
    int32_t tenths = whole(static_cast<double>(Degrees) * 10.0) % 3600;
    if (tenths < 0)
        tenths += 3600;
    font_.escapement = tenths;
    font_.orientation = tenths;
}

int32_t ImgX_Text::Weight() const { return whole(font_.weight / 100.0); }

void ImgX_Text::SetWeight(int32_t NewWeight)
{
    if (NewWeight < 0 || NewWeight > 9)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid value for Weight", "ImgX_Font.Weight");
    font_.weight = NewWeight * 100;
}

std::string ImgX_Text::Face() const { return font_.faceName; }

void ImgX_Text::SetFace(const std::string& NewFace)
{
    const std::u32string chars = QString::fromStdString(NewFace).toStdU32String();
    font_.faceName = QString::fromStdU32String(chars.substr(0, 31)).toStdString();
}

// The font of the description at the point size, for the context's vertical resolution:
// a positive height, so the size is matched against the cell height.
gdi::Font ImgX_Text::MakeFont(const gdi::DeviceContext& dc, double points) const
{
    gdi::LogFont lf = font_;
    lf.height = whole(points / 72.0 * dc.getDeviceCaps(gdi::LOGPIXELSY));
    return gdi::Font::fromLogFont(lf);
}

// The laid-out size of the text on the context: the right and bottom edges of DrawText's
// measuring rectangle from (0, 0), lines broken between words within the wrap width.
ImgX_Text::Extent ImgX_Text::Measure(gdi::DeviceContext& dc, const std::string& text, double points,
                                     int32_t wrapWidth) const
{
    uint32_t format = gdi::DT_NOPREFIX | gdi::DT_NOCLIP;
    if (wrapWidth > 0)
        format |= gdi::DT_WORDBREAK;
    const gdi::Font old = dc.selectFont(MakeFont(dc, points));
    gdi::Rect r{0, 0, wrapWidth, 0};
    dc.drawText(text, r, format | gdi::DT_CALCRECT);
    dc.selectFont(old);
    return Extent{r.right, r.bottom};
}

// The unturned size of the text on the screen; with antialiasing on it is laid out five
// times larger (wrap width too) and scaled back, as the drawing onto the image is made.
ImgX_Text::Extent ImgX_Text::MeasureUnturned(const std::string& text, float points, int32_t wrapWidth) const
{
    auto screen = gdi::DeviceContext::createMemory(1, 1);
    if (!antialias_)
        return Measure(*screen, text, points, wrapWidth);
    const Extent big = Measure(*screen, text, static_cast<double>(points * kDrawScale), wrapWidth * kDrawScale);
    return Extent{whole(big.r / double(kDrawScale)), whole(big.b / double(kDrawScale))};
}

void ImgX_Text::CalcTextSize(const std::string& Text, float Points, int32_t& W, int32_t& H)
{
    if (W < 0)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid Width Parameter.", "ImgX.Text.CalcTextSize");
    if (Points <= 0)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid Points Parameter.", "ImgX.Text.CalcTextSize");
    if (Text.empty()) {
        W = 0;
        H = 0;
        return;
    }
    const bool turned = W == 0 && font_.escapement != 0;
    GetImgX();
    const Extent e = MeasureUnturned(Text, Points, W);
    if (turned) {
        const double a = Angle() * kPi / 180.0;
        W = whole(std::abs(std::cos(a) * e.r) + std::abs(std::sin(a) * e.b));
        H = whole(std::abs(std::sin(a) * e.r) + std::abs(std::cos(a) * e.b));
    } else {
        W = e.r;
        H = e.b;
    }
}

// Where the reference point of a text R wide and B high goes in the box that holds it once
// turned counter-clockwise about that point (the top-left corner of its first cell), and
// the size of that box: the bounds of the four turned corners.
ImgX_Text::Placement ImgX_Text::PlaceTurned(int32_t R, int32_t B) const
{
    const double a = Angle() * kPi / 180.0;
    const double s = std::sin(a), c = std::cos(a);
    // Device y grows downwards: a corner (x, y) of the cell turns to (x c + y s, y c - x s).
    const double xs[4] = {0, R * c, B * s, R * c + B * s};
    const double ys[4] = {0, -R * s, B * c, B * c - R * s};
    const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    Placement p;
    p.dx = whole(-minX);
    p.dy = whole(-minY);
    p.boxW = std::max(whole(maxX - minX), 1);
    p.boxH = std::max(whole(maxY - minY), 1);
    return p;
}

// The owner's image must hold pixels and the colour must translate; answers the plain colour.
int32_t ImgX_Text::CheckImageAndColor(int32_t color, const std::string& source)
{
    ImgX& img = GetImgX();
    if (img.f_GetBuffer().IsEmpty())
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "No Image Data");
    const int32_t plain = img.Support().TranslateColor(color, 0);
    if (plain == -1)
        img.ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid Color Parameter");
    return plain;
}

void ImgX_Text::Draw(int32_t X, int32_t Y, const std::string& Text, float Points, int32_t Color, int32_t Opacity,
                     const std::string& UndoText)
{
    if (Points <= 0)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid Points Parameter.", "ImgX.Text.CalcTextSize");
    const Extent e = Text.empty() ? Extent{} : MeasureUnturned(Text, Points, 0);
    const Placement p = PlaceTurned(e.r, e.b);
    const int32_t opacity = std::clamp(Opacity, 0, 100);
    const int32_t color = CheckImageAndColor(Color, "ImgX.Text.Draw");

    const int32_t k = antialias_ ? kDrawScale : 1;
    auto bitmap = gdi::DeviceContext::createMemory(p.boxW * k, p.boxH * k);
    bitmap->fillRect(gdi::Rect{0, 0, p.boxW * k, p.boxH * k}, gdi::Brush::solid(0));
    bitmap->setBkColor(0);
    bitmap->setBkMode(gdi::TRANSPARENT);
    bitmap->setTextAntialias(false);
    bitmap->selectFont(MakeFont(*bitmap, static_cast<double>(Points * float(k))));
    bitmap->setTextColor(0xFFFFFF);
    bitmap->textOut(p.dx * k, p.dy * k, Text);

    LayTextOnImage(*bitmap, k, p.boxW, p.boxH, X, Y, color, opacity, "ImgX.Text.Draw",
                   UndoText.empty() ? "Draw Text" : UndoText);
}

// The white-on-black bitmap becomes a grey mask (reduced k times by averaging), scaled by
// the opacity, through which the colour is blended onto a 24-bit copy of the image; the
// copy then becomes the image's buffer.
void ImgX_Text::LayTextOnImage(const gdi::DeviceContext& bitmap, int32_t k, int32_t layerW, int32_t layerH,
                               int32_t x, int32_t y, int32_t color, int32_t opacity, const std::string& source,
                               const std::string& undoText)
{
    ImgX& img = GetImgX();
    const float f = static_cast<float>(opacity) / 100.0f;

    auto layer = std::make_unique<ImgX_Buffer>();
    int32_t bits = 24;
    std::unique_ptr<ImgX_Buffer> result = img.f_GetBuffer().Copy(true, bits);
    if (!result || result->IsEmpty())
        img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, source, ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));

    const int32_t bw = bitmap.width(), bh = bitmap.height();
    islib::PixelBlock block = bitmap.readRGB(gdi::Rect{0, 0, bw, bh});
    if (!block)
        img.ErrRaise(LastImagingError(), source + ".ISHBITMAPToRGB", ErrorMessage(LastImagingError()));

    if (k > 1) {
        if (!layer->Allocate(std::max(layerW, 1), std::max(layerH, 1), 24))
            img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, "ImgX.Text.Draw.GlobalAlloc", ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
        islib::ISDecimateRGB(block.span(), bw, bh, layer->Pixels(), layer->Width(), layer->Height());
        block.reset();
    } else {
        layer->SetBuffer(std::move(block), bw, bh, 24);
    }
    const int32_t lw = layer->Width(), lh = layer->Height();

    // The grey of white text on black is the text's coverage, 255 where it is solid.
    islib::PixelBlock grey = islib::PixelBlock::allocate(islib::PixelBlock::imageBytes(lw, lh, 24));
    if (!grey)
        img.ErrRaise(IMGX_ERR_OUT_OF_MEMORY, "ImgX.Text.Draw.GlobalAlloc", ErrorMessage(IMGX_ERR_OUT_OF_MEMORY));
    std::copy(layer->Pixels().begin(), layer->Pixels().end(), grey.data());
    islib::ISRGBToGrayScale24(grey.span(), lw, lh);
    std::vector<uint8_t> mask(size_t(lw) * size_t(lh));
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = static_cast<uint8_t>(whole(static_cast<double>(static_cast<float>(grey.data()[i * 3]) * f)));
    grey.reset();

    layer->Fill(color);
    img.f_StartProgress("ImgX.Text.Draw", "Drawing text.");
    islib::ISAlphaBlendRGB(result->Pointer(), result->Width(), result->Height(), layer->Pointer(), lw, lh, x, y,
                           mask.data());
    img.f_EndProgress();
    img.f_SetBuffer(std::move(result), undoText);
}

void ImgX_Text::Render(gdi::DeviceContext& hdc, int32_t X, int32_t Y, const std::string& Text, float Points,
                       int32_t Color)
{
    if (font_.escapement != 0) {
        // Measured on the target itself, so that a printer's resolution places the text right.
        const Extent e = Measure(hdc, Text, Points, 0);
        const Placement p = PlaceTurned(e.r, e.b);
        X += p.dx;
        Y += p.dy;
    }
    const int32_t color = CheckImageAndColor(Color, "ImgX.Text.Draw");
    const gdi::Font oldFont = hdc.selectFont(MakeFont(hdc, Points));
    const gdi::COLORREF oldColor = hdc.setTextColor(static_cast<gdi::COLORREF>(color));
    hdc.textOut(X, Y, Text);
    hdc.setTextColor(oldColor);
    hdc.selectFont(oldFont);
}
