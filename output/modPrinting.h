#pragma once
// The print job's two status lines and the message they make in the progress window.

#include <string>

// Which page is printed, and what of it is being drawn.
extern std::string gPrintLine1;
extern std::string gPrintLine2;
// The text last sent to the progress window.
extern std::string gPrintMessage;

// Sends line 1, CR LF, line 2, CR LF to the progress window.
void UpdateProgressMessage();
// Line 2 becomes the text; the progress window shows it at once.
void SetProgressLine(const std::string& text);
