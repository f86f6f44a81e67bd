/*
 * Keeps one picture in memory with its settings and history, and serves drawing, pixel access,
 * undo and progress on top of it. The current pixels sit in pBuffer; a replacement comes in
 * through f_SetBuffer, which can file the old buffer in undoBuffers_, from where Undo and Redo
 * swap it back. Undo levels fill the front slots, oldest first, and redo levels follow directly
 * behind them, with undoUsed_ and redoUsed_ marking the borders. The progress state is shared by
 * the process: f_StartProgress claims it for one image, f_EndProgress gives it back, and ErrRaise
 * ends progress before it raises.
 */
#include "imaging/ImgX.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>

#include "imaging/ImgX_Effects.h"
#include "imaging/ImgX_Export.h"
#include "imaging/ImgX_Import.h"
#include "imaging/ImgX_Support.h"
#include "imaging/ImgX_Text.h"
#include "imaging/ImgX_TextBlocks.h"
#include "imaging/ScreenTwips.h"
#include "platform/Rounding.h"
#include "platform/SystemInfo.h"
#include "platform/VLError.h"
#include "platform/imglib/ISPixels.h"
#include "platform/imglib/effects/ISEffects.h"

namespace {

// Images are also made on the worker threads that read pictures for the canvas.
std::atomic<int32_t> gLiveImages{0};
// Guards the creation of gSharedImgXSupport, since two threads may construct their first images at
// the same moment.
std::mutex gSharedSupportMutex;

// Gives the name SetAttrib puts into its error sources. The id is the index, so the order must
// match the ImgXAttrib enum; the blank entry at 0 fills the place of the unused id 0.
const char* attribName(int32_t attr)
{
    static const char* const names[] = {
        "", "ixaBitsPerPixel", "ixaBMPOption", "ixaDotsPerInchX", "ixaDotsPerInchY", "ixaChangedEvent",
        "ixaProgressEvents", "ixaMemoryStatusEvent", "ixaHBITMAPType", "ixaIconBackColor", "ixaJPGTextKeys",
        "ixaJPGDCT", "ixaJPGOption", "ixaJPGQuality", "ixaLastFileName", "ixaLastFilePath", "ixaLastFileType",
        "ixaPNGGamma", "ixaWMFBackColor", "ixaWMFDefHeight", "ixaWMFDefWidth", "ixaWMFOption", "ixaPNGOption",
        "ixaProgressText", "ixaTIFCompression"};
    return attr >= 1 && attr <= 24 ? names[attr] : "";
}

// Marked noreturn so that callers can carry on after a failed check without a dummy result.
[[noreturn]] void raiseTypeMismatch(const std::string& source)
{
    RaiseError(IMGX_ERR_TYPE_MISMATCH, "Type mismatch", source);
}

// A value of any type as a number, the way the program's values convert: Booleans are
// -1 and 0, texts must read as numbers, an empty value is 0.
double toNumber(const QVariant& value, const std::string& source)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    // Texts are trimmed and read with the C locale, so "12.5" means the same whatever the user's
    // regional settings are. A text of spaces only is no number and raises the type mismatch,
    // unlike an invalid or null value, which counts as 0.
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
        const QString text = value.toString().trimmed();
        if (text.compare("True", Qt::CaseInsensitive) == 0)
            return -1;
        if (text.compare("False", Qt::CaseInsensitive) == 0)
            return 0;
        bool ok = false;
        const double number = QLocale::c().toDouble(text, &ok);
        if (!ok)
            raiseTypeMismatch(source);
        return number;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        raiseTypeMismatch(source);
    return number;
}

// Whatever converts to a number other than 0 is true: "0.5" and "True" give true, "0" gives false,
// and "yes" raises the type mismatch instead of counting as false.
bool toBoolean(const QVariant& value, const std::string& source)
{
    return toNumber(value, source) != 0;
}

// Rounded to the nearest whole number (halves to even); the overflow error 6 outside 32 bits.
int32_t toLong(const QVariant& value, const std::string& source)
{
    // Halves go to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
    return RoundToInt32(toNumber(value, source), source);
}

