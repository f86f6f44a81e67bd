#include "mainwindow/modMain.h"

#include "database/AlbumDatabase.h"
#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"
#include "platform/db/DbErrors.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "dialogs/frmProgress.h"
#include "frame/EndProgram.h"
#include "imaging/ScreenTwips.h"
#include "dialogs/frmConfirm.h"
#include "mainwindow/CanvasCommands.h"
#include "mainwindow/frmImage.h"
#include "mainwindow/frmLoading.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmPreview.h"
#include "model/clsImageSizer.h"
#include "model/clsUniqueInfo.h"
#include "model/clsUnit.h"
#include "output/ProgramGlobals.h"
#include "output/WindowServices.h"
#include "output/clsVLPrinter.h"
#include "output/modPrinting.h"
#include "output/modUtilities.h"
#include "platform/SystemInfo.h"
#include "platform/print/VLPrint.h"

bool gFormsLoaded = false;

namespace {

// True when both files hold the same bytes (replacing one by the other then loses nothing).
bool SameFileContents(const std::string& a, const std::string& b)
{
    QFile first(QString::fromStdString(a)), second(QString::fromStdString(b));
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd())
        if (first.read(1 << 16) != second.read(1 << 16))
            return false;
    return true;
}

StartupFactsSource& FactsSource()
{
    static StartupFactsSource source;
    return source;
}

StartupFacts MachineFacts()
{
    StartupFacts facts;
    facts.imagingAnswers = ImgSourcePresent();
    facts.printingAnswers = PrintDLLPresent();
    facts.printerInstalled = vlprint::PrinterInstalled();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        facts.screenWidth = screen->geometry().width();
        facts.screenHeight = screen->geometry().height();
        facts.screenDepth = screen->depth();
    }
    return facts;
}

// A failed check: its message in an OK box, then the process ends at once.
[[noreturn]] void RefuseStart(const std::string& text)
{
    ShowMessageBox("Velmora Error Message", text);
    EndProcessAtOnce(1);
}

std::string MissingLibraryText(const std::string& library)
{
    return "The " + library + " of this program does not answer.\r\nIt is part of the program in " + ProgramFolder() +
           "\r\nIf this happens again, try re-installing.\r\nThis program can not be started.";
}

} // namespace

StartupFactsSource SetStartupFactsSource(StartupFactsSource source)
{
    StartupFactsSource previous = std::move(FactsSource());
    FactsSource() = std::move(source);
    return previous;
}

StartupFacts ReadStartupFacts()
{
    return FactsSource() ? FactsSource()() : MachineFacts();
}

void InitPseudoConstants()
{
    Traced("modMain.InitPseudoConstants", [&] {
        RecordScreenTwipsPerPixel();
        const StartupFacts facts = ReadStartupFacts();
        gScreenHeightPixels = facts.screenHeight;
        gScreenWidthPixels = facts.screenWidth;
        gColorWhite = kColorWhite;
        gColorBlack = kColorBlack;
        gColorGrey = kColorGrey;
        gPictureFileFilter = PictureFileFilter();
    });
}

void CheckStartupEnvironment()
{
    CheckPrevInstance();
    ChangeToProgramFolder();
    const StartupFacts facts = ReadStartupFacts();
    if (!facts.imagingAnswers)
        RefuseStart(MissingLibraryText("imaging library"));
    if (!facts.printingAnswers)
        RefuseStart(MissingLibraryText("printing library"));
    if (!facts.printerInstalled)
        RefuseStart("There is no default printer. Velmora requires a default printer. The program can not be started.");
    if (gScreenWidthPixels < 800 || gScreenHeightPixels < 600)
        RefuseStart("Your screen resolution is below 800x600, which is the minimum resolution supported by this "
                    "application.\r\nThis application can not be started.");
    if (facts.screenDepth < 16)
        RefuseStart("The number of available screen colors is less than 64K, which is the minimum color depth "
                    "supported by this application.\r\nThis application can not be started.");
    gVersionText = "Free Version 1.0";
    gNoticeText = "Free to use and share. No warranty.";
}

void Initialize()
{
    Traced("modMain.Initialize", [&] {
        gShuttingDown = false;
        gDatabaseInitialized = false;
        gFormsLoaded = false;
        gFatalErrorActive = false;
        MainOpenDB();
        SplashMessage("System Data");
        gUniqueInfo.Load(1);
        ShowSplash();
        QCoreApplication::processEvents();
        SetHelpFile();
        gCurrentUnit = std::make_shared<clsUnit>();
        gCurrentUnit->Load(gUniqueInfo.UnitID());
        LoadButtonFace();
        LoadForms();
        InitUtilities();
        InitPrinter();
        ReadyAnyPrinter();
        gImageSizer->SetImageDimensions();
        SetPictureWindow(std::make_unique<frmMain>());
        frmMain& window = *PictureWindow();
        window.onWindowStateChange = [](bool minimized) {
            if (OwnerWindow())
                OwnerWindow()->Form_Resize(minimized);
        };
        InstallCanvasCommands(window);
        window.Form_Load();
        SplashMessage("Tools Window");
        GetToolWindow().load(SplashMessage);
        gFormsLoaded = true;
    });
}

void LoadForms()
{
    Traced("modMain.LoadForms", [&] {
        SplashMessage("Dialog Windows");
        LoadOwnerWindow();
        OwnerWindow()->SetInStartUp(true);
        RegisterProgressWindow();
    });
}

void UnloadForms()
{
    if (frmMain* window = PictureWindow()) {
        window->Form_Unload();
        window->hide();
        TakePictureWindow().reset();
    }
    UnloadPreview();
    UnloadOwnerWindow();
    GetProgressWindow().hide();
    GetToolWindow().unload();
    gFormsLoaded = false;
}

