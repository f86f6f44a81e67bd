/*
 * Drives the printing library: it readies a printer, reads its page geometry, brackets a printed
 * page with document calls and measures text on the printer's device context. The context is
 * fetched from the library again for each operation, while resolution and sizes are cached here by
 * GetSizeValues. A change of orientation or settings therefore runs through SetPortrait or
 * SetLandscape, and geometry goes to gPrinterInfo only straight after SetPortrait. AStartDoc and
 * AEndDoc form a pair, and the paths of finished files collect until TakeWrittenFiles empties the
 * list.
 */
#include "output/clsVLPrinter.h"

#include <QString>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>

#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "output/clsPrinterInfo.h"
#include "output/modPrinting.h"
#include "output/modUtilities.h"
#include "platform/VLError.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/print/VLPrint.h"

std::shared_ptr<clsVLPrinter> gVLPrinter = std::make_shared<clsVLPrinter>();

namespace {

constexpr double kTwipsPerInch = 1440.0;

// Characters copied into a settings file name as they are (IsGoodChar), and those that
// become "z" (IsGoodCharz).
bool IsGoodChar(char16_t c)
{
    // The range test comes first so that isalnum gets a value it is defined for; a letter such as
    // é fails it.
    return c < 128 && std::isalnum(static_cast<unsigned char>(c));
}

bool IsGoodCharz(char16_t c)
{
    return c < 128 && std::string_view("/\\;:*.").find(static_cast<char>(c)) != std::string_view::npos;
}

void RemoveSettingsFile(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

gdi::DeviceContext* LibraryDC()
{
    return vlprint::VLPrinterDC();
}

uint64_t NextMeasureStamp()
{
    // One counter serves all printer objects, so a new printer cannot repeat a stamp under which
    // an old one's measurements were kept.
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

clsVLPrinter::clsVLPrinter() : measureStamp_(NextMeasureStamp()) {}

clsVLPrinter::~clsVLPrinter()
{
    vlprint::VLReleasePrinter();
}

bool clsVLPrinter::ReadyPrinter(QWidget* frmParent, const std::string& strPrinterDeviceNameIn,
                                const std::string& strPrinterDriverNameIn)
{
    return Traced("clsVLPrinter.ReadyPrinter", [&] {
        deviceName_ = strPrinterDeviceNameIn;
        driverName_ = strPrinterDriverNameIn;
        // A name that makes no file name has no settings file: the program folder itself is
        // never handed over or deleted.
        const std::string fileName = MakeDevModeFileName(deviceName_);
        std::string path = fileName.empty() ? std::string() : ProgramFolder() + "/" + fileName;
        // With settings not kept, a file left under this name is deleted and the library gets an
        // empty path.
        if (!path.empty() && !PrinterSettingsKept()) {
            RemoveSettingsFile(path);
            path.clear();
        }
        int32_t result = vlprint::VLReadyPrinter(frmParent, deviceName_, driverName_, path);
        // The second try is made only if a settings file was there that may have caused the
        // failure; it runs once, after that file is removed.
        if (result == 0 && !path.empty() && FileExists(path)) {
            RemoveSettingsFile(path);
            result = vlprint::VLReadyPrinter(frmParent, deviceName_, driverName_, path);
        }
        if (result == 0)
            return false;
        // Portrait must be set before storing, since gPrinterInfo derives landscape by swapping
        // portrait values.
        SetPortrait();
        StorePrinterInfo();
        return true;
    });
}

void clsVLPrinter::StorePrinterInfo() const
{
    gPrinterInfo->StorePrinterInfo(paperWidth_, paperHeight_, printWidth_, printHeight_, leftMargin_, topMargin_,
                                   pixPerInchX_, pixPerInchY_);
}

void clsVLPrinter::SetPortrait()
{
    vlprint::VLSetPortrait();
    GetSizeValues();
}

void clsVLPrinter::SetLandscape()
{
    vlprint::VLSetLandscape();
    GetSizeValues();
}

void clsVLPrinter::GetSizeValues()
{
    // The stamp changes before the check below, so kept measurements lapse even when there is no
    // device context and the old sizes stay.
    measureStamp_ = NextMeasureStamp();
    gdi::DeviceContext* dc = LibraryDC();
    if (!dc)
        return;
    pixPerInchX_ = dc->getDeviceCaps(gdi::LOGPIXELSX);
    pixPerInchY_ = dc->getDeviceCaps(gdi::LOGPIXELSY);
    // The resolutions are divisors from here on, so they are held at 1 or more.
    if (pixPerInchX_ < 1)
        pixPerInchX_ = 1.0;
    if (pixPerInchY_ < 1)
        pixPerInchY_ = 1.0;
    // Device pixels over pixels per inch give inches: 6600 pixels at 600 per inch are 11.
    paperHeight_ = dc->getDeviceCaps(gdi::PHYSICALHEIGHT) / pixPerInchY_;
    paperWidth_ = dc->getDeviceCaps(gdi::PHYSICALWIDTH) / pixPerInchX_;
    printHeight_ = dc->getDeviceCaps(gdi::VERTRES) / pixPerInchY_;
    printWidth_ = dc->getDeviceCaps(gdi::HORZRES) / pixPerInchX_;
    topMargin_ = dc->getDeviceCaps(gdi::PHYSICALOFFSETY) / pixPerInchY_;
    leftMargin_ = dc->getDeviceCaps(gdi::PHYSICALOFFSETX) / pixPerInchX_;
}

bool clsVLPrinter::AStartDoc(bool blnPortrait, const std::string& strTitle)
{
    return Traced("clsVLPrinter.AStartDoc", [&] {
        docName_ = strTitle;
        if (blnPortrait)
            SetPortrait();
        else
            SetLandscape();
        gdi::DeviceContext* dc = LibraryDC();
        if (vlprint::StartDoc(dc, vlprint::DocInfo{12, docName_}) <= 0)
            return false;
        if (vlprint::StartPage(dc) > 0)
            return true;
        // No page, no document: nothing half-made reaches the printer or the folder.
        vlprint::AbortDoc(dc);
        return false;
    });
}

bool clsVLPrinter::AEndDoc()
{
    return Traced("clsVLPrinter.AEndDoc", [&] {
        gdi::DeviceContext* dc = LibraryDC();
        // A page that cannot be ended drops the whole document, and EndDoc is not called after the
        // abort.
        if (vlprint::EndPage(dc) <= 0) {
            vlprint::AbortDoc(dc);
            return false;
        }
        if (vlprint::EndDoc(dc) <= 0)
            return false;
        if (std::string file = vlprint::LastDocumentPath(); !file.empty())
            writtenFiles_.push_back(std::move(file));
        return true;
    });
}

std::vector<std::string> clsVLPrinter::TakeWrittenFiles()
{
    return std::exchange(writtenFiles_, {});
}

int32_t clsVLPrinter::ShowPrinterDialog()
{
    return Traced("clsVLPrinter.ShowPrinterDialog", [&] {
        // The dialog is application-modal: the other windows take no input while it is up.
        const int32_t result = vlprint::VLSetupDialog();
        // A result of 2 means nothing changed, so the geometry and the stamp stay as they are.
        if (result != 2) {
            TellSettingsFailure();
            SetPortrait();
            StorePrinterInfo();
        }
        return result;
    });
}

std::string clsVLPrinter::MakeDevModeFileName(const std::string& strPrinterName) const
{
    return Traced("clsVLPrinter.MakeDevModeFileName", [&] {
        // Spaces at both ends are dropped, and a name of spaces alone gives an empty result, which
        // ReadyPrinter takes as no settings file.
        const size_t first = strPrinterName.find_first_not_of(' ');
        if (first == std::string::npos)
            return std::string();
        const size_t last = strPrinterName.find_last_not_of(' ');
        // One character of the name, not one byte, gives one character of the file name.
        std::string safe;
        // "Room A/4" becomes "VLP_Room_Az4.dat"; a hyphen or an accented letter becomes v.
        for (const QChar c : QString::fromStdString(strPrinterName.substr(first, last - first + 1))) {
            const char16_t u = c.unicode();
            if (IsGoodChar(u))
                safe += static_cast<char>(u);
            else if (u == ' ')
                safe += '_';
            else if (IsGoodCharz(u))
                safe += 'z';
            else
                safe += 'v';
        }
        return "VLP_" + safe + ".dat";
    });
}

void clsVLPrinter::TellSettingsFailure() const
{
    if (const std::string why = vlprint::VLSettingsFailure(); !why.empty())
        ShowMessageBox("", why + "\r\nThe settings are used until " + gThisProgramName + " ends.");
}

void clsVLPrinter::RaiseAPIError(int32_t number, const std::string& procedure, const std::string& call) const
{
    RaiseError(number, "API Error: " + call, "clsVLPrinter " + procedure);
}

void clsVLPrinter::CheckFont(clsVLFont& font)
{
    Traced("clsVLPrinter.CheckFont", [&] {
        gdi::DeviceContext* dc = LibraryDC();
        if (!dc)
            RaiseAPIError(12, "CheckFont", "SelectObject");
        const gdi::LogFont lf = VLFontToLogFont(font, pixPerInchY_);
        // In MM_TEXT one logical unit is one device pixel, so the metrics below come in printer
        // pixels.
        const int32_t oldMode = dc->setMapMode(gdi::MM_TEXT);
        const gdi::Font oldFont = dc->selectFont(gdi::Font::fromLogFont(lf));
        const std::string face = dc->getTextFace();
        const gdi::TextMetrics tm = dc->getTextMetrics();
        // Font and mapping mode are put back before the checks, because these can raise an error
        // and leave the function.
        dc->selectFont(oldFont);
        dc->setMapMode(oldMode);
        if (face.empty())
            RaiseAPIError(24, "CheckFont", "GetTextFace");
        if (tm.height <= 0)
            RaiseAPIError(25, "CheckFont", "GetTextMetrics");
        font.Name(face.substr(0, 79));
        // Characters are whole printer pixels high: a size the printer realises within one pixel
        // of the size asked for is the size asked for (28 pt stays 28, not 27.96).
        const double realised = (tm.height - tm.internalLeading) / pixPerInchY_ * 72.0;
        // At 600 pixels per inch one pixel is 0.12 pt. Characters 233 pixels high come to 27.96
        // pt, only 0.04 from 28, so 28 stays; 240 pixels come to 28.8 and replace it.
        if (std::abs(realised - font.Size()) >= 72.0 / pixPerInchY_)
            font.Size(realised);
    });
}

void clsVLPrinter::DefaultSettings()
{
    if (vlprint::VLDefaultSettings() == 1)
        TellSettingsFailure();
    SetPortrait();
    StorePrinterInfo();
}

double clsVLPrinter::TextHeightTwips(const std::string& text, const clsVLFont& font)
{
    // A height of 100 pixels at 600 per inch is 240 twips.
    return APIStrSize(DC(), VLFontToLogFont(font, pixPerInchY_), text).cy / pixPerInchY_ * kTwipsPerInch;
}

double clsVLPrinter::TextWidthTwips(const std::string& text, const clsVLFont& font)
{
    // The font is built with the vertical resolution, which sets its height, while the width is
    // converted with the horizontal one.
    return APIStrSize(DC(), VLFontToLogFont(font, pixPerInchY_), text).cx / pixPerInchX_ * kTwipsPerInch;
}

std::vector<double> clsVLPrinter::PrefixWidthsTwips(const std::string& text, const clsVLFont& font)
{
    std::vector<double> twips;
    // Each width is converted from its own pixel count without rounding, so conversion errors do
    // not add up along the text.
    for (const int32_t pixels : APIStrPrefixWidths(DC(), VLFontToLogFont(font, pixPerInchY_), text))
        twips.push_back(pixels / pixPerInchX_ * kTwipsPerInch);
    return twips;
}

gdi::DeviceContext& clsVLPrinter::DC()
{
    gdi::DeviceContext* dc = LibraryDC();
    if (!dc)
        RaiseError(-1, "No printer is ready.", "clsVLPrinter.DC");
    return *dc;
}

int32_t clsVLPrinter::GetCopies()
{
    return vlprint::VLGetCopies();
}

int32_t clsVLPrinter::SetCopies(int32_t lngCopies)
{
    return vlprint::VLSetCopies(lngCopies);
}