// The attribute ixaTIFCompression is an index into this table, while tifCompression_ holds the
// entry itself. Setting 2 stores 32773, and reading looks up 32773 to give 2 again, so reordering
// the entries changes the meaning of the setting.
constexpr int32_t kTifCodes[4] = {1, 7, 32773, 32946};

bool equalsNoCase(const std::string& a, const char* b)
{
    return QString::fromStdString(a).compare(QString::fromLatin1(b), Qt::CaseInsensitive) == 0;
}

// Removes only the space character at both ends; tabs and line breaks stay. Once a first non-space
// is found, the search from the end must find one too, so the length cannot go wrong.
std::string trimSpaces(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Dividing by 10485.76 gives hundredths of a mebibyte, which are rounded and scaled back to two
// decimals: 1,234,567 bytes are 117.74 hundredths, rounded to 118, giving 1.18.
double mebibytes(uint64_t bytes)
{
    return RoundHalfEven(static_cast<double>(bytes) / (1048576.0 / 100.0)) / 100.0;
}

} // namespace

// The service objects receive *this while pBuffer and pSupport are still null, so their
// constructors must not use the buffer or the support object through the image.
ImgX::ImgX()
{
    ++gLiveImages;
    pTextBlocks = std::make_unique<ImgX_TextBlocks>();
    pText = std::make_unique<ImgX_Text>(*this);
    pEffects = std::make_unique<ImgX_Effects>(*this);
    pImport = std::make_unique<ImgX_Import>(*this);
    pExport = std::make_unique<ImgX_Export>(*this);
    pBuffer = std::make_unique<ImgX_Buffer>();
    pBuffer->SetOwner(this);
    {
        // The test, the creation and the copy into pSupport share one lock, so two threads cannot
        // each make a support object or read the pointer while it is being set.
        const std::lock_guard lock(gSharedSupportMutex);
        if (!gSharedImgXSupport)
            gSharedImgXSupport = std::make_shared<ImgX_Support>();
        pSupport = gSharedImgXSupport;
    }
    islib::ISSetHBITMAPCreateMethod(hbitmapType_);
    // Replaces the 96 of the member initialisers with the resolution the system reports.
    dpiX_ = DefaultDotsPerInchX();
    dpiY_ = DefaultDotsPerInchY();
}

ImgX::~ImgX()
{
    --gLiveImages;
    // An image that goes while it reports must not stay the reporting image.
    if (inProgress_) {
        islib::ISSetCallback(nullptr);
        gProgressImgX = nullptr;
        gProgressLastPercent = -1;
    }
    // Clears the blocks while the other members still exist; after this body they are destroyed in
    // reverse order of declaration, pTextBlocks last.
    pTextBlocks->Clear();
}

int32_t ImgX::LiveCount()
{
    return gLiveImages;
}

bool ImgX::IsEmpty() const { return pBuffer->IsEmpty(); }
int32_t ImgX::Width() const { return pBuffer->Width(); }
int32_t ImgX::Height() const { return pBuffer->Height(); }
int32_t ImgX::Colors() const { return pBuffer->Colors(); }

// The type inside the result follows the field: flags come as Booleans, names as texts, the gamma
// as a double and the TIFF setting as a 16-bit number. An unknown id gives an invalid QVariant and
// raises nothing.
QVariant ImgX::Attrib(int32_t attr) const
{
    switch (attr) {
    case ixaBitsPerPixel: return pBuffer->IsEmpty() ? 0 : pBuffer->ColorDepth();
    case ixaBMPOption: return bmpOption_;
    case ixaDotsPerInchX: return dpiX_;
    case ixaDotsPerInchY: return dpiY_;
    case ixaChangedEvent: return changedEvent_;
    case ixaProgressEvents: return progressEvents_;
    case ixaMemoryStatusEvent: return memoryStatusEvent_;
    case ixaHBITMAPType: return hbitmapType_;
    case ixaIconBackColor: return iconBackColor_;
    case ixaJPGTextKeys: return jpgTextKeys_;
    case ixaJPGDCT: return jpgDCT_;
    case ixaJPGOption: return jpgOption_;
    case ixaJPGQuality: return jpgQuality_;
    case ixaLastFileName: return QString::fromStdString(lastFileName_);
    case ixaLastFilePath: return QString::fromStdString(lastFilePath_);
    case ixaLastFileType: return lastFileType_;
    case ixaPNGGamma: return pngGamma_;
    case ixaWMFBackColor: return wmfBackColor_;
    case ixaWMFDefHeight: return wmfDefHeight_;
    case ixaWMFDefWidth: return wmfDefWidth_;
    case ixaWMFOption: return wmfOption_;
    case ixaPNGOption: return pngOption_;
    case ixaProgressText: return QString::fromStdString(progressText_);
    case ixaTIFCompression:
        // Translates the stored code back into the setting number that SetAttrib accepted.
        for (int16_t i = 0; i < 4; ++i)
            if (kTifCodes[i] == tifCompression_)
                return QVariant::fromValue<int16_t>(i);
        return QVariant::fromValue<int16_t>(0);
    default: return {};
    }
}

