#pragma once
// The system's font configuration (fontconfig's files and caches) is read the first time any
// text is measured, which at start-up is the splash's first line. Begun here on a worker while
// the application is being made, it is ready by then; the first text waits only for what is
// left of it.

// Starts reading it, once; later calls do nothing. The reading is awaited when the program
// ends.
void BeginReadingFontConfiguration();
