#pragma once
// The picture window's page-level commands: one caption or a column of five, new pages
// inserted at an ordinal, deleting the screen page or every blank page, and locking or
// unlocking the screen page. They work on the current album and the screen page, bracket
// longer work with the progress window and hand page switches to SetPagePlus on the picture
// window they are handed.

#include <cstdint>
#include <string>

class PictureWindowInterface;

// A caption of the text on top of the screen page at canvas pixel x, y (not redrawn, not
// selected: the callers do that).
void AddCaption(PictureWindowInterface& window, const std::string& text, int32_t x, int32_t y);
// "New Caption 1" .. "New Caption 5" stacked down from x, y, wrapping to a new column 10
// pixels to the right at the layout's caption top.
void Add5Captions(PictureWindowInterface& window, int32_t x, int32_t y);
// count new pages, each inserted at the ordinal; the new page is shown when the setting says so.
void AddNewPages(PictureWindowInterface& window, int32_t ordinal, int32_t count);
// Deletes the screen page after the confirmation (never the only page) and shows the next
// one, or the one before when it was the last.
void DeleteCurrentPage(PictureWindowInterface& window);
// Deletes every page without elements, without a question; page 1 stays when all are blank.
void DeleteBlankPages(PictureWindowInterface& window);
// Sets or clears the screen page's lock, shows or hides the locked notice and tells the page
// panel (not while the window loads: loading says so).
void LockPage(PictureWindowInterface& window, bool loading = false);
void UnlockPage(PictureWindowInterface& window, bool loading = false);
// A click on the locked notice: asks whether to unlock.
void LockedNoticeClicked(PictureWindowInterface& window);
