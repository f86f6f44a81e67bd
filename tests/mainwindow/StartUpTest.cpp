// Start-up: the checks on injected facts of the machine, the splash, the owner window, the
// tutorial offer, and the program graphics the picture window asks for.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QTextBrowser>

#include "PictureWindowSupport.h"
#include "buildtools/ProgramGraphicsTable.h"
#include "common/FrameFakes.h"
#include "frame/EndProgram.h"
#include "frame/HelpWindow.h"
#include "frame/MessageBox.h"
#include "mainwindow/PictureWindowCalls.h"
#include "mainwindow/frmImage.h"
#include "mainwindow/frmLoading.h"
#include "mainwindow/modMain.h"
#include "output/ProgramGlobals.h"
#include "controls/StoredPictures.h"
#include "common/LeastWindows.h"

namespace mainwindowtest {
namespace {

// Exercises the start and the end of the program without a real machine or a real exit: screen,
// printer and library facts are injected, messages are recorded, and the end of the process
// arrives as a thrown EndedAtOnce. The tests go from the environment checks to the splash with its
// progress line, the owner window that relays clicks and hides or shows the other windows, the
// tutorial offer and the graphics. The last part runs EndProgram itself. Much of this state is
// global, so fixtures and tests put it back, or clear it before they use it.
struct FactsCase {
    const char* name;
    StartupFacts facts;
    const char* message;  // the start of the refusal, "" when accepted
};

class CheckStartupTest : public FrameFixture, public ::testing::WithParamInterface<FactsCase> {
protected:
    void TearDown() override
    {
        // The source a test sets refers to that test's variables, so it must not stay behind for
        // the next one.
        SetStartupFactsSource({});
        FrameFixture::TearDown();
    }
};

TEST_P(CheckStartupTest, EachFailedCheckShowsItsMessageAndEndsAtOnce)
{
    const FactsCase& c = GetParam();
    SetStartupFactsSource([&] { return c.facts; });
    // Fills the screen size globals from the facts, so the source has to be in place first.
    InitPseudoConstants();
    EXPECT_EQ(gScreenWidthPixels, c.facts.screenWidth);
    EXPECT_EQ(gScreenHeightPixels, c.facts.screenHeight);
    // Emptied so that the text shows afterwards which way the check went: filled in on acceptance,
    // still empty on refusal.
    gVersionText.clear();
    if (!*c.message) {
        CheckStartupEnvironment();
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(gVersionText, "Free Version 1.0");
        return;
    }
    // A refusal must not return: the exception takes the place of the process exit, and getting
    // past the call is a failure.
    try {
        CheckStartupEnvironment();
        ADD_FAILURE() << "the start went on";
    } catch (const EndedAtOnce& end) {
        EXPECT_EQ(end.exitCode, 1);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Velmora Error Message");
    // rfind from position 0 can only match at the start, so the shown text has to begin with the
    // table's message and may go on after it.
    EXPECT_EQ(messages[0].second.rfind(c.message, 0), 0u) << messages[0].second;
    EXPECT_EQ(orderlyEnds, 0) << "no orderly end before anything is loaded";
    EXPECT_TRUE(gVersionText.empty());
}

// Takes the screen first and lets the three flags default to true, so a row names only what is
// wrong; the struct wants them in another order. Facts(1024, 768, 24, false) is a good machine
// without a printer.
constexpr StartupFacts Facts(int w, int h, int depth, bool printer = true, bool imaging = true, bool printing = true)
{
    return StartupFacts{imaging, printing, printer, w, h, depth};
}

// 800x600 at 16 bits is the least that passes. Each other row breaks one fact only, by a single
// step where it is a number (599, 799, 15), so the message shown belongs to that check.
INSTANTIATE_TEST_SUITE_P(
    Table, CheckStartupTest,
    ::testing::Values(
        FactsCase{"Accepted800x600x16", Facts(800, 600, 16), ""},
        FactsCase{"Height599", Facts(800, 599, 24), "Your screen resolution is below 800x600"},
        FactsCase{"Width799", Facts(799, 600, 24), "Your screen resolution is below 800x600"},
        FactsCase{"FifteenBits", Facts(1024, 768, 15), "The number of available screen colors is less than 64K"},
        FactsCase{"NoPrinter", Facts(1024, 768, 24, false), "There is no default printer."},
        FactsCase{"SilentImagingLibrary", Facts(1024, 768, 24, true, false), "The imaging library of this program does not answer."},
        FactsCase{"SilentPrintingLayer", Facts(1024, 768, 24, true, true, false),
                  "The printing library of this program does not answer."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureFileFilter, ElevenEntriesAllPicturesFirstAllFilesLast)
{
    const QStringList parts = QString::fromStdString(PictureFileFilter()).split('|');
    // Eleven entries of a text and a pattern, split at the bars, give 22 parts: even places hold
    // texts, odd ones patterns.
    ASSERT_EQ(parts.size(), 22);
    EXPECT_TRUE(parts[0].startsWith("All Pictures"));
    EXPECT_EQ(parts[1], "*.jpg;*.bmp;*.png;*.psd;*.tif;*.pcx;*.tga;*.wmf;*.emf");
    EXPECT_EQ(parts[20], "All Files ");
    EXPECT_EQ(parts[21], "*.*");
    // Every list is derived from the one format table; the texts are the program's own.
    EXPECT_EQ(PictureFileFilter(),
              "All Pictures (.jpg .bmp .png .psd .tif .pcx .tga .wmf .emf)|*.jpg;*.bmp;*.png;*.psd;*.tif;*.pcx;*.tga;"
              "*.wmf;*.emf|Joint Photographic Experts Group (.jpg) |*.jpg|Windows Bitmap (.bmp) |*.bmp|"
              "Portable Network Graphics (.png) |*.png|Photoshop (.psd) |*.psd|Tagged Image File (.tif) |*.tif|"
              "ZSoft PaintBrush (.pcx) |*.pcx|Truevision Targa (.tga) |*.tga|Windows Meta File (.wmf) |*.wmf|"
              "Windows Enhanced Meta File (.emf) |*.emf|All Files |*.*");
}

// ---- splash ----

TEST(Splash, FirstMessageLoadsItHiddenBesideNowLoading)
{
    UnloadSplash();
    // Set before the first message, because that message creates the window and the version label
    // is expected to carry this text from then on.
    gVersionText = "Free Version 1.0";
    SplashMessage("System Data");
    ASSERT_NE(Splash(), nullptr);
    EXPECT_FALSE(Splash()->isVisible());
    EXPECT_EQ(Splash()->size(), QSize(400, 374));
    EXPECT_EQ(Splash()->Progress().text(), "System Data");
    EXPECT_EQ(Splash()->Progress().geometry(), QRect(160, 19, 218, 22));
    EXPECT_EQ(Splash()->Progress().textFormat(), Qt::PlainText);
    EXPECT_EQ(Splash()->Version().text(), "Free Version 1.0");
    ShowSplash();
    SplashMessage("Dialog Windows");
    EXPECT_TRUE(Splash()->isVisible());
    EXPECT_EQ(Splash()->Progress().text(), "Dialog Windows");
    UnloadSplash();
    EXPECT_EQ(Splash(), nullptr);
}

// A line replaced within a frame of the last drawing is set but not drawn; a later one is drawn
// at once, and window events draw the latest.
TEST(Splash, DrawsALineOnlyAFrameAfterTheLastDrawing)
{
    UnloadSplash();
    SplashMessage("System Data");
    ShowSplash();
    // Lets the first drawing happen now, so the counter starts with nothing outstanding and the
    // frame is measured from here.
    QCoreApplication::processEvents();
    int paints = 0;
    struct PaintCounter : QObject {
        int& count;
        explicit PaintCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            // False passes the event on, so the label still paints while being counted.
            return false;
        }
    } counter(paints);
    Splash()->Progress().installEventFilter(&counter);
    SplashMessage("Dialog Windows");
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(Splash()->Progress().text(), "Dialog Windows");
    // qSleep handles no events, so the line set above stays undrawn, and the next message makes
    // one drawing, not two.
    QTest::qSleep(20);
    SplashMessage("Picture Window");
    EXPECT_EQ(paints, 1) << "drawn at once, a frame after the last drawing";
    SplashMessage("Current Album");
    EXPECT_EQ(paints, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 2) << "the latest line is drawn with the next window events";
    Splash()->Progress().removeEventFilter(&counter);
    UnloadSplash();
}

// ---- owner window ----

struct RecordingButton : ClickTarget {
    std::vector<std::string> calls;
    void DoMouseDown() override { calls.push_back("down"); }
    void DoMouseUp() override { calls.push_back("up"); }
    void DoClick() override { calls.push_back("click"); }
};

// Both windows write into one log, which is how the tests can see the order between the tool
// window and the picture window.
class OwnerWindowTest : public ::testing::Test {
protected:
    // A picture window whose showing and hiding go into the tool window's log.
    class LoggedPictureWindow : public LeastPictureWindow {
    public:
        explicit LoggedPictureWindow(RecordingToolWindow& tools) : tools_(tools) {}
        void show() override { tools_.calls.push_back("picture show"); }
        void hide() override { tools_.calls.push_back("picture hide"); }

    private:
        RecordingToolWindow& tools_;
    };

    void SetUp() override
    {
        UseLeastWindows();
        tools.Install();
        LoadOwnerWindow();
        RegisterWindow<PictureWindowInterface>(&picture);
    }
    void TearDown() override
    {
        UnloadOwnerWindow();
        // Puts the plain windows back before the members registered above are destroyed.
        UseLeastWindows();
    }
    // Declared before picture, which keeps a reference to it: members are built in this order and
    // destroyed in reverse.
    RecordingToolWindow tools;
    LoggedPictureWindow picture{tools};
};

TEST_F(OwnerWindowTest, DownThenClickBeforeATickGivesTheClickOnly)
{
    RecordingButton button;
    frmImage& owner = *OwnerWindow();
    // Action 1 with a button asks for its press, action 3 for its click. The second pair replaces
    // the first before the 10 ms timer fires, so the button never sees the press.
    owner.SetAction(1);
    owner.SetPushButton(&button);
    owner.TimerPbu().start();
    owner.SetAction(3);
    owner.SetPushButton(&button);
    EXPECT_EQ(owner.TimerPbu().interval(), 10);
    // Four intervals long, so a timer that kept running would have had time to add more calls.
    QTest::qWait(40);
    EXPECT_EQ(button.calls, std::vector<std::string>{"click"});
    EXPECT_FALSE(owner.TimerPbu().isActive());
}

TEST_F(OwnerWindowTest, MinimiseHidesToolsThenPictureAndRestoreShowsThemInThatOrder)
{
    frmImage& owner = *OwnerWindow();
    owner.Form_Resize(true);
    EXPECT_TRUE(owner.AppIsMinimized());
    frmMain window;
    EXPECT_TRUE(PictureWindowCalls(window).appIsMinimized()) << "as the picture window answers";
    // A second minimise hides both windows again, but a second restore shows nothing more: two
    // hiding pairs and one showing pair make the six calls.
    owner.Form_Resize(true);
    owner.Form_Resize(false);
    EXPECT_FALSE(owner.AppIsMinimized());
    owner.Form_Resize(false);
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"hide", "picture hide", "hide", "picture hide", "show",
                                                      "picture show"}));
}

TEST_F(OwnerWindowTest, ActivationShowsNothingDuringStartUp)
{
    frmImage& owner = *OwnerWindow();
    owner.SetInStartUp(true);
    owner.Form_Activate();
    EXPECT_TRUE(tools.calls.empty());
    owner.SetInStartUp(false);
    owner.Form_Activate();
    EXPECT_EQ(tools.calls, (std::vector<std::string>{"show", "picture show"}));
}

// ---- tutorial ----

class TutorialTest : public PictureWindowTest {};

// No turns the offer off; so does Yes once the tutorial's page is shown (here in the help
// window, no launcher being on the PATH). Yes with the page missing tells so and keeps it.
TEST_F(TutorialTest, NoOrTheTutorialShownTurnsTheOfferOff)
{
    int asked = 0;
    bool answer = true;
    auto previous = SetQuestionSink([&](const std::string&, const std::string& text) {
        ++asked;
        EXPECT_NE(text.find("Would you like to see a tutorial"), std::string::npos);
        return answer;
    });
    const QByteArray path = qgetenv("PATH");
    // The guard is set before PATH is changed and runs on every way out, including a failed
    // ASSERT, which returns from the test.
    const auto restore = qScopeGuard([&] {
        SetQuestionSink(previous);
        qputenv("PATH", path);
        delete HelpWindow();
    });
    qputenv("PATH", QByteArray::fromStdString(Folder()));
    SetHelpFile();
    gUniqueInfo.OfferTutorial(true);
    OfferTutorial();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].second, "Help File '" + Folder() + "/Help/1004.html' not found.");
    EXPECT_TRUE(gUniqueInfo.OfferTutorial());

    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Folder() + "/Help")));
    QFile page(QString::fromStdString(Folder() + "/Help/1004.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>Getting started</title></head><body>Step by step</body></html>");
    page.close();
    OfferTutorial();
    EXPECT_EQ(asked, 2);
    ASSERT_NE(HelpWindow(), nullptr);
    EXPECT_TRUE(HelpWindow()->isVisible());
    EXPECT_EQ(HelpBrowser()->source().toLocalFile().toStdString(), Folder() + "/Help/1004.html");
    EXPECT_FALSE(gUniqueInfo.OfferTutorial());
    // The offer is off by now, so no question is asked and the count stays at 2.
    OfferTutorial();
    EXPECT_EQ(asked, 2);

    gUniqueInfo.OfferTutorial(true);
    // The sink holds this variable by reference, so the change alters its next reply.
    answer = false;
    OfferTutorial();
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(gUniqueInfo.OfferTutorial());
}

