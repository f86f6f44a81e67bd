#include "frame/modError.h"

#include <cstdio>
#include <cstdlib>

#include "frame/modCallStack.h"

bool gFatalErrorActive = false;

// Least working version until the full report lands: the error and the stack to standard error.
void ErrorHandler(int32_t number, const std::string& description, const std::string& source)
{
    FatalError("Error Number: " + std::to_string(number) + "\r\nDescription: " + description +
               "\r\nSource: " + source + "\r\n" + DumpCallStack());
}

void FatalError(const std::string& report)
{
    WriteErrorLog(report);
    gFatalErrorActive = true;
    std::_Exit(1);
}

void WriteErrorLog(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fputs("\n", stderr);
}
