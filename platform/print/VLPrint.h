#pragma once
// The printing library. It readies one printer at a time with the settings the program keeps
// in a file per printer, hands out that printer's device context, shows the printer's setup
// dialog and switches the orientation. Printers are the print system's queues (listed by
// CUPS, printed to through Qt Print Support) and the PDF printer, which is always there: it
// writes every document as "<document name>.pdf" into a folder chosen in its own setup dialog
// (the user's documents folder until one is chosen), never over an existing file.
//
// Results follow the library's contract: 0 where readying failed, 2 for a setup dialog left
// unchanged. The device context is a gdi::DeviceContext that measures text and answers
// GetDeviceCaps at once, and paints only between StartDoc and EndDoc, with its origin at the
// printable area's top-left corner.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "platform/gdi/DeviceContext.h"

class QWidget;

namespace vlprint {

// The PDF printer's device name. It holds a space, which no print queue's name can.
inline constexpr const char* kPdfPrinterName = "PDF File";
inline constexpr const char* kPdfDriverName = "PDF Writer";
inline constexpr int32_t kPdfResolution = 600;

// One installed printer: device name (the queue's name) and driver name (make and model).
struct InstalledPrinter {
    std::string deviceName;
    std::string driverName;
    friend bool operator==(const InstalledPrinter&, const InstalledPrinter&) = default;
};

// Asks the print system for its queues on a worker, so that the answer waits for the first
// question (the printer list readied at start-up) instead of the other way round.
void BeginAskingPrintSystem();
// Whether any printer is installed, answered without a question to the print system: the PDF
// printer always is (with test printers, whether any was given).
bool PrinterInstalled();
// The installed printers in the print system's order, the PDF printer last.
std::vector<InstalledPrinter> InstalledPrinters();
// The print system's default printer when it is installed, else the PDF printer.
std::string SystemDefaultPrinterName();

// The program-wide current system printer: the system default until the program chooses
// another; the first installed printer where the default is not in the list.
InstalledPrinter CurrentSystemPrinter();
// Makes the installed printer of that device name (exact case) current; false when there is none.
bool SetCurrentSystemPrinter(const std::string& deviceName);

// A printer of the test list, on Letter paper. A usable one prints like the PDF printer (a
// PDF file a document) at its own resolution (0: a driver that reports none), or, drawing on images, keeps each document's page as an
// image; one that is not usable cannot be readied, like a queue that went away.
struct TestPrinter {
    std::string deviceName;
    std::string driverName = "Test Printer";
    int32_t dpi = 600;
    bool usable = true;
    // The context is an image of the printable area: readable, and drawn on at once, also
    // outside a document (as a memory context would be).
    bool drawsOnImages = false;
};
// Replaces the installed printers by this list (the PDF printer included only when it is
// named in it) and the system default by defaultName; the current printer is chosen anew.
void UseTestPrinters(std::vector<TestPrinter> printers, std::string defaultName);
// Back to the print system's printers.
void UseSystemPrinters();

// A page a test printer that draws on images completed: its document's name and picture.
struct PrintedPage {
    std::string docName;
    QImage image;
};
// The pages completed since the test list was set, in order.
const std::vector<PrintedPage>& PrintedPages();

// --- the library's calls ---

// Readies the installed printer of that device name with the settings in settingsPath
// (when not empty and the file exists). 0: not readied (no such printer, an unusable
// settings file); 1: ready. The owner window parents the setup dialog.
int32_t VLReadyPrinter(QWidget* owner, const std::string& deviceName, const std::string& driverName,
                       const std::string& settingsPath);
// The readied printer's device context; null before a printer is readied.
gdi::DeviceContext* VLPrinterDC();
// The printer's setup dialog, application-modal: 2 when left without a change; else 1 and
// the device context follows the new settings, which are written to the settings file.
int32_t VLSetupDialog();
// Lets the readied printer go (nothing when none is ready).
int32_t VLReleasePrinter();
int32_t VLSetPortrait();
int32_t VLSetLandscape();
// The printer's own default settings back in force (and in the settings file).
int32_t VLDefaultSettings();
// Why the settings file could not be written by the last setup dialog or return to the defaults
// ("Can't write <path>: the disk is full."); empty when it was written. The settings stay in
// force for this run either way.
std::string VLSettingsFailure();
int32_t VLGetCopies();
int32_t VLSetCopies(int32_t copies);

// --- document calls on the printer's device context ---

struct DocInfo {
    int32_t cbSize = 12;
    std::string docName;
};
// Each answers a value > 0 on success and 0 on failure, and fails on any context other
// than the readied printer's. StartDoc answers a job number.
int32_t StartDoc(gdi::DeviceContext* dc, const DocInfo& info);
int32_t StartPage(gdi::DeviceContext* dc);
int32_t EndPage(gdi::DeviceContext* dc);
// Ends the document; 0 when it could not be completed (a PDF that could not be written in
// full), and then no part of it is left behind.
int32_t EndDoc(gdi::DeviceContext* dc);
// Drops the open document: nothing of it is printed or left behind.
int32_t AbortDoc(gdi::DeviceContext* dc);

// Where the readied printer writes its documents: the PDF folder of the PDF printer (and of
// usable test printers); empty for a print queue.
std::string OutputFolder();
// The file the last document of the readied printer went to; empty for a print queue.
std::string LastDocumentPath();

} // namespace vlprint
