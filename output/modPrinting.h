#pragma once
// The print job's status lines, and the choice of the current system printer: the installed
// printers, the fallback when one cannot be readied, the end when none can.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/DeviceContext.h"

// Which page is printed, and what of it is being drawn.
extern std::string gPrintLine1;
extern std::string gPrintLine2;
// The text last sent to the progress window.
extern std::string gPrintMessage;

// Sends line 1, CR LF, line 2, CR LF to the progress window.
void UpdateProgressMessage();
// Line 2 becomes the text; the progress window shows it at once.
void SetProgressLine(const std::string& text);

// --- printer choice ---

// One installed printer as the choice knows it: its device name, and whether it failed to
// be readied (Status 2) or not (1).
struct PrinterEntry {
    std::string DeviceName;
    int32_t Status = 1;
};
extern int32_t gPrinterCount;
extern std::vector<PrinterEntry> gPrinterList;

// The settings the printer choice and the printer object use, registered by the settings
// object above this layer. Unset: no stored printer name, nothing stored, settings files kept.
struct PrinterSettingsAccess {
    std::function<std::string()> printerName;
    std::function<void(const std::string&)> setPrinterName;
    std::function<bool()> savePrnSettings;
};
PrinterSettingsAccess& GetPrinterSettingsAccess();
// Whether printer settings are kept in files (SavePrnSettings).
bool PrinterSettingsKept();

// Start-up: the installed printers, and the current system printer chosen from the stored
// name, else the system default, else the first; its name is stored.
void InitPrinter();
// Readies the current system printer, else each printer not yet failed in turn; when none
// can be readied, says so and ends the program in order.
void ReadyAnyPrinter();
// Marks every entry of the current system printer's name as failed.
void MarkPrinterFailed();
// Makes the first printer not failed the current one; false when there is none.
bool SelectNextPrinter();
// The defaults of a font record: character set 1, everything else 0 but what the caller fills.
void InitLogFont(gdi::LogFont& lf);
