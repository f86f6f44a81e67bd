/*
 * Shared helpers for the imaging code: error numbers and their texts, progress reports, colour
 * conversion, picture creation and GUID keys. Library codes travel as numbers offset by
 * IMGX_ERR_BASE; LastImagingError adds the base and ErrorMessage takes it off again.
 * ProgressCallback passes the library's progress to the one object in gProgressImgX and carries
 * its cancel answer back. The two colour functions are inverses that share a hue scale running
 * from -1 to 5, with red at 0, green at 2 and blue at 4.
 */
#include "imaging/Globals.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "imaging/ImgX.h"
#include "imaging/ImgX_Support.h"
#include "platform/Rounding.h"
#include "platform/VLError.h"
#include "platform/imglib/ISLib.h"

// Null means nobody listens. The callback calls through this raw pointer, so it must be reset
// before the object it names is destroyed.
ImgX* gProgressImgX = nullptr;
int32_t gProgressLastPercent = 0;
std::shared_ptr<ImgX_Support> gSharedImgXSupport;

namespace {

// Texts of the library's codes 0 to 47.
constexpr std::array<const char*, 48> kLibraryMessages = {
    "OK",
    "Out Of Memory",
    "File Open Error",
    "File Read Error",
    "File Write Error",
    "Bad Parameter",
    "Invalid or Corrupt BMP",
    "No Compressed BMP Support",
    "Invalid or Corrupt GIF",
    "Invalid or Corrupt JPG",
    "Error With A Device Context",
    "Win32API: GetDIBits() Failed",
    "GIF Support Disabled",
    "Resource Not Found",
    "Operation Aborted",
    "Invalid or Corrupt PNG",
    "Internal PNG Error",
    "Unexpected Internal Error",
    "Error Creating Font",
    "Internal TIF Error",
    "Invalid or Corrupt TIF",
    "Not TIF-LZW Support",
    "Invalid or Corrupt PCX",
    "Win32API: CreateCompatibleBitmap() Failed",
    "End of Image",
    "Win32API: GetDIBits() Failed",
    "Device Does Not Support Operation",
    "Invalid or Corrupt WMF",
    "File not of Requested Bit-Depth",
    "Win32API: BitBlt() Failed",
    "Output Buffer Too Small",
    "Too Many Colors for Given Palette",
    "Invalid or Corrupt TGA",
    "No TGA Thumbnail in File",
    "Invalid GIF Version",
    "Win32API: CreateDIBitmap() Failed",
    "LZW Not Supported",
    "Win32API: SelectObject() Failed",
    "Invalid Source or Destination Manager",
    "Attempted to use an Obsolete Function",
    "Win32API: CreateDIBSection() Failed",
    "Win32API: SetWinMetaFileBits() Failed",
    "Win32API: GetWinMetaFileBits() Failed",
    "Incorrect PAX Password",
    "Invalid or Corrupt PAX",
    "Attempted to use a Non-Supported Function",
    "Invalid or Corrupt PSD",
    "PSD Sub-Format Not Supported.",
};

} // namespace

int32_t LastImagingError()
{
    return IMGX_ERR_BASE + islib::ISGetLastError();
}

std::string ErrorMessage(int32_t number)
{
    // Wrapping subtraction: numbers below the base give negative codes.
    const int32_t code = static_cast<int32_t>(static_cast<uint32_t>(number) - static_cast<uint32_t>(IMGX_ERR_BASE));
    // Negative codes must be ruled out before the table is indexed.
    if (code >= 0 && code < static_cast<int32_t>(kLibraryMessages.size()))
        return kLibraryMessages[code];
    if (code == islib::IS_ERR_UNKNOWNFORMAT)
        return "Unknown Image Format";
    if (code == islib::IS_ERR_NOCLIPBOARDBITMAP)
        return "No Bitmap On ClipBoard";
    return "ImgSource Error " + std::to_string(code);
}

