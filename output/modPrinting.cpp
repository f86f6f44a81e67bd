#include "output/modPrinting.h"

#include "output/WindowServices.h"

std::string gPrintLine1;
std::string gPrintLine2;
std::string gPrintMessage;

void UpdateProgressMessage()
{
    gPrintMessage = gPrintLine1 + "\r\n" + gPrintLine2 + "\r\n";
    GetWindowServices().progress.setMessage(gPrintMessage);
}

void SetProgressLine(const std::string& text)
{
    gPrintLine2 = text;
    UpdateProgressMessage();
}