// Each case converts and checks the value before it assigns, and refuse does not return, so a
// rejected value leaves the old setting in place. Failed conversions raise type mismatch or
// overflow under the same source text, which names the attribute.
void ImgX::SetAttrib(int32_t attr, const QVariant& value)
{
    const std::string source = std::string("ImgX.Attrib(") + attribName(attr) + ")";
    auto refuse = [&](const std::string& description) { RaiseError(IMGX_ERR_BAD_ARGUMENT, description, source); };
    auto atLeastOne = [&](const char* description) {
        const int32_t n = toLong(value, source);
        if (n < 1)
            refuse(description);
        return n;
    };
    // TranslateColor answers -1 for a value it cannot take as a colour, so -1 never reaches a
    // colour field.
    auto colour = [&]() {
        const int32_t translated = pSupport->TranslateColor(toLong(value, source), 0);
        if (translated == -1)
            refuse("Invalid Color Value");
        return translated;
    };
    switch (attr) {
    case ixaBitsPerPixel: refuse("ixaBitsPerPixel is read only."); break;
    case ixaBMPOption: bmpOption_ = toBoolean(value, source); break;
    case ixaDotsPerInchX: dpiX_ = atLeastOne("Invalid DPI Value."); break;
    case ixaDotsPerInchY: dpiY_ = atLeastOne("Invalid DPI Value."); break;
    case ixaChangedEvent: changedEvent_ = toBoolean(value, source); break;
    case ixaProgressEvents: progressEvents_ = toBoolean(value, source); break;
    case ixaMemoryStatusEvent: memoryStatusEvent_ = toBoolean(value, source); break;
    // The choice is passed to the library at once as well as stored; the field alone would serve
    // only later reads through Attrib.
    case ixaHBITMAPType: {
        const int32_t n = toLong(value, source);
        if (n != 0 && n != 1)
            refuse("Invalid Value.  Must be 0=CreateDIBitmap or 1=CreateDIBSection.");
        hbitmapType_ = n;
        islib::ISSetHBITMAPCreateMethod(n);
        break;
    }
    case ixaIconBackColor: iconBackColor_ = colour(); break;
    case ixaJPGTextKeys: jpgTextKeys_ = toBoolean(value, source); break;
    case ixaJPGDCT: {
        const int32_t n = toLong(value, source);
        if (n < 0 || n > 3)
            refuse("Invalid Value.  Must be 0=Default, 1=Accurate, 2=Fast or 3=FloatingPoint.");
        jpgDCT_ = n;
        break;
    }
    case ixaJPGOption: jpgOption_ = toBoolean(value, source); break;
    case ixaJPGQuality: {
        const int32_t n = toLong(value, source);
        if (n < 1 || n > 100)
            refuse("Invalid Value.  Must be within 1 and 100.");
        jpgQuality_ = n;
        break;
    }
    // These three, like ixaProgressText, are refused here and written through f_SetAttrib instead.
    case ixaLastFileName:
    case ixaLastFilePath:
    case ixaLastFileType:
        refuse(source + " is Read Only.");
        break;
    case ixaPNGGamma: pngGamma_ = toNumber(value, source); break;
    case ixaWMFBackColor: wmfBackColor_ = colour(); break;
    case ixaWMFDefHeight: wmfDefHeight_ = atLeastOne("Invalid Value.  Must be greater than 0."); break;
    case ixaWMFDefWidth: wmfDefWidth_ = atLeastOne("Invalid Value.  Must be greater than 0."); break;
    case ixaWMFOption: wmfOption_ = toBoolean(value, source); break;
    case ixaPNGOption: pngOption_ = toBoolean(value, source); break;
    case ixaProgressText: refuse("ixaProgressText is read only."); break;
    case ixaTIFCompression: {
        const int32_t n = toLong(value, source);
        if (n < 0 || n > 3)
            refuse("Invalid Compression Code.");
        tifCompression_ = kTifCodes[n];
        break;
    }
    default:
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid Attribute Parameter.", "ImgX.Attrib");
    }
}