bool ShowTutorial()
{
    return Traced("modMain.ShowTutorial", [&] { return ShowHelpContext(1004); });
}

void RegisterShutdownSteps()
{
    AddShutdownStep([] { gVLPrinter.reset(); });
    AddShutdownStep([] {
        if (gFormsLoaded)
            UnloadForms();
    });
    AddShutdownStep([] { FreeButtonFace(); });
}

void Main()
{
    ClearCallStack();
    SetProgramNames();
    Traced("modMain.Main", [&] {
        InitPseudoConstants();
        CheckStartupEnvironment();
        if (ForcedFailureRequested())
            RaiseError(-1, "Forced failure.", "modMain.Main");
        Initialize();
        OwnerWindow()->SetInStartUp(false);
        UnloadSplash();
        PictureWindow()->ShowWindow();
        GetToolWindow().show();
        // Placed again once shown: a window manager may place a window anew when it maps it,
        // and the layout's places are the program's to give.
        GetToolWindow().printingResetWindowPositions();
        GetToolWindow().albumFocusToList();
        // The first page was read under the splash; what of it cannot be shown is told now.
        PictureWindow()->TellUnreadablePictures();
        // The start-up's passing work (the splash, pictures read and cut to size, the
        // layouts drawn whole) has been let go: the program runs on without it.
        ReturnFreedMemory();
        OfferTutorial();
    });
}

void OfferTutorial()
{
    if (!gUniqueInfo.OfferTutorial())
        return;
    // Declined, or taken and shown: the offer is not made again. Accepted but not shown (the
    // help page is missing, which its message says): it comes back at the next start.
    if (!frmConfirm::ConfirmShowTutorial() || ShowTutorial())
        gUniqueInfo.OfferTutorial(false);
}

namespace {

// Replaces a missing, damaged, foreign or empty album database by the backup or the template,
// while the claim keeps every other program from the file. A file that is there is kept aside,
// never overwritten; the user is told after the replacement, and the log notes it.
void RestoreDatabase(vldb::DatabaseClaim& claim, const std::string& backup, const std::string& master)
{
    ProbeFailure failure = ProbeFailure::None;
    const int32_t probe = ProbeDatabase(claim, failure);
    // A file with another password or that cannot be read is someone's data: only a missing,
    // damaged, foreign or empty one is replaced.
    const bool unusable =
        probe == -1 && (failure == ProbeFailure::Missing || failure == ProbeFailure::NotAlbumDatabase);
    std::string from, note;
    if (probe == 0 && FileExists(backup)) {
        from = backup;
        note = "Your database was empty; the latest backup database is being used.";
    } else if (unusable && FileExists(backup)) {
        from = backup;
        note = "Could not find your database; the latest backup database is being used.";
    } else if (unusable && FileExists(master)) {
        from = master;
        note = "Could not find your database; a new database is being used.";
    }
    if (from.empty()) {
        // Nothing is put in place of a missing file: others need not wait for this program.
        if (!claim.fileExists())
            claim.release();
        return;
    }
    bool tell = false;
    if (failure != ProbeFailure::Missing && !SameFileContents(claim.path(), from)) {
        const std::string kept = KeepDatabaseAside(claim);
        const std::string used = from == backup ? "the latest backup" : "a new";
        note = (probe == 0 ? "Your database was empty" : "Your database is damaged or is not an album database") +
               std::string("; " + used + " database is being used. The old database was kept as '") + kept + "'.";
        tell = true;
    }
    claim.replaceWith(from);
    WriteErrorLog(note);
    if (tell)
        ShowMessageBox("", note);
}

// A database the program cannot work on, left as it is: the message, and the process ends at
// once.
[[noreturn]] void EndWithMessage(const std::string& text)
{
    ShowMessageBox("", text);
    EndProcessAtOnce(1);
}

}  // namespace

void MainOpenDB()
{
    constexpr const char* kSource = "modMain.MainOpenDB";
    Traced(kSource, [&] {
        const std::string folder = ProgramFolder();
        const std::string database = folder + "/VLPA.mdb";
        const std::string backup = folder + "/BackupDB/LatestVLPA.mdb";
        const std::string master = folder + "/MasterDB/VLPA.mdb";

        // The claim is held from before the decision until the open has taken it over, so no
        // other program opens or replaces the file in between. A file that cannot even be read
        // is not claimed: the open says why.
        vldb::DatabaseClaim claim;
        AwaitAlbumDatabaseProbe();
        try {
            claim = vldb::DatabaseClaim::take(database);
        } catch (const VLError& e) {
            if (e.number == vldb::kErrFileInUse)
                EndWithMessage(FileInUseMessage(e.description));
        }
        if (claim.held())
            RestoreDatabase(claim, backup, master);

        DBOpenResult result;
        OpenAlbumDatabase(result, &claim);
        claim.release();
        if (!result.Ok) {
            if (result.ErrNumber == vldb::kErrFileInUse)
                EndWithMessage(result.Message);
            if (result.ErrNumber == vldb::kErrNewerFormat)
                EndWithMessage(result.ErrDescription + "\r\n" + gThisProgramName +
                               " can not open it and will now close. The file is left as it is.");
            VLError error(result.ErrNumber, result.ErrDescription, kSource);
            error.file = result.ErrFile;
            ErrorHandler(error);
        }

        InitDatabase();
        if (!gDatabaseInitialized)
            ErrorHandler(-1, "Failed to open database.", "modMain.MainOpenDB");
    });
}
