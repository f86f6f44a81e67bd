/*
 * Resolves colour values to plain red, green and blue, converts between those and
 * hue-saturation-lightness bytes, reads image file headers, and supplies GUIDs, version texts and
 * a screen context. Colour splitting runs through TranslateColor: ExtractRGB and ExtractHSL call
 * it first and raise an error on its -1, and ExtractHSL then hands the three bytes to RGBtoHSL.
 * System colours are looked up in the application's Qt palette. Only the screen context and the
 * library version text are kept between calls, both fetched on first request, so the methods can
 * be called in any order.
 */
#include "imaging/ImgX_Support.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QStringList>
#include <QUuid>
#include <cmath>

#include "imaging/Globals.h"
#include "platform/Rounding.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/imglib/ISInfo.h"
#include "platform/imglib/ISLib.h"
#include "platform/imglib/codecs/ISFormats.h"

namespace {

// The palette colour standing for each system colour index (the GDI COLOR_ numbers);
// index 25 has no colour.
bool systemColour(int index, QColor& colour)
{
    struct Entry { QPalette::ColorGroup group; QPalette::ColorRole role; };
    // The position in the table is the index, so an entry may not be removed or moved. Number 25
    // keeps a NoRole placeholder so that 26 to 30 stay in place.
    static const Entry table[] = {
        {QPalette::Active, QPalette::Mid},             // 0 scroll bar
        {QPalette::Active, QPalette::Dark},            // 1 desktop
        {QPalette::Active, QPalette::Highlight},       // 2 active caption
        {QPalette::Active, QPalette::Mid},             // 3 inactive caption
        {QPalette::Active, QPalette::Window},          // 4 menu
        {QPalette::Active, QPalette::Base},            // 5 window
        {QPalette::Active, QPalette::Shadow},          // 6 window frame
        {QPalette::Active, QPalette::WindowText},      // 7 menu text
        {QPalette::Active, QPalette::Text},            // 8 window text
        {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
        {QPalette::Active, QPalette::Window},          // 10 active border
        {QPalette::Active, QPalette::Window},          // 11 inactive border
        {QPalette::Active, QPalette::Mid},             // 12 application workspace
        {QPalette::Active, QPalette::Highlight},       // 13 highlight
        {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
        {QPalette::Active, QPalette::Button},          // 15 button face
        {QPalette::Active, QPalette::Dark},            // 16 button shadow
        {QPalette::Disabled, QPalette::Text},          // 17 grey text
        {QPalette::Active, QPalette::ButtonText},      // 18 button text
        {QPalette::Disabled, QPalette::WindowText},    // 19 inactive caption text
        {QPalette::Active, QPalette::Light},           // 20 button highlight
        {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
        {QPalette::Active, QPalette::Midlight},        // 22 3-D light
        {QPalette::Active, QPalette::ToolTipText},     // 23 info text
        {QPalette::Active, QPalette::ToolTipBase},     // 24 info background
        {QPalette::Active, QPalette::NoRole},          // 25 none
        {QPalette::Active, QPalette::Link},            // 26 hot light
        {QPalette::Active, QPalette::Highlight},       // 27 gradient active caption
        {QPalette::Active, QPalette::Mid},             // 28 gradient inactive caption
        {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
        {QPalette::Active, QPalette::Window},          // 30 menu bar
    };
    // The range test comes first because the role test already reads the table.
    if (index < 0 || index >= int(std::size(table)) || table[index].role == QPalette::NoRole)
        return false;
    // Without a GUI application object, as in a console run, a default palette stands in. The
    // palette is fetched on each call, so a change of theme shows in the next lookup.
    const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette()
                                                                                          : QPalette();
    colour = palette.color(table[index].group, table[index].role);
    return true;
}

} // namespace

ImgX_Support::ImgX_Support() = default;
// Defined here, where DeviceContext is a complete type; the header only forward declares it, and
// the unique_ptr needs the full type to delete it.
ImgX_Support::~ImgX_Support() = default;

gdi::DeviceContext& ImgX_Support::ScreenDC()
{
    // Made on first use: most runs never draw on the screen's context.
    if (!screenDC_)
        screenDC_ = gdi::DeviceContext::createScreen();
    return *screenDC_;
}

int32_t ImgX_Support::TranslateColor(int32_t color, int32_t /*palette*/) const
{
    // Unsigned, so that the shift brings down zeros: 0x8000000F gives 0x80 and not a negative
    // number.
    const uint32_t value = static_cast<uint32_t>(color);
    switch (value >> 24) {
    case 0x00:
        return color;
    case 0x02:   // a palette-relative colour gives its red, green and blue
        return static_cast<int32_t>(value & 0xFFFFFF);
    case 0x80: {
        QColor colour;
        // The two middle bytes must be zero, so 0x8000000F is index 15, the button face, while
        // 0x8000010F is refused. A translated colour is at most 0xFFFFFF, so -1 cannot be mistaken
        // for one.
        if ((value & 0x00FFFF00u) != 0 || !systemColour(int(value & 0xFF), colour))
            return -1;
        return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
    }
    default:
        return -1;
    }
}

std::string ImgX_Support::CreateGUID() const
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString();
}

void ImgX_Support::ExtractRGB(int32_t color, uint8_t& red, uint8_t& green, uint8_t& blue) const
{
    const int32_t c = TranslateColor(color);
    // Tested before any output is written, which is what leaves the caller's bytes untouched on a
    // bad colour.
    if (c == -1)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Bad Color Parameter", "ImgX_ExtractRGB");
    red = c & 0xFF;
    green = (c >> 8) & 0xFF;
    blue = (c >> 16) & 0xFF;
}

void ImgX_Support::ExtractHSL(int32_t color, uint8_t& hue, uint8_t& saturation, uint8_t& lightness) const
{
    const int32_t c = TranslateColor(color);
    if (c == -1)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Bad Color Parameter", "ImgX_ExtractHSL");
    RGBtoHSL(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, hue, saturation, lightness);
}

namespace {
// Hue steps in a sixth of the circle, and the steps of the whole circle.
constexpr double kHueSixth = 255.0 / 6.0;
constexpr double kHueCircle = 255.0;
}

void ImgX_Support::RGBtoHSL(uint8_t red, uint8_t green, uint8_t blue,
                            uint8_t& hue, uint8_t& saturation, uint8_t& lightness) const
{
    float h = 0, s = 0, l = 0;
    RGBToHSLValues(red, green, blue, h, s, l);
    // Rounded before the wrap, so a hue just below zero, such as -0.2 steps, becomes 0 and not
    // 255. An h of -1 gives -42.5, rounds to -42 and wraps to 213.
    double hueSteps = RoundHalfEven(h * kHueSixth);
    if (hueSteps < 0)
        hueSteps += kHueCircle;
    hue = static_cast<uint8_t>(std::min(hueSteps, 255.0));
    // The cap holds a float slightly above 1 within the range of a byte before the cast.
    saturation = static_cast<uint8_t>(std::min(RoundHalfEven(double(s) * 255.0), 255.0));
    lightness = static_cast<uint8_t>(std::min(RoundHalfEven(double(l) * 255.0), 255.0));
}

void ImgX_Support::HSLtoRGB(uint8_t hue, uint8_t saturation, uint8_t lightness,
                            uint8_t& red, uint8_t& green, uint8_t& blue) const
{
    float h = static_cast<float>(hue / kHueSixth);
    // Brings the last sixth to the negative side, matching the wrap in RGBtoHSL: hue 213 is about
    // 5.01 and becomes -0.99. Hue 255 is 6 and becomes 0, the same red as hue 0.
    if (h >= 5.0f)
        h -= 6.0f;
    HSLToRGBBytes(h, saturation / 255.0f, lightness / 255.0f, red, green, blue);
}

std::string ImgX_Support::ImgSourceVersion()
{
    // An empty answer is not remembered as final: the library is asked again on the next call.
    if (libraryVersion_.empty())
        libraryVersion_ = islib::ISGetDLLVersion();
    return libraryVersion_;
}

std::string ImgX_Support::ImgXVersion() const
{
    QStringList parts = QCoreApplication::applicationVersion().split('.', Qt::SkipEmptyParts);
    // Defaults for parts that are absent or not whole numbers: no version text gives 1.0.0, "3"
    // gives 3.0.0 and "2.x.7" gives 2.0.7. A fourth part is ignored.
    int numbers[3] = {1, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts[i].toInt(&ok);
        if (ok)
            numbers[i] = n;
    }
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." + std::to_string(numbers[2]);
}

void ImgX_Support::ShowAbout(bool /*fadeInOut*/) const {}

int32_t ImgX_Support::GetImageInfo(const std::string& fileName, int32_t& width, int32_t& height,
                                   int32_t& bitDepth, int32_t& pages) const
{
    using namespace islib;
    pages = 1;
    std::unique_ptr<ISSource> source = ISSource::OpenFile(fileName);
    if (!source) {
        // Read once, so that the number raised and its message belong to the same failure.
        const int32_t number = LastImagingError();
        RaiseError(number, ErrorMessage(number), "GetImageInfo()");
    }
    const ISImageFormat& format = ISFormatOfFile(*source, fileName);
    // Starts from one page, so a probe that sets no page count reports a single page.
    ISImageHeader header {width, height, bitDepth, pages};
    // The probe pointer is tested before it is called. An unknown type or a header that cannot be
    // read is no error here: all four outputs become 0 and so does the result, whereas a file that
    // does not open raises.
    if (format.importType == 0 || !format.probe || !format.probe(*source, header)) {
        width = height = bitDepth = pages = 0;
        return 0;
    }
    width = header.width;
    height = header.height;
    bitDepth = header.bitDepth;
    pages = header.pages;
    return format.importType;
}