// The file name appears in capitals and only when one is set. The colour count is grouped the way
// the user's locale does it, and a count of 0 is left out, so the text then ends in " Colors"
// without a number.
std::string ImgX::Info() const
{
    if (Width() == 0)
        return "No Image";
    std::string text;
    if (!lastFileName_.empty())
        text = QString::fromStdString(lastFileName_).toUpper().toStdString() + "  -  ";
    text += std::to_string(Width()) + "X" + std::to_string(Height()) + " Pixels  -  ";
    const int32_t colors = Colors();
    if (colors != 0)
        text += QLocale().toString(colors).toStdString();
    return text + " Colors";
}

// Checks the arguments, fills in zero sizes, cuts the source rectangle to the image and maps what
// is left to the target by the same scale. An empty image draws nothing and raises nothing, even
// with bad arguments, because that test comes first.
void ImgX::Render(gdi::DeviceContext& hdc, int32_t fromX, int32_t fromY, int32_t fromW, int32_t fromH,
                  int32_t toX, int32_t toY, int32_t toW, int32_t toH, int32_t rasterOp)
{
    if (IsEmpty())
        return;
    const std::string source = "ImgX.Render";
    if (fromW < 0)
        ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid FromW Parameter");
    if (fromH < 0)
        ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid FromH Parameter");
    if (toW < 0)
        ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid ToW Parameter");
    if (toH < 0)
        ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid ToH Parameter");
    // The source sizes must be settled before the target sizes, which fall back on them: with all
    // four at 0 on a 640 by 480 image, both rectangles become 640 by 480.
    if (fromW == 0)
        fromW = Width();
    if (fromH == 0)
        fromH = Height();
    if (toW == 0)
        toW = fromW;
    if (toH == 0)
        toH = fromH;
    if (!gdi::IsNamedRasterOp(static_cast<uint32_t>(rasterOp)))
        ErrRaise(IMGX_ERR_BAD_ARGUMENT, source, "Invalid RasterOp Parameter");

    const QImage& dib = pBuffer->DIB();
    if (dib.isNull())
        return;
    const QRect clipped = QRect(fromX, fromY, fromW, fromH).intersected(dib.rect());
    if (clipped.isEmpty())
        return;
    // The scale comes from the rectangle as asked for, not from the cut one, so cutting does not
    // change the magnification. With fromX -10, fromW 100, toX 0 and toW 200 on an image 50 wide,
    // the scale is 2 and the cut part 0 to 50 lands on 20 to 120.
    const double sx = double(toW) / fromW, sy = double(toH) / fromH;
    auto at = [](int32_t origin, int32_t offset, double scale) {
        return origin + static_cast<int32_t>(std::lround(offset * scale));
    };
    const int32_t left = at(toX, clipped.left() - fromX, sx);
    const int32_t top = at(toY, clipped.top() - fromY, sy);
    // Both edges are rounded and the size is their difference, so parts drawn side by side meet
    // without gaps. The edge is left plus width because QRect::right() is one less.
    const int32_t right = at(toX, clipped.left() + clipped.width() - fromX, sx);
    const int32_t bottom = at(toY, clipped.top() + clipped.height() - fromY, sy);
    // COLORONCOLOR drops or repeats pixels instead of blending them. The mode belongs to the
    // caller's device context, so the old one is put back after drawing.
    const int32_t oldMode = hdc.setStretchBltMode(gdi::COLORONCOLOR);
    hdc.stretchImage(left, top, right - left, bottom - top, dib, clipped.x(), clipped.y(), clipped.width(),
                     clipped.height(), static_cast<uint32_t>(rasterOp));
    hdc.setStretchBltMode(oldMode);
}

