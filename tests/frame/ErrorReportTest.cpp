/*
 * Checks what happens when the program meets a fatal error, from the text of the report to the end
 * of the process. The tests replace callbacks in the shared FrameServices and set globals such as
 * gJetVersion, then call BuildErrorReport, ErrorHandler or FatalError and compare the report, the
 * log, the dialog count and the way of ending. An end of the program arrives as an exception,
 * OrderlyEnd or EndedAtOnce, so a test can go on after it. The second fixture puts the real
 * EndProgram in place and checks its shutdown steps, exit codes and errors raised while it runs.
 */
#include <QRegularExpression>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#include "common/FrameFakes.h"
#include "frame/modCommonDB.h"
#include "frame/EndProgram.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbPassword.h"

namespace {

// The report that the fakes below make: album 7, page 3 of it, counts 5/1/2/3/1, landscape.
void ShowAlbumSevenPageThree(FrameServices& services)
{
    services.currentAlbumID = [] { return std::optional<int32_t>(7); };
    services.currentPageOrdinal = [] { return std::optional<int32_t>(3); };
    services.currentPageCounts = [] {
        PageElementCounts counts;
        counts.pageElementCount = 5;
        counts.missingImageCount = 1;
        counts.countCaptions = 2;
        counts.countPictures = 3;
        counts.countShapes = 1;
        // False rather than the true of a portrait page, so the report has to print
        // IsPortrait=False.
        counts.isPortrait = false;
        return counts;
    };
}

// Joins the fixed items with those that depend on the machine. The latter come from the same
// functions the report uses, so this comparison proves their place and line ends but not their
// content; SystemSectionsHaveTheirShape looks at that. Callers must raise error 3021, set
// gJetVersion to 3.40.1 and push modMain.Main before tblAlbum.tblAlbumGetName, or the fixed lines
// won't match.
std::string ExpectedReport(const std::string& folder, const std::string& albumPageLines, const std::string& extra)
{
    return "Err.Number = 3021\r\n"
           "Err.Description = No current record.\r\n"
           "Err.Source = DAO.Recordset\r\n"
           "Call Stack (2 Items):\r\n"
           "modMain.Main\r\n"
           "tblAlbum.tblAlbumGetName\r\n"
           "VLVersion = Free Version 1.0\r\n"
           "Windows:\r\n" +
           GetWindowsVersion() + "\r\n" + "Printer:\r\n" + GetPrinterInfo() + "\r\n" +
           "DAO = 3.40.1\r\n"
           "App.Path = " +
           folder + "\r\n" + "App.EXEName = " + ExeName() + "\r\n" + albumPageLines + extra;
}

const char* const kAlbumSevenPageThree = "Album ID=7\r\n"
                                         "Page=3\r\n"
                                         "PageElementCount=5\r\n"
                                         "MissingImageCount=1\r\n"
                                         "CountCaptions=2\r\n"
                                         "CountPictures=3\r\n"
                                         "CountShapes=1\r\n"
                                         "IsPortrait=False\r\n";

// Each of the three lookups fails on its own line, and one failure does not keep the others from
// being tried.
const char* const kNothingOpen = "GetAlbumInfo=failed\r\nGetPageInfo=failed\r\nGetPageElementsInfo=failed\r\n";

} // namespace

using ErrorReport = FrameFixture;

TEST_F(ErrorReport, ItemsInOrderWithAlbumPageAndRedirect)
{
    ShowAlbumSevenPageThree(GetFrameServices());
    gJetVersion = "3.40.1";
    // Text here becomes one more line at the very end of the report, with its line break added.
    gErrorExtraInfo = "MDB Redirect Done: /home/ann/Albums/Family.mdb";
    // The report lists the call stack in the order of the pushes, outermost first.
    PushCallStack("modMain.Main");
    PushCallStack("tblAlbum.tblAlbumGetName");
    EXPECT_EQ(BuildErrorReport(3021, "No current record.", "DAO.Recordset"),
              ExpectedReport(Folder(), kAlbumSevenPageThree, "MDB Redirect Done: /home/ann/Albums/Family.mdb\r\n"));
}

