#pragma once
// The window a program shows after its start, until its own windows take that place.

// Shows a plain window titled with the program's name and runs the event loop until it closes.
void RunProgramWindow();