int32_t ImgX::Pixel(int32_t x, int32_t y) const
{
    const std::string source = "ImgX.Pixel";
    if (IsEmpty())
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "The ImgX object does not contain any image data.", source);
    if (x < 0 || x >= Width())
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid value for X.", source);
    if (y < 0 || y >= Height())
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid value for Y.", source);
    // Pixels lie row after row without padding. At width 10, the pixel (3, 2) has index 23 and, in
    // 24-bit data, starts at byte 69. The size_t arithmetic keeps large images from overflowing 32
    // bits.
    const size_t index = size_t(y) * size_t(Width()) + size_t(x);
    const uint8_t* pixels = pBuffer->Pointer();
    if (pBuffer->ColorDepth() == 24) {
        // The bytes are stored red, green, blue, so 255, 128, 0 gives 0x0080FF, with red lowest.
        const uint8_t* p = pixels + index * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    // In 8-bit data the byte is an index into the palette, which holds the actual colour.
    const islib::RGBQuad& entry = pBuffer->Palette()[pixels[index]];
    return entry.red | (entry.green << 8) | (entry.blue << 16);
}

// Writes into the current buffer in place and marks the image changed; it files no undo level
// itself, so a caller who wants the step undoable calls UndoAddLevel first.
void ImgX::SetPixel(int32_t x, int32_t y, int32_t color)
{
    const std::string source = "ImgX.Pixel";
    if (IsEmpty())
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "The ImgX object does not contain any image data.", source);
    pBuffer->ConserveMemory(false);
    const int32_t translated = pSupport->TranslateColor(color, 0);
    if (translated == -1)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid Color Parameter", source);
    if (x < 0 || x >= Width())
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid value for X.", source);
    if (y < 0 || y >= Height())
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid value for Y.", source);
    changed_ = true;
    // A palette image may have no entry for the new colour, so it is made 24-bit first. The
    // pointer is fetched only afterwards, because the offset below counts three bytes per pixel.
    pBuffer->ChangeColorDepth(24, true);
    uint8_t* p = pBuffer->Pointer() + (size_t(y) * size_t(Width()) + size_t(x)) * 3;
    p[0] = translated & 0xFF;
    p[1] = (translated >> 8) & 0xFF;
    p[2] = (translated >> 16) & 0xFF;
}

int32_t ImgX::Palette(uint8_t index) const
{
    const std::string source = "ImgX.Palette";
    if (IsEmpty())
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "The ImgX object does not contain any image data.", source);
    if (pBuffer->ColorDepth() == 24)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "The ImgX object does not contain image data with a palette.", source);
    const islib::RGBQuad& entry = pBuffer->Palette()[index];
    return entry.red | (entry.green << 8) | (entry.blue << 16);
}

// Recolours at one stroke the pixels that use this index, and the image stays 8-bit. A 24-bit
// image has no palette and is refused.
void ImgX::SetPalette(uint8_t index, int32_t color)
{
    const std::string source = "ImgX.Palette";
    if (IsEmpty())
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "The ImgX object does not contain any image data.", source);
    if (pBuffer->ColorDepth() == 24)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "The ImgX object does not contain image data with a palette.", source);
    const int32_t translated = pSupport->TranslateColor(color, 0);
    if (translated == -1)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Bad Color Parameter", source);
    // The entry is changed in a local palette that is handed back whole. RGBQuad lists blue first,
    // so the colour's highest byte goes in first and its lowest, red, third.
    islib::Palette palette = pBuffer->Palette();
    palette[index] = islib::RGBQuad{uint8_t((translated >> 16) & 0xFF), uint8_t((translated >> 8) & 0xFF),
                                     uint8_t(translated & 0xFF), 0};
    pBuffer->SetPalette(palette);
    pBuffer->Refresh();
}