TEST_F(ErrorReport, SectionsFallBackToTheirDefaults)
{
    struct Case {
        const char* what;
        bool album;
        bool page;
        bool countsFail;
        const char* lines;
    };
    // The counts need both an album and a page. In the second and third cases the counts callback
    // would still answer 5/1/2/3/1, yet GetPageElementsInfo=failed is expected because one of the
    // two is absent. The last case has both, and there the callback itself throws.
    const Case cases[] = {
        {"nothing open", false, false, false, kNothingOpen},
        {"album without page", true, false, false, "Album ID=7\r\nGetPageInfo=failed\r\nGetPageElementsInfo=failed\r\n"},
        {"page without album", false, true, false, "GetAlbumInfo=failed\r\nPage=3\r\nGetPageElementsInfo=failed\r\n"},
        {"counts fail", true, true, true, "Album ID=7\r\nPage=3\r\nGetPageElementsInfo=failed\r\n"},
    };
    gJetVersion = "3.40.1";
    gErrorExtraInfo = "   ";  // blanks only: no extra line
    PushCallStack("modMain.Main");
    PushCallStack("tblAlbum.tblAlbumGetName");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameServices& services = GetFrameServices();
        // Puts all three callbacks back first, since the case before may have replaced them.
        ShowAlbumSevenPageThree(services);
        if (!c.album)
            services.currentAlbumID = [] { return std::optional<int32_t>(); };
        if (!c.page)
            services.currentPageOrdinal = [] { return std::optional<int32_t>(); };
        // The exception must end inside BuildErrorReport and cost one section only; a report that
        // throws would hide the error it was made for.
        if (c.countsFail)
            services.currentPageCounts = []() -> PageElementCounts { throw std::runtime_error("no page row"); };
        EXPECT_EQ(BuildErrorReport(3021, "No current record.", "DAO.Recordset"), ExpectedReport(Folder(), c.lines, ""));
    }
}

TEST_F(ErrorReport, SystemSectionsHaveTheirShape)
{
    const std::string windows = GetWindowsVersion();
    // The dot does not match a line feed here, so the text is a kernel line of two words followed
    // by a single further line.
    EXPECT_TRUE(QRegularExpression("^Kernel = \\S+ \\S+\\r\\n.+$")
                    .match(QString::fromStdString(windows))
                    .hasMatch())
        << windows;
    const std::string printer = GetPrinterInfo();
    // A machine without a printer is a valid result. Where there is one, its name can't be empty
    // but its driver may be.
    EXPECT_TRUE(printer == "Not Found" ||
                QRegularExpression("^Name = '.+'\\r\\nDriver = '.*'$").match(QString::fromStdString(printer)).hasMatch())
        << printer;
}

TEST_F(ErrorReport, HandlerLogsThenShowsDialogThenEndsInOrder)
{
    bool progressShown = true;
    FrameServices& services = GetFrameServices();
    services.progressVisible = [&] { return progressShown; };
    // The order is checked inside the callback: the dialog count must still be 0 when the progress
    // window goes. After the handler has ended, both would be done and the order could no longer
    // be seen.
    services.hideProgress = [&] {
        EXPECT_EQ(dialogsShown, 0);
        progressShown = false;
    };
    PushCallStack("tblAlbum.tblAlbumGoToID");

    EXPECT_THROW(ErrorHandler(-1, "Record with ID = 12 not found.", "tblAlbumGoToID"), OrderlyEnd);

    EXPECT_FALSE(progressShown);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(orderlyEnds, 1);
    // The flag is still false while the dialog is up and true once the end has been reached, so it
    // is set between the two.
    EXPECT_FALSE(fatalFlagWhenDialogShown);
    EXPECT_TRUE(gFatalErrorActive);
    const std::string log = ReadLog();
    // The log at the time of the dialog equals the log at the end: the entry is complete before
    // the user sees anything, and nothing is added later.
    EXPECT_EQ(logWhenDialogShown, log);
    // An entry is two line breaks, a time such as 05-Mar-2024 10:20:30, the report and one more
    // line break. The class [^\0] is used for the middle part because, unlike the dot, it also
    // runs across line ends.
    const QRegularExpression entry("^\\r\\n\\r\\n\\d\\d-[A-Z][a-z][a-z]-\\d{4} \\d\\d:\\d\\d:\\d\\d\\r\\n"
                                   "Err.Number = -1\\r\\nErr.Description = Record with ID = 12 not found.\\r\\n"
                                   "Err.Source = tblAlbumGoToID\\r\\nCall Stack \\(1 Items\\):\\r\\n"
                                   "tblAlbum.tblAlbumGoToID\\r\\n[^\\0]*GetPageElementsInfo=failed\\r\\n\\r\\n$");
    EXPECT_TRUE(entry.match(QString::fromStdString(log)).hasMatch()) << log;
}