// ---- graphics ----

TEST_F(PictureWindowTest, EveryGraphicThePictureWindowAsksForIsInTheTable)
{
    std::vector<std::string> asked;
    auto previous = SetProgramGraphicObserver([&](const std::string& name) { asked.push_back(name); });
    Load();
    SetProgramGraphicObserver(previous);
    // Without this, an observer that recorded nothing would let the loop below pass.
    ASSERT_FALSE(asked.empty());
    for (const std::string& name : asked)
        EXPECT_NE(FindGraphicRowForFile(name), nullptr) << name;
    for (const char* name : {"PictureWindowTitleBar.png", "TabFirst.png", "TabLast.png", "OtherCloseReady.png"})
        EXPECT_NE(std::find(asked.begin(), asked.end(), name), asked.end()) << name;
    EXPECT_FALSE(StoredPicture("Splash").isNull());
}

} // namespace
} // namespace mainwindowtest

namespace mainwindowtest {
namespace {

// The orderly end: a second call, here from a fatal error while the windows unload, ends
// the process at once without a second unload.
class EndProgramTest : public FrameFixture {
protected:
    void TearDown() override
    {
        ClearShutdownSteps();
        // EndProgram leaves this set, and it would turn the next test's first call into a second
        // one.
        gShuttingDown = false;
        gFormsLoaded = false;
        UseLeastWindows();
        FrameFixture::TearDown();
    }
};

TEST_F(EndProgramTest, ASecondCallDuringTheUnloadEndsAtOnce)
{
    UseLeastWindows();
    // The tool window's unload ends the program once more.
    struct EndingToolWindow : RecordingToolWindow {
        int unloads = 0;
        // Runs inside the outer EndProgram, so the exception of the inner call travels out through
        // the unload to the test.
        void unload() override
        {
            ++unloads;
            EndProgram();
        }
    } tools;
    tools.Install();
    int& unloads = tools.unloads;
    // Cleared first, so the steps are in the list once, whatever ran before.
    ClearShutdownSteps();
    RegisterShutdownSteps();
    gShuttingDown = false;
    gDatabaseInitialized = false;
    gFormsLoaded = true;
    try {
        EndProgram();
        ADD_FAILURE() << "EndProgram returned";
    } catch (const EndedAtOnce& end) {
        EXPECT_EQ(end.exitCode, 0);
    }
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(gShuttingDown);
    // Whether this call throws does not matter here; only the unload count does.
    try {
        EndProgram();
    } catch (const EndedAtOnce&) {
    }
    EXPECT_EQ(unloads, 1) << "a later call unloads nothing";
}

} // namespace
} // namespace mainwindowtest