// Sets how many levels can be kept; negative counts mean 0. Raising the number keeps the recorded
// levels, while lowering it discards all undo and redo levels, even if they would still fit.
void ImgX::SetUndoCount(int32_t count)
{
    if (count <= 0)
        count = 0;
    if (count < undoLevels_) {
        undoBuffers_.clear();
        undoTexts_.clear();
        undoUsed_ = 0;
        redoUsed_ = 0;
    }
    undoBuffers_.resize(count);
    undoTexts_.resize(count);
    undoLevels_ = count;
}

// Item 0 is the step Undo would take back next. With three levels used, item 0 reads slot 2 and
// item 2 reads slot 0; an item out of range gives an empty text.
std::string ImgX::UndoText(int32_t undoItem) const
{
    if (undoItem < 0 || undoItem >= undoUsed_)
        return {};
    return undoTexts_[undoUsed_ - 1 - undoItem];
}

std::string ImgX::RedoText(int32_t redoItem) const
{
    if (redoItem < 0 || redoItem >= redoUsed_)
        return {};
    // Redo levels start right behind the undo levels, so item 0 is the step Redo would repeat
    // next.
    return undoTexts_[undoUsed_ + redoItem];
}

// Takes ownership of newBuffer. The replaced buffer is recorded only if it holds a picture, levels
// are switched on and the text is not "No Undo"; otherwise it is destroyed when pBuffer is
// overwritten.
void ImgX::f_SetBuffer(std::unique_ptr<ImgX_Buffer> newBuffer, const std::string& undoText)
{
    if (!newBuffer)
        RaiseError(IMGX_ERR_BAD_ARGUMENT, "Invalid Buffer Parameter", "ImgX.f_SetBuffer");
    const bool record = !equalsNoCase(undoText, "No Undo") && !pBuffer->IsEmpty() && undoLevels_ > 0;
    if (record) {
        // The only step that can fail comes first, so a failure leaves every level in place.
        pBuffer->ConserveMemory(true);
        // A new step makes the undone ones unreachable, so the redo slots are freed before the new
        // level takes the first of them.
        for (int32_t i = undoUsed_; i < undoUsed_ + redoUsed_; ++i) {
            undoBuffers_[i].reset();
            undoTexts_[i].clear();
        }
        redoUsed_ = 0;
        // With all levels used, the oldest gives way. For three levels A, B, C the rotation gives
        // B, C, A; A is released, and slot 2 is free for the buffer being replaced.
        if (undoUsed_ == undoLevels_) {
            std::rotate(undoBuffers_.begin(), undoBuffers_.begin() + 1, undoBuffers_.begin() + undoUsed_);
            std::rotate(undoTexts_.begin(), undoTexts_.begin() + 1, undoTexts_.begin() + undoUsed_);
            --undoUsed_;
            undoBuffers_[undoUsed_].reset();
        }
        // Stored buffers have no owner; SwapWithLevel sets it again when one becomes current.
        pBuffer->SetOwner(nullptr);
        undoBuffers_[undoUsed_] = std::move(pBuffer);
        undoTexts_[undoUsed_] = trimSpaces(undoText);
        ++undoUsed_;
    } else {
        pBuffer->SetOwner(nullptr);
    }
    pBuffer = std::move(newBuffer);
    pBuffer->SetOwner(this);
    changed_ = true;
    // Reported once the new buffer is in place, so the figures include it, and before listeners
    // hear of the change.
    f_MemoryStatus();
    if (changedEvent_ && Changed)
        Changed();
}

// Exchanges the current buffer with a stored one, which lets a single slot serve both directions.
// ConserveMemory comes first because it can fail, and at that point nothing has moved yet.
void ImgX::SwapWithLevel(int32_t slot)
{
    pBuffer->ConserveMemory(true);
    pBuffer->SetOwner(nullptr);
    std::swap(pBuffer, undoBuffers_[slot]);
    pBuffer->SetOwner(this);
}

// With A and B recorded and C current, this makes B current and leaves C in slot 1, which now
// counts as a redo level. The text stays in its slot, so UndoText and RedoText name the same step.
void ImgX::Undo()
{
    if (undoUsed_ == 0)
        return;
    SwapWithLevel(undoUsed_ - 1);
    --undoUsed_;
    ++redoUsed_;
    if (changedEvent_ && Changed)
        Changed();
}