TEST_F(ErrorReport, LogEntriesAreAppended)
{
    ASSERT_TRUE(WriteErrorLog("Your database was empty, a latest Database is being used."));
    ASSERT_TRUE(WriteErrorLog("second"));
    // The time stamp is 20 characters long: 11 for the date, a blank and 8 for the time. The three
    // line breaks between the entries are the one that closes the first and the two that open the
    // second.
    const QRegularExpression twoEntries("^\\r\\n\\r\\n[0-9A-Za-z: -]{20}\\r\\nYour database was empty, a latest "
                                        "Database is being used.\\r\\n\\r\\n\\r\\n[0-9A-Za-z: -]{20}\\r\\nsecond\\r\\n$");
    EXPECT_TRUE(twoEntries.match(QString::fromStdString(ReadLog())).hasMatch()) << ReadLog();
}

TEST_F(ErrorReport, UnwritableLogGoesToStandardErrorAndStillEndsInOrder)
{
    // The log belongs in the program folder, so a folder that does not exist makes the write fail.
    // The report then has to reach standard error, and dialog and orderly end follow as usual.
    OverrideProgramFolder(Folder() + "/no such folder");
    testing::internal::CaptureStderr();
    EXPECT_THROW(ErrorHandler(-1, "Failed to open database.", "modMain.MainOpenDB"), OrderlyEnd);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Err.Description = Failed to open database.\r\nErr.Source = modMain.MainOpenDB\r\n"),
              std::string::npos);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(orderlyEnds, 1);
    EXPECT_TRUE(gFatalErrorActive);
}

