#pragma once
// The one orderly end of the program: the close buttons and every fatal path after the
// start-up checks come here.

#include <functional>

// Set by the first call of EndProgram; a second call ends the process at once.
extern bool gShuttingDown;

// Adds a step to the orderly end; steps run in the order they were added (release the
// printer, unload the windows, free the shared graphics), and then the album database is
// closed when it was set up.
void AddShutdownStep(std::function<void()> step);
void ClearShutdownSteps();

// Runs the shut-down steps and ends the process: exit code 1 after a fatal error, else 0.
// Any error during the steps, and any second call, ends the process at once.
[[noreturn]] void EndProgram();

// Makes EndProgram the frame's orderly end.
void RegisterEndProgram();