void ImgX::Redo()
{
    if (redoUsed_ == 0)
        return;
    // The first redo level sits at slot undoUsed_, so the swap must come before the counters move.
    SwapWithLevel(undoUsed_);
    ++undoUsed_;
    --redoUsed_;
    if (changedEvent_ && Changed)
        Changed();
}

// Records the present state ahead of changes made in place: the original buffer becomes the undo
// level and the copy becomes current, so later writes do not touch what was recorded. An empty
// image has nothing to record.
void ImgX::UndoAddLevel(const std::string& undoText)
{
    if (IsEmpty())
        return;
    std::unique_ptr<ImgX_Buffer> copy;
    try {
        copy = pBuffer->Copy(true);
    } catch (const VLError& e) {
        // Only a lack of memory is raised anew under this operation's own source; other errors
        // pass through unchanged.
        if (e.number != IMGX_ERR_OUT_OF_MEMORY)
            throw;
        RaiseError(IMGX_ERR_OUT_OF_MEMORY, ErrorMessage(IMGX_ERR_OUT_OF_MEMORY), "ImgX.UndoAddLevel.GlobalAlloc");
    }
    f_SetBuffer(std::move(copy), undoText);
}

PictureRef ImgX::f_Picture()
{
    return pBuffer->Picture();
}

// The text is stored even when no progress will be reported. If an image already reports, an
// operation nested inside it does not take over, and as inProgress_ then stays as it was, it does
// not claim a state it has not set.
void ImgX::f_StartProgress(const std::string& source, const std::string& progressText)
{
    progressText_ = progressText;
    if (gProgressImgX != nullptr || !progressEvents_)
        return;
    gProgressImgX = this;
    inProgress_ = true;
    islib::ISSetCallback([](uint32_t done, uint32_t total) { return ProgressCallback(done, total) != 0; });
    // The listener hears 0 per cent before work starts and can already cancel here. Recording 0 as
    // the last percentage keeps the library callback from announcing it again.
    int32_t percent = 0;
    bool cancel = false;
    f_Progress(percent, cancel);
    gProgressLastPercent = 0;
    if (cancel)
        ErrRaise(IMGX_ERR_ABORTED, source + ".f_StartProgress", ErrorMessage(IMGX_ERR_ABORTED));
}

// Both arguments go to the listener by reference, and cancel is how it answers. Without a
// listener, or with progress events off, they stay as passed in.
void ImgX::f_Progress(int32_t& percent, bool& cancel)
{
    if (progressEvents_ && Progress)
        Progress(percent, cancel);
}

void ImgX::f_EndProgress()
{
    // Only the image that claimed the progress state may release it, so calling this without a
    // matching start, or twice, does nothing.
    if (!inProgress_)
        return;
    islib::ISSetCallback(nullptr);
    // Listeners get a closing 100 unless the library already reached it, also after a cancel or an
    // error, so a progress display can finish. The shared state is released before that call, and
    // a cancel set during it is ignored.
    const bool finish = gProgressLastPercent < 100;
    gProgressLastPercent = -1;
    gProgressImgX = nullptr;
    inProgress_ = false;
    if (finish) {
        int32_t percent = 100;
        bool cancel = false;
        f_Progress(percent, cancel);
    }
}

// Progress ends before the error leaves, since otherwise the library callback and gProgressImgX
// would stay bound to an operation that is over.
void ImgX::ErrRaise(int32_t number, const std::string& source, const std::string& description)
{
    if (number == IMGX_ERR_OK)
        return;
    if (inProgress_)
        f_EndProgress();
    RaiseError(number, description, source);
}

void ImgX::f_MemoryStatus()
{
    // The system is queried only when the event is switched on and somebody listens.
    if (!memoryStatusEvent_ || !MemoryStatus)
        return;
    const SystemMemoryStatus system = ReadSystemMemoryStatus();
    ImgXMemoryStatus status;
    status.PercentUsed = system.memoryLoad;
    status.Physical = mebibytes(system.totalPhysical);
    // The available amount is capped at the total because the subtraction is unsigned: with 120
    // available of 100, the result is 0 and not a huge wrapped number.
    status.PhysicalUsed = mebibytes(system.totalPhysical - std::min(system.availablePhysical, system.totalPhysical));
    status.SwapFile = mebibytes(system.totalSwap);
    status.SwapFileUsed = mebibytes(system.totalSwap - std::min(system.availableSwap, system.totalSwap));
    status.Virtual = mebibytes(system.totalVirtual);
    status.VirtualUsed = mebibytes(system.totalVirtual - std::min(system.availableVirtual, system.totalVirtual));
    MemoryStatus(status);
}