// Answers 1 to go on and 0 to cancel. The listener is asked only when the whole percentage
// changes, so a cancel takes effect at such a step.
int32_t ProgressCallback(int64_t current, int64_t total)
{
    // The library must always get an answer: nothing raised here may reach it.
    try {
        if (total <= 0 || gProgressImgX == nullptr)
            return 1;
        double exact = static_cast<double>(current) * 100.0 / static_cast<double>(total);
        // Halves round to even: 1 of 200 is 0.5 and gives 0, 3 of 200 is 1.5 and gives 2.
        int32_t percent = static_cast<int32_t>(std::clamp(RoundHalfEven(exact), 0.0, 100.0));
        if (percent == gProgressLastPercent)
            return 1;
        // Stored before the call, so a listener that raises is not called again for the same
        // percentage.
        gProgressLastPercent = percent;
        bool cancel = false;
        gProgressImgX->f_Progress(percent, cancel);
        return cancel ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

void HSLToRGBBytes(float h, float s, float l, uint8_t& r, uint8_t& g, uint8_t& b)
{
    float rf, gf, bf;
    if (s == 0.0f) {
        rf = gf = bf = l;
    } else {
        // m1 is the smallest channel and m2 the largest; l lies midway between them. The hue then
        // picks which channel gets which, and the third is interpolated. For h 4, s 1, l 0.5: m1
        // is 0, m2 is 1, and the result is pure blue (0, 0, 255).
        const float m1 = l <= 0.5f ? l * (1.0f - s) : l - (1.0f - l) * s;
        const float m2 = 2.0f * l - m1;
        const float d = m2 - m1;
        if (h < 0.0f) {
            rf = m2; gf = m1; bf = m1 - d * h;
        } else if (h < 1.0f) {
            rf = m2; gf = m1 + d * h; bf = m1;
        } else if (h < 2.0f) {
            rf = m1 - d * (h - 2.0f); gf = m2; bf = m1;
        } else if (h < 3.0f) {
            rf = m1; gf = m2; bf = m1 + d * (h - 2.0f);
        } else if (h < 4.0f) {
            rf = m1; gf = m1 - d * (h - 4.0f); bf = m2;
        } else {
            rf = m1 + d * (h - 4.0f); gf = m1; bf = m2;
        }
    }
    const std::array<float, 3> channels = {rf * 255.0f, gf * 255.0f, bf * 255.0f};
    std::array<uint8_t, 3> bytes{};
    for (size_t i = 0; i < 3; ++i) {
        const double v = RoundHalfEven(channels[i]);
        // Written as a negated range test so that NaN fails too. A grey with l 1.2 gives 306 and
        // is refused here.
        if (!(v >= 0.0 && v <= 255.0))
            RaiseError(IMGX_ERR_OVERFLOW, "Overflow", "HSLToRGBBytes");
        bytes[i] = static_cast<uint8_t>(v);
    }
    r = bytes[0];
    g = bytes[1];
    b = bytes[2];
}

void RGBToHSLValues(uint8_t r, uint8_t g, uint8_t b, float& h, float& s, float& l)
{
    const float rf = r / 255.0f, gf = g / 255.0f, bf = b / 255.0f;
    const float mx = std::max({rf, gf, bf});
    const float mn = std::min({rf, gf, bf});
    l = (mx + mn) / 2.0f;
    // For a grey d would be 0 and the hue undefined, so only l is set; h and s keep the caller's
    // values.
    if (mx == mn)
        return;
    const float d = mx - mn;
    s = l <= 0.5f ? d / (mx + mn) : d / (2.0f - mx - mn);
    // On a tie the earlier test wins: yellow (255, 255, 0) takes the red branch and gets h 1.
    if (mx == rf)
        h = (gf - bf) / d;
    else if (mx == gf)
        h = 2.0f + (bf - rf) / d;
    else
        h = 4.0f + (rf - gf) / d;
}

PictureRef CreatePictureObject(QImage image, int32_t pictureType, bool isCursor, QPoint hotSpot)
{
    // The type is checked before the cast below, so only these two values reach the enum.
    if (image.isNull() || (pictureType != Picture::Bitmap && pictureType != Picture::Icon))
        return nullptr;
    return std::make_shared<const Picture>(static_cast<Picture::Type>(pictureType), std::move(image),
                                           isCursor, hotSpot);
}

// Packs a braced 38-character GUID into 16 raw bytes in the order of the text, "4A" becoming 74.
// Letter case makes no difference to the key. Text of any other form comes back unchanged. The key
// may hold zero bytes, so its length must come from size().
std::string KeyFromGuidText(const std::string& text)
{
    if (text.size() != 38 || text.front() != '{' || text.back() != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return text;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string digits;
    for (size_t i = 1; i < 37; ++i)
        if (i != 9 && i != 14 && i != 19 && i != 24)
            digits += text[i];
    std::string key;
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int hi = digit(digits[i]);
        const int lo = digit(digits[i + 1]);
        if (hi < 0 || lo < 0)
            return text;
        key += static_cast<char>(hi * 16 + lo);
    }
    return key;
}
