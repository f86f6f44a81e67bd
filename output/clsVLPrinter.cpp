#include "output/clsVLPrinter.h"

#include <QString>

#include <cctype>
#include <string_view>

#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "output/clsPrinterInfo.h"
#include "platform/gdi/DeviceContext.h"

std::shared_ptr<clsVLPrinter> gVLPrinter = std::make_shared<clsVLPrinter>();

namespace {

// The test sheet, in inches and pixels per inch.
constexpr double kPaperWidth = 8.5;
constexpr double kPaperHeight = 11.0;
constexpr double kMargin = 0.25;
constexpr int32_t kDpi = 600;
constexpr double kTwipsPerInch = 1440.0;

gdi::LogFont LogFontAt(const clsVLFont& font, double pixelsPerInch)
{
    gdi::LogFont lf;
    lf.height = -RoundToLong(font.Size() / 72.0 * pixelsPerInch);
    lf.weight = font.Bold() ? 700 : 400;
    lf.italic = font.Italic() ? 1 : 0;
    lf.faceName = font.Name();
    return lf;
}

}  // namespace

clsVLPrinter::clsVLPrinter() : measure_(gdi::DeviceContext::createRecordingOnly(0, 0, kDpi))
{
    measure_->stopRecording();
}

clsVLPrinter::~clsVLPrinter() = default;

bool clsVLPrinter::ReadyPrinter(QWidget*, const std::string& strPrinterDeviceNameIn,
                                const std::string& strPrinterDriverNameIn)
{
    return Traced("clsVLPrinter.ReadyPrinter", [&] {
        deviceName_ = strPrinterDeviceNameIn;
        driverName_ = strPrinterDriverNameIn;
        SetPortrait();
        StoreGeometry();
        return true;
    });
}

void clsVLPrinter::StoreGeometry() const
{
    gPrinterInfo->StorePrinterInfo(kPaperWidth, kPaperHeight, kPaperWidth - 2 * kMargin, kPaperHeight - 2 * kMargin,
                                   kMargin, kMargin, kDpi, kDpi);
}

void clsVLPrinter::SetPortrait()
{
    portrait_ = true;
    dc_.reset();
}

void clsVLPrinter::SetLandscape()
{
    portrait_ = false;
    dc_.reset();
}

bool clsVLPrinter::AStartDoc(bool blnPortrait, const std::string& strTitle)
{
    return Traced("clsVLPrinter.AStartDoc", [&] {
        if (blnPortrait)
            SetPortrait();
        else
            SetLandscape();
        lastDocument_ = strTitle;
        ++documentsStarted_;
        return true;
    });
}

void clsVLPrinter::AEndDoc()
{
    Traced("clsVLPrinter.AEndDoc", [] {});
}

int32_t clsVLPrinter::ShowPrinterDialog()
{
    return Traced("clsVLPrinter.ShowPrinterDialog", [] { return int32_t{2}; });
}

std::string clsVLPrinter::MakeDevModeFileName(const std::string& strPrinterName) const
{
    return Traced("clsVLPrinter.MakeDevModeFileName", [&] {
        const size_t first = strPrinterName.find_first_not_of(' ');
        if (first == std::string::npos)
            return std::string();
        const size_t last = strPrinterName.find_last_not_of(' ');
        // One character of the name, not one byte, gives one character of the file name.
        std::string safe;
        for (const QChar c : QString::fromStdString(strPrinterName.substr(first, last - first + 1))) {
            const char16_t u = c.unicode();
            if (u < 128 && std::isalnum(static_cast<unsigned char>(u)))
                safe += static_cast<char>(u);
            else if (u == ' ')
                safe += '_';
            else if (u < 128 && std::string_view("/\\;:*.").find(static_cast<char>(u)) != std::string_view::npos)
                safe += 'z';
            else
                safe += 'v';
        }
        return "VLP_" + safe + ".dat";
    });
}

void clsVLPrinter::CheckFont(clsVLFont&)
{
    Traced("clsVLPrinter.CheckFont", [] {});
}

void clsVLPrinter::DefaultSettings()
{
    SetPortrait();
    StoreGeometry();
}

double clsVLPrinter::TextHeightTwips(const std::string& text, const clsVLFont& font)
{
    measure_->selectFont(gdi::Font::fromLogFont(LogFontAt(font, kDpi)));
    return measure_->getTextExtent(text).cy / double(kDpi) * kTwipsPerInch;
}

double clsVLPrinter::TextWidthTwips(const std::string& text, const clsVLFont& font)
{
    measure_->selectFont(gdi::Font::fromLogFont(LogFontAt(font, kDpi)));
    return measure_->getTextExtent(text).cx / double(kDpi) * kTwipsPerInch;
}

gdi::DeviceContext& clsVLPrinter::DC()
{
    // Like a printer's, the context covers the printable area; made when first asked for.
    if (!dc_) {
        const double across = (portrait_ ? kPaperWidth : kPaperHeight) - 2 * kMargin;
        const double down = (portrait_ ? kPaperHeight : kPaperWidth) - 2 * kMargin;
        dc_ = gdi::DeviceContext::createMemory(int32_t(across * kDpi), int32_t(down * kDpi));
        dc_->setResolution(kDpi, kDpi);
    }
    return *dc_;
}

int32_t clsVLPrinter::SetCopies(int32_t lngCopies)
{
    copies_ = lngCopies;
    return lngCopies;
}
