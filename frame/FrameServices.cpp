/*
 * Holds the process-wide service registry, created on first use, and the immediate exit that
 * consults it.
 */
#include "frame/FrameServices.h"

#include "frame/modCommon.h"

#include <cstdio>
#include <cstdlib>

FrameServices& GetFrameServices()
{
    static FrameServices services;
    return services;
}

void EndProcessAtOnce(int exitCode)
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (auto& endAtOnce = GetFrameServices().endAtOnce)
        endAtOnce(exitCode);
    // Reached when endAtOnce is unset or returns; _Exit runs no destructors or atexit handlers,
    // hence the explicit flushes.
    std::_Exit(exitCode);
}

std::string FatalErrorMessageText()
{
    const std::string program = gThisProgramName.empty() ? std::string("Velmora") : gThisProgramName;
    return "Sorry about this, but a program error has been detected which requires that " + program +
           " be shut down.\r\n\r\n"
           "For help solving this problem, please click on the link below.";
}