TEST_F(ErrorReport, FaultWhileHandlingEndsAtOnceWithoutRecursion)
{
    // The dialog itself fails and calls the handler again from within the first call. The second
    // call must neither show a dialog nor start the orderly end, or the two would call each other
    // without end.
    GetFrameServices().showFatalErrorDialog = [this] {
        ++dialogsShown;
        ErrorHandler(-1, "dialog graphic missing", "frmFatalErrorMsg.Form_Load");
    };
    testing::internal::CaptureStderr();
    try {
        ErrorHandler(5, "Invalid procedure call", "clsPage.Render");
        FAIL() << "the handler returned";
    } catch (const EndedAtOnce& end) {
        EXPECT_EQ(end.exitCode, 1);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Err.Description = dialog graphic missing"), std::string::npos);
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(orderlyEnds, 0);
    const std::string log = ReadLog();
    EXPECT_NE(log.find("Err.Description = Invalid procedure call"), std::string::npos);
    // Only the first error is in the log, written before the dialog came up. The nested one is
    // found on standard error alone.
    EXPECT_EQ(log.find("dialog graphic missing"), std::string::npos);
}

TEST_F(ErrorReport, DefaultDialogIsThePlainMessage)
{
    // With no dialog set, the handler falls back to the plain message box, which the fixture
    // collects in messages as pairs of title and text.
    GetFrameServices().showFatalErrorDialog = nullptr;
    EXPECT_THROW(FatalError("report"), OrderlyEnd);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Fatal Error");
    EXPECT_EQ(messages[0].second, FatalErrorMessageText());
}

TEST_F(ErrorReport, WithoutAnEndRoutineTheProcessEndsAtOnce)
{
    // FatalError must not return to its caller even when nobody has registered an end routine; the
    // process then ends with exit code 1.
    GetFrameServices().endProgram = nullptr;
    try {
        FatalError("report");
        FAIL() << "FatalError returned";
    } catch (const EndedAtOnce& end) {
        EXPECT_EQ(end.exitCode, 1);
    }
}

// A failure to write that the disk or the file system caused is no program error: a plain
// message names the file and the cause, the report still goes to the log, and the program
// ends in order. The same numbers raised without a file are the program's own faults.
TEST_F(ErrorReport, AFullDiskOrAReadOnlyFileEndsWithAPlainMessage)
{
    const std::string folder = Folder();
    const std::string file = folder + "/VLPA.mdb";
    // The file has to exist, because the read-only case changes its permissions.
    std::ofstream(file) << "album";
    // The engine's own text for the number, which says nothing of the cause.
    const auto raised = [](int32_t number, const std::string& on) {
        // Builds the error with number, text and source, then adds the file it happened on. An
        // empty file name stands for an error that names none.
        VLError e(number, vldb::DbErrorDescription(number, on), "VLDB.Database");
        e.file = on;
        return e;
    };
    struct Case {
        const char* name;
        std::function<void()> prepare;
        VLError error;
        const char* plain;  // the message's first line; "" for the fatal dialog
        bool logged;        // a read-only folder keeps the log out too
    };
    // The bar stands for the test folder, whose path is known only at run time. Number and file
    // decide together: 3026 with a file gives the plain message and without one the fatal dialog,
    // while 3021 gives the dialog even with a file. The error with vlerr::DiskFull sets no file,
    // but its text is already fit for the user and is shown unchanged.
    const Case cases[] = {
        {"disk full", [] {}, raised(3026, file), "Can't write |/VLPA.mdb: the disk is full.", true},
        {"read-only file", [&] { chmod(file.c_str(), 0444); }, raised(3051, file),
         "Can't write |/VLPA.mdb: the file is read-only.", true},
        {"read-only folder", [&] { chmod(folder.c_str(), 0555); }, raised(3027, file),
         "Can't write |/VLPA.mdb: the folder is read-only.", false},
        {"a file error", [] {}, VLError(vlerr::DiskFull, "Can't copy a to b: the disk is full.", "VLUtils"),
         "Can't copy a to b: the disk is full.", true},
        {"no file named", [] {}, raised(3026, ""), "", true},
        {"a program fault", [] {}, raised(3021, file), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        // All cases share one fixture, so its messages and counters would add up from case to
        // case, and the flag would still be true from the previous end.
        messages.clear();
        dialogsShown = 0;
        orderlyEnds = 0;
        gFatalErrorActive = false;
        EXPECT_THROW(ErrorHandler(c.error), OrderlyEnd);
        // Permissions go back before the checks, so that a failed assertion can't leave a folder
        // in which nothing can be created or removed.
        chmod(folder.c_str(), 0755);
        chmod(file.c_str(), 0644);
        EXPECT_EQ(orderlyEnds, 1);
        EXPECT_TRUE(gFatalErrorActive);
        EXPECT_TRUE(!c.logged || ReadLog().find("Err.Number = " + std::to_string(c.error.number)) != std::string::npos);
        if (!*c.plain) {
            EXPECT_EQ(dialogsShown, 1);
            EXPECT_TRUE(messages.empty());
            continue;
        }
        EXPECT_EQ(dialogsShown, 0);
        ASSERT_EQ(messages.size(), 1u);
        // Turns the bar into the folder: with /tmp/t, "|/VLPA.mdb" becomes "/tmp/t/VLPA.mdb". A
        // text without a bar stays as it is.
        std::string first = c.plain;
        if (first.find('|') != std::string::npos)
            first.replace(first.find('|'), 1, folder);
        // The log says the cause the screen says, not the engine's text.
        if (c.logged) {
            EXPECT_NE(ReadLog().find("Err.Description = " + first + "\r\n"), std::string::npos) << ReadLog();
            EXPECT_EQ(ReadLog().find("exclusively"), std::string::npos) << ReadLog();
        }
        EXPECT_EQ(messages[0].second, first + "\r\n" + gThisProgramName +
                                          " can not go on and will now close. What was stored before is kept.");
    }
}

// Runs the handler against the real EndProgram. Shutdown steps and gShuttingDown are global to the
// process, so they are cleared before and after each test; a step left behind would refer to local
// variables of a test that is over. Registration follows the base SetUp so that nothing there can
// replace it.
class OrderlyEndTest : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        RegisterEndProgram();
        ClearShutdownSteps();
        gShuttingDown = false;
    }
    void TearDown() override
    {
        ClearShutdownSteps();
        gShuttingDown = false;
        FrameFixture::TearDown();
    }

    // Turns the end of the process into its exit code; a call that returns is a failure and gives
    // -1. The parameter is a plain function pointer, so a lambda passed here can't capture
    // anything.
    int EndCode(void (*call)())
    {
        try {
            call();
        } catch (const EndedAtOnce& end) {
            return end.exitCode;
        }
        ADD_FAILURE() << "the process did not end";
        return -1;
    }
};

