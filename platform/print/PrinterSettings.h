#pragma once
// What a printer settings file holds, and the file's form: a header line, then one
// "Key=Value" line for each of paper, orientation, resolution, margins, colour and (for
// printers that write files) the output folder. A file that is not exactly that is
// unusable as a whole.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QPrinter;

namespace vlprint {

struct PrinterSettings {
    std::string paper;               // page size key: "Letter", "A4", ...
    bool landscape = false;
    int32_t resolution = 0;          // dots per inch
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;   // inches
    bool colour = true;
    std::string outputFolder;        // empty for a print queue
    friend bool operator==(const PrinterSettings&, const PrinterSettings&) = default;
};

// The settings of a file, or none when the file cannot be read or is not a settings file.
std::optional<PrinterSettings> ReadPrinterSettings(const std::string& path);
// Writes the settings file whole, or leaves the one there as it was; false then, with why (when
// asked) naming the file and the cause ("Can't write <path>: the disk is full.").
bool WritePrinterSettings(const std::string& path, const PrinterSettings& settings, std::string* why = nullptr);

// The settings a printer has now (the output folder is the caller's).
PrinterSettings SettingsOf(const QPrinter& printer);
// Puts the settings in force; false when the printer refuses one of them (a paper or
// margins it cannot take), and then the printer is left as it was.
bool ApplySettings(QPrinter& printer, const PrinterSettings& settings);

// The papers the PDF printer offers, in the order its setup dialog lists them.
const std::vector<std::string>& PdfPaperKeys();
// The name a person knows a paper by ("A4", "Letter / ANSI A"); the key itself when unknown.
std::string PaperName(const std::string& key);
// The paper of the user's locale: Letter where inches are used, else A4.
std::string LocalePaper();

} // namespace vlprint
