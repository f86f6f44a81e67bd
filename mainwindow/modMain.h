#pragma once
// The album program's start-up and its orderly end: the checks of the machine, the restore
// and open of the album database, the program-wide objects, the windows, the tutorial.

#include <functional>
#include <string>

// True from the end of Initialize until UnloadForms.
extern bool gFormsLoaded;

// What the start-up checks read of the machine, through one replaceable source.
struct StartupFacts {
    bool imagingAnswers = true;     // the imaging library answers a version
    bool printingAnswers = true;    // the printing layer answers
    bool printerInstalled = false;  // a printer is installed (the PDF printer always is)
    int screenWidth = 0;            // pixels
    int screenHeight = 0;
    int screenDepth = 0;            // bits per pixel
};
using StartupFactsSource = std::function<StartupFacts()>;
// Replaces the source (empty: the machine's); returns the previous one.
StartupFactsSource SetStartupFactsSource(StartupFactsSource source);
StartupFacts ReadStartupFacts();

// The start-up sequence: trace stack, names, screen values, checks, Initialize, windows
// shown, tutorial offered. Returns with the program running on window events.
void Main();
// Screen metrics, standard colours and the picture-file filter.
void InitPseudoConstants();
// The start-up checks in order; each failure shows its message and ends the process at once
// without the orderly end.
void CheckStartupEnvironment();
// Database, settings, splash, unit, shared objects, printer, size limits and windows.
void Initialize();
// Restores a missing, damaged or empty album database from the backup or the template (a
// file that was there is kept aside under a dated name, never overwritten), opens it (or the
// one named on the command line), brings it to the current schema and opens every table. A
// database in use ends the program; any other failure goes to the central error handler.
void MainOpenDB();
// The owner window and the progress window.
void LoadForms();
// The picture, owner, progress and tool windows, in this order.
void UnloadForms();
// While the setting asks for it, offers the tutorial: No turns the offer off for good, and
// so does Yes once the tutorial's page is shown.
void OfferTutorial();
// The help at the tutorial topic; true when its page was shown.
bool ShowTutorial();
// Adds the program's steps to the orderly end: the printer released, the windows unloaded,
// the shared button face freed (the database is closed by the end itself).
void RegisterShutdownSteps();