// Sets the attributes SetAttrib refuses, without raising Changed. Ids it does not know are
// ignored, but a file type that does not read as a number still raises the type mismatch.
void ImgX::f_SetAttrib(int32_t attr, const QVariant& value)
{
    switch (attr) {
    case ixaLastFileName: lastFileName_ = value.toString().toStdString(); break;
    case ixaLastFilePath: lastFilePath_ = value.toString().toStdString(); break;
    case ixaLastFileType: lastFileType_ = toLong(value.toString(), "ImgX.f_SetAttrib"); break;
    case ixaProgressText: progressText_ = value.toString().toStdString(); break;
    default: break;
    }
}

// Changes bottom in place and records no undo level itself. Both buffers are made 24-bit first
// because the library routines used here work on RGB data; this happens even when the two do not
// overlap.
void ImgX::f_Overlay(ImgX_Buffer& top, ImgX_Buffer& bottom, int32_t x, int32_t y, int32_t opacity,
                     int32_t transColor)
{
    top.ChangeColorDepth(24, true);
    bottom.ChangeColorDepth(24, true);
    const ImgX_Buffer* laid = &top;
    // Declared outside the branch below because laid may point to it until the overlay is done.
    ImgX_Buffer cut;
    // The sums are taken in 64 bits, so a large offset cannot wrap round and pass for a fitting
    // one.
    const bool whole = x >= 0 && y >= 0 && int64_t(x) + top.Width() <= bottom.Width() &&
                       int64_t(y) + top.Height() <= bottom.Height();
    if (!whole) {
        // A negative offset becomes the part to skip in top, and the position moves to the edge.
        // With x -3, top 10 wide and bottom 5 wide, cutLeft is 3, x becomes 0 and cutWidth is the
        // smaller of 7 and 5, so 5.
        int32_t cutLeft = 0, cutTop = 0;
        if (x < 0) {
            cutLeft = -x;
            x = 0;
        }
        if (y < 0) {
            cutTop = -y;
            y = 0;
        }
        const int32_t cutWidth = std::min(top.Width() - cutLeft, bottom.Width() - x);
        const int32_t cutHeight = std::min(top.Height() - cutTop, bottom.Height() - y);
        // Nothing of the top image falls on the bottom image.
        if (cutWidth <= 0 || cutHeight <= 0)
            return;
        if (!cut.Allocate(cutWidth, cutHeight, 24))
            RaiseError(IMGX_ERR_OUT_OF_MEMORY, ErrorMessage(IMGX_ERR_OUT_OF_MEMORY), ".GlobalAlloc");
        if (!islib::ISCropRGB(top.Pixels(), top.Width(), top.Height(), cut.Pixels(), cutLeft, cutTop, cutWidth, cutHeight)) {
            const int32_t number = LastImagingError();
            RaiseError(number, ErrorMessage(number), ".ISCropRGB");
        }
        laid = &cut;
    }
    // The library takes the opacity as a fraction, 75 becoming 0.75. A transColor of -1 means no
    // transparent colour and selects the plain routine.
    const double fraction = opacity / 100.0;
    const bool done = transColor == -1
        ? islib::ISOverlayRGB(bottom.Pixels(), bottom.Width(), bottom.Height(), laid->Pixels(), laid->Width(),
                              laid->Height(), x, y, fraction)
        : islib::ISOverlayRGBTrans(bottom.Pixels(), bottom.Width(), bottom.Height(), laid->Pixels(), laid->Width(),
                                   laid->Height(), x, y, fraction, static_cast<uint32_t>(transColor));
    if (!done) {
        const int32_t number = LastImagingError();
        ErrRaise(number, ".ISOverlayRGB", ErrorMessage(number));
    }
    bottom.Refresh();
}
