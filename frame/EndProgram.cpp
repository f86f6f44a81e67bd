/*
 * Runs the registered steps once, closes the database and ends the process; a step that itself
 * calls EndProgram finds gShuttingDown set and exits immediately.
 */
#include "frame/EndProgram.h"

#include <exception>
#include <vector>

#include "frame/FrameServices.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"

bool gShuttingDown = false;

namespace {

std::vector<std::function<void()>>& ShutdownSteps()
{
    static std::vector<std::function<void()>> steps;
    return steps;
}

int ExitCode()
{
    return gFatalErrorActive ? 1 : 0;
}

} // namespace

void AddShutdownStep(std::function<void()> step)
{
    ShutdownSteps().push_back(std::move(step));
}

void ClearShutdownSteps()
{
    ShutdownSteps().clear();
}

void EndProgram()
{
    if (gShuttingDown)
        EndProcessAtOnce(ExitCode());
    gShuttingDown = true;
    try {
        // The loop walks the live vector, so a step must not add or clear steps.
        for (const auto& step : ShutdownSteps())
            step();
        if (gDatabaseInitialized) {
            if (GetFrameServices().closeAlbumDatabase) {
                GetFrameServices().closeAlbumDatabase();
            } else {
                gDatabase.close();
                gDatabaseInitialized = false;
            }
        }
    } catch (const std::exception&) {
        // A step that throws also skips the remaining steps and the database close.
        EndProcessAtOnce(ExitCode());
    }
    EndProcessAtOnce(ExitCode());
}

void RegisterEndProgram()
{
    GetFrameServices().endProgram = [] { EndProgram(); };
}
