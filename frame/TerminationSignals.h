#pragma once
// The desktop's request to end (SIGTERM at logout, SIGHUP when the session goes, SIGINT from a
// terminal) runs the program's orderly end, so the album database is closed and folded back
// into one file, instead of killing the process.

// Routes SIGTERM, SIGHUP and SIGINT to the registered orderly end (EndProgram), which runs
// from the event loop: the signal handler only writes a byte to a pipe that the loop watches.
// Needs the application object; a second call does nothing.
void EndProgramOnTerminationSignals();
