#pragma once
// The print job: a range of pages of the current album, a number of times, under the
// progress window with its Cancel button. Every page is a print document of its own; copies
// repeat the whole range, so they come out collated. The status lines it keeps are those of
// output/modPrinting.h.

#include <cstdint>
#include <string>
#include <vector>

// Prints pages firstPage..lastPage (ordinals of the current album) copies times. Stops at
// Cancel, and with a warning when a page cannot be printed; the progress window is closed
// in every case. A printer that writes files (the PDF printer) then names the folder and the
// files in one message above the picture window; a print queue says nothing.
void DoPrint(int32_t firstPage, int32_t lastPage, int32_t copies);
// Prints one page of the current album; a page that cannot be printed is told to the user
// and stops the job (the cancel flag is set).
void PrintPage(int32_t pageNumber);

// The message for the files a job wrote: "Saved 2 pages as PDF files in ~/Documents:
// VLPage 1.pdf, VLPage 2.pdf" (the folder of the first file); empty for none.
std::string SavedFilesMessage(const std::vector<std::string>& files);
// A folder as the user reads it: the home folder and what lies below it start with "~".
std::string FolderAsShown(const std::string& folder);
