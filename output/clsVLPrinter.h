#pragma once
// The printer object: the program's one way to the printing library. It readies a printer
// (once more without its settings file when the library cannot use that file), reads the
// printer's page geometry and hands it to gPrinterInfo in portrait form, opens and closes
// one print document per page, measures text and fonts on the printer and restores the
// printer's defaults. One lives in gVLPrinter; every printer tried gets a new one, and the
// old one lets its printer go when it is discarded.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/clsVLFont.h"

class QWidget;
namespace gdi {
class DeviceContext;
}

class clsVLPrinter {
public:
    clsVLPrinter();
    ~clsVLPrinter();
    clsVLPrinter(const clsVLPrinter&) = delete;
    clsVLPrinter& operator=(const clsVLPrinter&) = delete;

    // Readies the printer and stores its portrait geometry in gPrinterInfo.
    bool ReadyPrinter(QWidget* frmParent, const std::string& strPrinterDeviceNameIn,
                      const std::string& strPrinterDriverNameIn);
    // Opens a print document of one page in the orientation; true when the page is started.
    // A page that cannot start drops its document.
    bool AStartDoc(bool blnPortrait, const std::string& strTitle);
    // Ends the page and its document; false when either could not be completed (a file that
    // could not be written), and then nothing of the document is left.
    bool AEndDoc();
    // The files the documents ended since the last call went to, in order (a printer that
    // writes files: the PDF printer); empty for a print queue.
    std::vector<std::string> TakeWrittenFiles();
    // The setup dialog's result: 2 when nothing changed.
    int32_t ShowPrinterDialog();
    // "VLP_" + the device name made safe for a file name + ".dat"; "" for a blank name.
    std::string MakeDevModeFileName(const std::string& strPrinterName) const;
    // Makes the font the one the printer realises for it: the face it substitutes, the size
    // of its characters where that differs from the size asked for by a printer pixel or more.
    void CheckFont(clsVLFont& font);
    void DefaultSettings();
    double TextHeightTwips(const std::string& text, const clsVLFont& font);
    double TextWidthTwips(const std::string& text, const clsVLFont& font);
    // TextWidthTwips of the first k characters of the text, k = 0..n, with one font.
    std::vector<double> PrefixWidthsTwips(const std::string& text, const clsVLFont& font);
    // Changes whenever the measurements above may change (another printer object, its
    // geometry read again), never coming back to an earlier value: a measurement kept under
    // one stamp holds while the stamp is the same.
    uint64_t MeasureStamp() const { return measureStamp_; }
    // The printer's device context, in the orientation last set, asked of the library afresh.
    gdi::DeviceContext& DC();
    int32_t GetCopies();
    int32_t SetCopies(int32_t lngCopies);

    const std::string& DeviceName() const { return deviceName_; }

private:
    void SetPortrait();
    void SetLandscape();
    void GetSizeValues();
    void StorePrinterInfo() const;
    // A box naming the settings file and why it could not be written, when it could not.
    void TellSettingsFailure() const;
    [[noreturn]] void RaiseAPIError(int32_t number, const std::string& procedure, const std::string& call) const;

    std::string deviceName_;
    std::string driverName_;
    // Inches, as the printer last reported them in the orientation last set.
    double paperWidth_ = 0, paperHeight_ = 0, printWidth_ = 0, printHeight_ = 0;
    double leftMargin_ = 0, topMargin_ = 0;
    double pixPerInchX_ = 1.0, pixPerInchY_ = 1.0;
    std::string docName_;
    std::vector<std::string> writtenFiles_;
    bool ready_ = false;
    uint64_t measureStamp_ = 0;
};

// The current printer; made anew for every printer readied.
extern std::shared_ptr<clsVLPrinter> gVLPrinter;
