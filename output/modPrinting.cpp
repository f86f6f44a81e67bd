/*
 * Chooses the printer the program works with and feeds the progress window its two-line status.
 * InitPrinter fills gPrinterList and makes one installed printer current; ReadyAnyPrinter then
 * tries the current one, marks each failure in that list and moves on until one is ready or none
 * is left. The list has to be filled first, because the retry finds its next candidate only there.
 * Settings are reached through callbacks that may be unset.
 */
#include "output/modPrinting.h"

#include <algorithm>

#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "output/WindowServices.h"
#include "output/clsPrinterInfo.h"
#include "output/clsVLPrinter.h"
#include "platform/print/VLPrint.h"

std::string gPrintLine1;
std::string gPrintLine2;
std::string gPrintMessage;

void UpdateProgressMessage()
{
    gPrintMessage = gPrintLine1 + "\r\n" + gPrintLine2 + "\r\n";
    GetProgressWindow().setMessage(gPrintMessage);
}

void SetProgressLine(const std::string& text)
{
    gPrintLine2 = text;
    UpdateProgressMessage();
}

int32_t gPrinterCount = 0;
std::vector<PrinterEntry> gPrinterList;

PrinterSettingsAccess& GetPrinterSettingsAccess()
{
    static PrinterSettingsAccess access;
    return access;
}

bool PrinterSettingsKept()
{
    const auto& kept = GetPrinterSettingsAccess().savePrnSettings;
    // With no callback registered the answer is true.
    return !kept || kept();
}

namespace {

bool IsInstalled(const std::vector<vlprint::InstalledPrinter>& list, const std::string& deviceName)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const vlprint::InstalledPrinter& p) { return p.deviceName == deviceName; });
}

}  // namespace

void InitPrinter()
{
    Traced("modPrinting.InitPrinter", [] {
        const std::vector<vlprint::InstalledPrinter> installed = vlprint::InstalledPrinters();
        gPrinterCount = int32_t(installed.size());
        // A repeated call starts afresh: printers marked as failed earlier come back with Status
        // 1.
        gPrinterList.clear();
        for (const vlprint::InstalledPrinter& p : installed)
            gPrinterList.push_back(PrinterEntry{p.deviceName, 1});

        const PrinterSettingsAccess& access = GetPrinterSettingsAccess();
        const std::string stored = access.printerName ? access.printerName() : std::string();
        const std::string systemDefault = vlprint::SystemDefaultPrinterName();
        // A stored name that is no longer installed falls through. With B and C installed, "A"
        // stored and C the system default, C becomes current. With nothing installed the current
        // printer is left alone.
        if (IsInstalled(installed, stored))
            vlprint::SetCurrentSystemPrinter(stored);
        else if (IsInstalled(installed, systemDefault))
            vlprint::SetCurrentSystemPrinter(systemDefault);
        else if (!installed.empty())
            vlprint::SetCurrentSystemPrinter(installed.front().deviceName);
        // The name is read back from the library, so what is stored is the printer that is really
        // current.
        if (access.setPrinterName)
            access.setPrinterName(vlprint::CurrentSystemPrinter().deviceName);
    });
}

void ReadyAnyPrinter()
{
    gPrinterInfo = std::make_shared<clsPrinterInfo>();
    for (;;) {
        // The previous printer object lets its printer go before the next one is readied.
        gVLPrinter.reset();
        gVLPrinter = std::make_shared<clsVLPrinter>();
        const vlprint::InstalledPrinter current = vlprint::CurrentSystemPrinter();
        if (gVLPrinter->ReadyPrinter(nullptr, current.deviceName, current.driverName))
            return;
        // Marking has to come before picking: SelectNextPrinter takes the first entry not marked,
        // so an unmarked failure could be picked again and the loop would go on trying it.
        MarkPrinterFailed();
        if (!SelectNextPrinter())
            break;
    }
    ShowMessageBox("Velmora Error Message",
                   "None of the " + std::to_string(gPrinterCount) +
                       " printers installed on your system have the capabilities required by this program. "
                       "The program must terminate now.");
    if (const auto& end = GetFrameServices().endProgram)
        end();
    // The endProgram hook may be unset or may return, so the process is ended here as well;
    // callers rely on a ready printer once this function returns.
    EndProcessAtOnce(1);
}

void MarkPrinterFailed()
{
    const std::string current = vlprint::CurrentSystemPrinter().deviceName;
    for (PrinterEntry& entry : gPrinterList)
        if (entry.DeviceName == current)
            entry.Status = 2;
}

bool SelectNextPrinter()
{
    const auto next = std::find_if(gPrinterList.begin(), gPrinterList.end(),
                                   [](const PrinterEntry& e) { return e.Status != 2; });
    if (next == gPrinterList.end() || next->DeviceName.empty())
        return false;
    return vlprint::SetCurrentSystemPrinter(next->DeviceName);
}

void InitLogFont(gdi::LogFont& lf)
{
    // Height, weight, italic and face name are not touched here; the caller fills them, as
    // VLFontToLogFont does.
    lf.charSet = 1;
    lf.outPrecision = 0;
    lf.clipPrecision = 0;
    lf.quality = 0;
    lf.pitchAndFamily = 0;
    lf.escapement = 0;
    lf.orientation = 0;
    lf.underline = 0;
    lf.strikeOut = 0;
}
