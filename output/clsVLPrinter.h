#pragma once
// The printer object: the program's one way to the printer. This is the test printer that
// stands until the printing layer is built: a Letter sheet (8.5 x 11 inches) at 600 pixels
// per inch with quarter-inch margins all round, whose device context is an image. Text is
// measured on it as a printer would measure it; fonts are taken as they are.

#include <cstdint>
#include <memory>
#include <string>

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
    bool AStartDoc(bool blnPortrait, const std::string& strTitle);
    void AEndDoc();
    // The setup dialog's result: 2 when nothing changed.
    int32_t ShowPrinterDialog();
    // "VLP_" + the device name made safe for a file name + ".dat"; "" for a blank name.
    std::string MakeDevModeFileName(const std::string& strPrinterName) const;
    // Makes the font the one the printer realises for it.
    void CheckFont(clsVLFont& font);
    void DefaultSettings();
    double TextHeightTwips(const std::string& text, const clsVLFont& font);
    double TextWidthTwips(const std::string& text, const clsVLFont& font);
    // The printer's device context, in the orientation last set.
    gdi::DeviceContext& DC();
    int32_t GetCopies() const { return copies_; }
    int32_t SetCopies(int32_t lngCopies);

    const std::string& DeviceName() const { return deviceName_; }
    // The last document opened (for tests): its name and orientation, and how many.
    const std::string& LastDocumentName() const { return lastDocument_; }
    int32_t DocumentsStarted() const { return documentsStarted_; }

private:
    void SetPortrait();
    void SetLandscape();
    void StoreGeometry() const;

    std::string deviceName_;
    std::string driverName_;
    std::string lastDocument_;
    int32_t documentsStarted_ = 0;
    int32_t copies_ = 1;
    bool portrait_ = true;
    std::unique_ptr<gdi::DeviceContext> dc_;
    std::unique_ptr<gdi::DeviceContext> measure_;
};

// The current printer; made anew for every printer readied.
extern std::shared_ptr<clsVLPrinter> gVLPrinter;
