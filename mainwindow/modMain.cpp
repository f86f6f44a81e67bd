#include "mainwindow/modMain.h"

#include "database/AlbumDatabase.h"
#include "frame/FrameServices.h"
#include "frame/MessageBox.h"
#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "frame/modError.h"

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
    facts.printerCount = static_cast<int>(vlprint::InstalledPrinters().size());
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
    if (facts.printerCount < 1)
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
        GetWindowServices().toolWindow.load();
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
        ResetPictureWindowServices();
    }
    UnloadPreview();
    UnloadOwnerWindow();
    GetWindowServices().progress.hide();
    GetWindowServices().toolWindow.unload();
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
        WindowServices& s = GetWindowServices();
        s.pictureWindow.show();
        s.toolWindow.show();
        s.toolWindow.albumFocusToList();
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

void MainOpenDB()
{
    constexpr const char* kSource = "modMain.MainOpenDB";
    Traced(kSource, [&] {
        const std::string folder = ProgramFolder();
        const std::string database = folder + "/VLPA.mdb";
        const std::string backup = folder + "/BackupDB/LatestVLPA.mdb";
        const std::string master = folder + "/MasterDB/VLPA.mdb";

        ProbeFailure failure = ProbeFailure::None;
        const int32_t probe = ProbeDatabase(database, failure);
        // A file that is in use, has another password or cannot be read is someone's data: only
        // a missing, damaged, foreign or empty one is replaced.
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
        if (!from.empty()) {
            // A file that is there is never overwritten: it is kept aside, and the user and the
            // log are told where.
            if (failure != ProbeFailure::Missing && !SameFileContents(database, from)) {
                const std::string kept = KeepDatabaseAside(database, kSource);
                const std::string used = from == backup ? "the latest backup" : "a new";
                note = (probe == 0 ? "Your database was empty" : "Your database is damaged or is not an album database") +
                       std::string("; " + used + " database is being used. The old database was kept as '") + kept + "'.";
                ShowMessageBox("", note);
            }
            ReplaceDatabaseFile(from, database, kSource);
            WriteErrorLog(note);
        }

        DBOpenResult result;
        OpenAlbumDatabase(result);
        if (!result.Ok) {
            if (result.ErrNumber == 3045) {
                ShowMessageBox("", result.Message);
                EndProcessAtOnce(1);
            }
            ErrorHandler(result.ErrNumber, result.ErrDescription, "modMain.MainOpenDB");
        }

        InitDatabase();
        if (!gDatabaseInitialized)
            ErrorHandler(-1, "Failed to open database.", "modMain.MainOpenDB");
    });
}
