#pragma once
// The central error handler: every unexpected error of a traced procedure ends here,
// is written with the trace stack to the error log, shown, and the program ends in order.

#include <cstdint>
#include <string>

extern bool gFatalErrorActive;

[[noreturn]] void ErrorHandler(int32_t number, const std::string& description, const std::string& source);
[[noreturn]] void FatalError(const std::string& report);
void WriteErrorLog(const std::string& text);
