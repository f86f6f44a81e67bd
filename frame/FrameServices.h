#pragma once
// What the frame needs from the layers above it. The frame sits below the album model, the
// windows and the dialogs, so it cannot call them; instead they register their services
// here at start-up. Until a service is registered the frame uses the least sound
// behaviour named with each member.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The counts of the page on the canvas, as the error report prints them.
struct PageElementCounts {
    int32_t pageElementCount = 0;
    int32_t missingImageCount = 0;
    int32_t countCaptions = 0;
    int32_t countPictures = 0;
    int32_t countShapes = 0;
    bool isPortrait = true;
};

struct FrameServices {
    // ID of the current album (gCurrentAlbum), empty when none is open. Unset: none.
    std::function<std::optional<int32_t>()> currentAlbumID;
    // Ordinal of the page on the canvas (frmMain.CurrentPage), empty when none is shown.
    // Unset: none.
    std::function<std::optional<int32_t>()> currentPageOrdinal;
    // Counts of the page on the canvas; asked only when an album is open and a page shown.
    std::function<PageElementCounts()> currentPageCounts;
    // The progress window: whether it shows, and hiding it. Unset: there is none.
    std::function<bool()> progressVisible;
    std::function<void()> hideProgress;
    // The fatal-error dialog, modal; returns when the user has closed it.
    // Unset: showFatalErrorReport, else a plain message box with the dialog's text.
    std::function<void()> showFatalErrorDialog;
    // A program without the dialog shows the report itself in a box of its own; modal.
    std::function<void(const std::string& report)> showFatalErrorReport;
    // The album program's report names the album, page and elements being worked on and the
    // engine version; a program that works on no album leaves those lines out and reports an
    // empty "DAO = ".
    bool reportAlbumLines = true;
    // Closes the album database set up by InitDatabase, its record modules first (the
    // orderly end's last step). Unset: gDatabase is closed.
    std::function<void()> closeAlbumDatabase;
    // The orderly end (EndProgram); does not return. Unset: the process ends at once.
    std::function<void()> endProgram;
    // Ends the process at once with the exit code, no clean-up. Unset: _Exit.
    std::function<void(int)> endAtOnce;
};

// The one registry of the process.
FrameServices& GetFrameServices();

// Ends the process at once: standard streams are flushed, nothing else runs.
[[noreturn]] void EndProcessAtOnce(int exitCode);

// Text of the fatal-error dialog.
std::string FatalErrorMessageText();