TEST_F(OrderlyEndTest, RunsStepsInOrderThenEnds)
{
    std::vector<int> ran;
    AddShutdownStep([&] { ran.push_back(1); });
    AddShutdownStep([&] { ran.push_back(2); });
    EXPECT_EQ(EndCode([] { EndProgram(); }), 0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(gShuttingDown);

    ran.clear();
    // gShuttingDown is still true from the first call, so this one skips the steps and just ends.
    EXPECT_EQ(EndCode([] { EndProgram(); }), 0);
    EXPECT_TRUE(ran.empty()) << "a second call ends at once";
}

TEST_F(OrderlyEndTest, FatalEndExitsWithFailureAndAStepErrorEndsAtOnce)
{
    bool laterStepRan = false;
    // A plain exception from a step stops the shutdown: the later step is skipped, the exit code
    // is 1, and no dialog is added to the one for the first error.
    AddShutdownStep([] { throw std::runtime_error("printer gone"); });
    AddShutdownStep([&] { laterStepRan = true; });
    EXPECT_EQ(EndCode([] { ErrorHandler(-1, "first", "modMain.Main"); }), 1);
    EXPECT_FALSE(laterStepRan);
    EXPECT_EQ(dialogsShown, 1);
}

TEST_F(OrderlyEndTest, ErrorDuringTheOrderlyEndIsReportedLikeTheFirst)
{
    // Unlike a thrown exception, a step that calls ErrorHandler gets the full treatment, a log
    // entry and a dialog of its own. The end it then asks for finds the shutdown already running,
    // so the step is not run a second time.
    AddShutdownStep([] { ErrorHandler(-1, "close failed", "tblAlbum.tblAlbumFinit"); });
    EXPECT_EQ(EndCode([] { ErrorHandler(3021, "No current record.", "DAO.Recordset"); }), 1);
    EXPECT_EQ(dialogsShown, 2);
    const std::string log = ReadLog();
    const auto first = log.find("Err.Description = No current record.");
    const auto second = log.find("Err.Description = close failed");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
}

TEST_F(OrderlyEndTest, TheSameCauseMetDuringTheEndIsToldOnce)
{
    VLError full(3026, "Not enough space on disk.", "VLDB.Database");
    full.file = Folder() + "/VLPA.mdb";
    // The step meets the same number, text and file as the error that began the end, as a full
    // disk would cause when the database is closed. The user gets one message, not two.
    AddShutdownStep([&] { ErrorHandler(full); });
    EXPECT_EQ(EndCode([] {
                  VLError first(3026, "Not enough space on disk.", "VLDB.Database");
                  // ProgramFolder() is a free function; Folder() belongs to the fixture and can't
                  // be reached from a lambda without captures.
                  first.file = ProgramFolder() + "/VLPA.mdb";
                  ErrorHandler(first);
              }),
              1);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(dialogsShown, 0);
}

TEST_F(OrderlyEndTest, ClosesTheAlbumDatabaseWhenItWasSetUp)
{
    // No shutdown step is added here, and SetUp has cleared the list after the registration, so
    // EndProgram itself must close the database and reset its flag.
    gDatabase = vldb::Database::create(Folder() + "/VLPA.mdb", vldb::AlbumDatabasePassword());
    gDatabaseInitialized = true;
    EXPECT_EQ(EndCode([] { EndProgram(); }), 0);
    EXPECT_FALSE(gDatabase.isOpen());
    EXPECT_FALSE(gDatabaseInitialized);
}
