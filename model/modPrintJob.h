#pragma once
// The print job: a range of pages of the current album, a number of times, under the
// progress window with its Cancel button. Every page is a print document of its own; copies
// repeat the whole range, so they come out collated. The status lines it keeps are those of
// output/modPrinting.h.

#include <cstdint>

// Prints pages firstPage..lastPage (ordinals of the current album) copies times. Stops at
// Cancel, and with a warning when a page cannot be printed; the progress window is closed
// in every case.
void DoPrint(int32_t firstPage, int32_t lastPage, int32_t copies);
// Prints one page of the current album; a page that cannot be printed is told to the user
// and stops the job (the cancel flag is set).
void PrintPage(int32_t pageNumber);
