// Compaction of the program folder's album database: success with its log lines; the refusals
// and cancels that touch nothing; a failure at each step and a process ended at each step, each
// leaving the database opening with every row; a second opener at each step.

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>

#include <cstdlib>

#include "database/AlbumDatabase.h"
#include "common/DbTestSupport.h"
#include "frame/modCommon.h"
#include "frame/modCommonDB.h"
#include "common/CopyTestSupport.h"
#include "common/ModalSteps.h"
#include "frame/MessageBox.h"
#include "platform/WholeFile.h"
#include "utilities/MyCompactDatabase.h"
#include "utilities/modVLUtilities.h"

namespace {

using copytest::RecordingWindow;

// Listed in the order a run reaches the steps: the second-opener test relies on the last entry
// being Reopen, and the kill test ends one child process before each entry. A step added to the
// enum has to be added here too, or no process is killed at it and the expected outcome count no
// longer fits.
const std::vector<CompactStep> kSteps = {CompactStep::RemoveOldTemporary, CompactStep::Compact,
                                         CompactStep::CheckCompacted,     CompactStep::PublishCompacted,
                                         CompactStep::SavedCopy,          CompactStep::PublishSavedCopy,
                                         CompactStep::Replace,            CompactStep::Reopen};

// MyCompactDatabase works on the global gDatabase, so the fixture moves its album there and steers
// the run through hooks: scripted answers, a settable free space, and in some tests an action
// before each step.
class CompactTest : public dbtest::DatabaseTest {
protected:
    void SetUp() override
    {
        dbtest::DatabaseTest::SetUp();
        albumfixture::MakeAlbum(db, "Compact me", 20, 10);
        // Taken before the move: gDatabase is still closed, so Rows() reads through db. This list
        // is the baseline that later reads are compared with.
        rows = Rows();
        gDatabase = std::move(db);
        hooks.ask = [this](const std::string& title, const std::string&, bool) {
            // The title is pushed first, so the current question's answer sits at size() - 1: with
            // answers {true, false} the second question reads answers[1] and is cancelled. A
            // non-empty answers list must cover every question asked, because the index is not
            // checked.
            asked.push_back(title);
            return answers.empty() || answers[asked.size() - 1];
        };
        // Reads freeKB at the time of the call, so a test can change it between runs without
        // setting the hook again.
        hooks.freeSpaceKB = [this](const std::string&) { return freeKB; };
        hooks.reopen = DefaultCompactionHooks().reopen;
    }
    void TearDown() override
    {
        // The global outlives the fixture, so it is closed here before the base class clears up.
        CloseDatabaseDB(gDatabase);
        dbtest::DatabaseTest::TearDown();
    }

    // The rows of the main database file (closed for the read when it is open).
    std::vector<std::string> Rows()
    {
        // Falls back to db for the call in SetUp, before gDatabase has been filled.
        vldb::Database& open = gDatabase.isOpen() ? gDatabase : db;
        const bool wasOpen = open.isOpen();
        if (wasOpen)
            CloseDatabaseDB(open);
        else
            vldb::Database::open(DatabasePath(), copytest::Password()).close();  // folds a log left beside it
        std::vector<std::string> lines = dbtest::DumpFile(DatabasePath());
        // The same object is reopened and initialized again, so a test can call Rows() in the
        // middle and carry on with an open gDatabase. A database that was closed stays closed.
        if (wasOpen) {
            open = vldb::Database::open(DatabasePath(), copytest::Password());
            InitDatabaseDB(open);
        }
        return lines;
    }

    // Gives the first word of each compaction line in the log, so paths and sizes after it don't
    // matter. A line without a space is kept whole, since indexOf gives -1 and substr then takes
    // everything; a missing log gives an empty list.
    std::vector<std::string> LogLines()
    {
        QFile log(QString::fromStdString(ErrorLogPath()));
        std::vector<std::string> lines;
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray& line : log.readAll().split('\n'))
                if (line.startsWith("Compact") || line.startsWith("Copying"))
                    lines.push_back(line.trimmed().toStdString().substr(0, line.indexOf(' ')));
        return lines;
    }

    // The pattern takes wildcards, which keeps the date in a copy's name out of the tests. A
    // folder that doesn't exist has no entries and gives false.
    bool FolderHas(const std::string& folder, const char* pattern)
    {
        return !QDir(QString::fromStdString(folder)).entryList({pattern}, QDir::Files).isEmpty();
    }

    CompactionHooks hooks;
    std::optional<uint64_t> freeKB = uint64_t(1) << 40;  // 1 TiB
    std::vector<bool> answers;                           // empty: OK to every question
    // Grows over runs. A test that sets answers must clear it before each run, since its size
    // picks the answer.
    std::vector<std::string> asked;
    std::vector<std::string> rows;
    RecordingWindow window;
};

TEST_F(CompactTest, SuccessReplacesTheFileKeepsEveryRowAndLogsThreeLines)
{
    MyCompactDatabase(window, hooks);
    EXPECT_EQ(asked, (std::vector<std::string>{"Compact Database Strike 1 of 2", "Compact Database Strike 2 of 2", ""}));
    ASSERT_FALSE(window.Lines().empty());
    EXPECT_EQ(window.Lines().back(), "Successfully initialized the compacted/repaired database " + DatabasePath() + ".");
    EXPECT_TRUE(gDatabase.isOpen());
    EXPECT_TRUE(gDatabaseInitialized);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Compacting", "Copying:", "Compacted:"}));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(CompactTemporaryPath())));
    EXPECT_TRUE(FolderHas(SavedDBFolder(), "VLPA_SBR_*_0001.mdb"));
    EXPECT_EQ(Rows(), rows);

    // A second run on the same day numbers its copy 0002; declining the copy says so.
    MyCompactDatabase(window, hooks);
    EXPECT_TRUE(FolderHas(SavedDBFolder(), "VLPA_SBR_*_0002.mdb"));
    // Only the third question, about the dated copy, is declined. Without clearing asked, the two
    // earlier runs of three questions would leave six titles, and the next question would read
    // answers[6] of a list of three.
    answers = {true, true, false};
    asked.clear();
    window.notes.clear();
    MyCompactDatabase(window, hooks);
    // Searched for anywhere in the lines, because the run goes on after the copy is declined.
    EXPECT_NE(std::find(window.Lines().begin(), window.Lines().end(), "Cancelled SavedDB backup"), window.Lines().end());
    EXPECT_EQ(Rows(), rows);
}

TEST_F(CompactTest, RefusalsAndCancelsTouchNothing)
{
    // Rounded to the nearest KB: 300,000 bytes give 300,512 / 1024 = 293. The limit is strict, so
    // 1,172 KB free is refused in that example and 1,173 KB reaches the first question.
    const uint64_t sizeKB = (QFileInfo(QString::fromStdString(DatabasePath())).size() + 512) / 1024;
    struct Case {
        const char* what;
        std::optional<uint64_t> free;
        std::vector<bool> answers;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"exactly four times the size free", 4 * sizeKB, {}, "red: " + Folder() + " does not have enough free space to run Compaction."},
        {"free space unknown", std::nullopt, {}, "red: Cannot determine the free space for " + Folder() + " compact and repair cannot proceed."},
        {"cancel at the first strike", 4 * sizeKB + 1, {false}, "Cancel selected"},
        {"cancel at the second strike", 4 * sizeKB + 1, {true, false}, "Cancel selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freeKB = c.free;
        answers = c.answers;
        asked.clear();
        window.notes.clear();
        MyCompactDatabase(window, hooks);
        EXPECT_EQ(window.Lines().back(), c.line);
        // As many questions as scripted answers: none for the free-space refusals, and nothing
        // further after a cancel.
        EXPECT_EQ(asked.size(), c.answers.size());
        EXPECT_TRUE(gDatabase.isOpen());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(SavedDBFolder())));
    }
    EXPECT_EQ(Rows(), rows);

    // Another database than the program folder's own is never compacted.
    CloseDatabaseDB(gDatabase);
    // Copied while the database is closed, so the file is complete. The content is the same as the
    // program's own database; only the path makes it refused.
    QFile::copy(QString::fromStdString(DatabasePath()), QString::fromStdString(Folder() + "/copy.mdb"));
    gDatabase = vldb::Database::open(Folder() + "/copy.mdb", copytest::Password());
    window.notes.clear();
    MyCompactDatabase(window, hooks);
    EXPECT_EQ(window.Lines(), std::vector<std::string>{"red: You can only Compact and Repair this database: " + DatabasePath()});
    // A closed gDatabase is a separate refusal with its own message, reported instead of the
    // wrong-path one.
    gDatabase.close();
    window.notes.clear();
    MyCompactDatabase(window, hooks);
    EXPECT_EQ(window.Lines(), std::vector<std::string>{"red: Missing object"});
    gDatabase = vldb::Database::open(DatabasePath(), copytest::Password());
}

// Each question, closed by the window manager (the title bar's close, Alt+F4), is its Cancel;
// the questions before it are answered OK.
TEST_F(CompactTest, AClosedQuestionIsCancel)
{
    // The real question hook, so that actual message boxes appear and their closing behaviour is
    // what is tested.
    hooks.ask = DefaultCompactionHooks().ask;
    ShowBoxesWhereUnseen(true);
    // The cast holds only for a QMessageBox; the class names collected in Met() are compared with
    // that below.
    const auto ok = [](QWidget& box) { static_cast<QMessageBox&>(box).button(QMessageBox::Ok)->click(); };
    // close() sends the same close event as the title bar, which QMessageBox turns into its escape
    // button.
    const auto close = [](QWidget& box) { box.close(); };
    struct Case {
        const char* closed;
        std::vector<ModalSteps::Step> steps;
        std::string line;
        bool compacted;
    };
    const Case cases[] = {
        {"the first strike", {close}, "Cancel selected", false},
        {"the second strike", {ok, close}, "Cancel selected", false},
        {"the dated copy", {ok, ok, close}, "Cancelled SavedDB backup", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closed);
        window.notes.clear();
        // The log keeps growing over the cases, so a compaction shows as more lines than before
        // the run.
        const size_t logged = LogLines().size();
        // Set up before the call, because each modal box holds MyCompactDatabase until it is
        // answered.
        const ModalSteps answers(c.steps);
        MyCompactDatabase(window, hooks);
        // One box for each step: a missing or an extra question fails here.
        EXPECT_EQ(answers.Met(), std::vector<std::string>(c.steps.size(), "QMessageBox"));
        const std::vector<std::string> lines = window.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        EXPECT_EQ(LogLines().size() > logged, c.compacted) << "compacted or not as the answers said";
        EXPECT_FALSE(QFile::exists(QString::fromStdString(SavedDBFolder())) &&
                     FolderHas(SavedDBFolder(), "VLPA_SBR_*.mdb"))
            << "a dated copy was kept";
        EXPECT_TRUE(gDatabase.isOpen());
    }
    ShowBoxesWhereUnseen(false);
    EXPECT_EQ(Rows(), rows);
}

TEST_F(CompactTest, FailureAtEachStepLeavesTheDatabaseOpenWithEveryRow)
{
    const std::string temp = CompactTemporaryPath();
    struct Case {
        const char* what;
        CompactStep at;
        // Runs in beforeStep, just before the step does its work, so it spoils exactly what that
        // step is about to use.
        std::function<void()> mischief;
        std::string line;  // the start of the last status line
        bool reopenFails = false;
    };
    // Until PublishCompacted the new copy lies under TemporaryPathFor(temp), and afterwards under
    // temp itself. That is why the CheckCompacted cases alter the first path and the Replace case
    // removes the second. In the first case temp becomes a folder with something in it, which
    // can't be deleted as a file.
    const std::vector<Case> cases = {
        {"an old temporary file that cannot go", CompactStep::RemoveOldTemporary,
         [&] { QDir().mkpath(QString::fromStdString(temp + "/busy")); }, "red: Can't Delete " + temp},
        {"the compacted copy is damaged", CompactStep::CheckCompacted,
         [&] {
             // ReadWrite doesn't truncate, so the start of the file stays intact and the damage
             // begins halfway through.
             QFile f(QString::fromStdString(TemporaryPathFor(temp)));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.seek(f.size() / 2);
             f.write(QByteArray(16384, char(0x5A)));
         },
         "red: The database could not be compacted (the copy failed its check: "},
        {"the compacted copy lost rows", CompactStep::CheckCompacted,
         [&] {
             // Deleted through the database itself, so the file stays sound and only the
             // comparison of rows can notice the loss.
             vldb::Database copy = vldb::Database::open(TemporaryPathFor(temp), copytest::Password());
             vldb::TableCursor t = copy.openTable("tblCaption");
             t.moveLast();
             t.deleteRow();
         },
         "red: The database could not be compacted (the copy failed its check: the rows of tblCaption differ)"},
        {"SavedDB cannot be written", CompactStep::SavedCopy,
         [&] {
             // A plain file takes the folder's name, so the folder can't be created.
             QDir(QString::fromStdString(SavedDBFolder())).removeRecursively();
             QFile f(QString::fromStdString(SavedDBFolder()));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "red: The backup in " + SavedDBFolder() + " could not be made"},
        {"the compacted copy cannot be put in place", CompactStep::Replace,
         [&] { QFile::remove(QString::fromStdString(temp)); }, "red: Can't replace " + DatabasePath()},
        {"the reopen fails", CompactStep::Reopen, {}, "red: Could not initialize the compacted/repaired database", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.notes.clear();
        // Clears the plain file left by the SavedDB case. When SavedDB is a real folder this does
        // nothing, since QFile::remove doesn't delete folders.
        QFile::remove(QString::fromStdString(SavedDBFolder()));
        hooks.beforeStep = [&](CompactStep s) {
            if (s == c.at && c.mischief)
                c.mischief();
        };
        hooks.reopen = c.reopenFails ? [](vldb::Database&, const std::string&) { return false; }
                                     : DefaultCompactionHooks().reopen;
        MyCompactDatabase(window, hooks);
        ASSERT_FALSE(window.Lines().empty());
        // rfind from position 0 gives 0 only when the line starts with the expected text.
        EXPECT_EQ(window.Lines().back().rfind(c.line, 0), 0u) << window.Lines().back();
        EXPECT_EQ(gDatabase.isOpen(), !c.reopenFails);
        EXPECT_EQ(Rows(), rows);
        // Both removals are needed: temp is a folder after the first case and may be a file after
        // others.
        QDir(QString::fromStdString(temp)).removeRecursively();
        QFile::remove(QString::fromStdString(temp));
        // The next case needs an open database, or it would stop at the missing-object refusal.
        if (!gDatabase.isOpen()) {
            gDatabase = vldb::Database::open(DatabasePath(), copytest::Password());
            InitDatabaseDB(gDatabase);
        }
    }
}

TEST_F(CompactTest, ASecondOpenerAtAnyStepIsRefusedOrHoldsTheCompactedFile)
{
    std::vector<std::string> outcomes;
    // Declared outside the hook so that a successful open stays held while the run tries its own
    // reopen.
    vldb::Database second;
    hooks.beforeStep = [&](CompactStep) {
        try {
            second = vldb::Database::open(DatabasePath(), copytest::Password());
            outcomes.push_back("holds " + std::to_string(second.openTable("tblPageElement").recordCount()));
        } catch (const VLError& e) {
            outcomes.push_back(std::to_string(e.number));
        }
    };
    MyCompactDatabase(window, hooks);
    // Seven refusals, then success before Reopen, when the compacted file is in place and not yet
    // opened. 200 is the 20 times 10 given to MakeAlbum. The holder then makes the run's own
    // reopen fail.
    std::vector<std::string> expected(kSteps.size() - 1, "3045");
    expected.push_back("holds 200");
    EXPECT_EQ(outcomes, expected);
    EXPECT_EQ(window.Lines().back().rfind("red: Could not initialize", 0), 0u);
    EXPECT_EQ(second.checkIntegrity(), "ok");
    // Has to let go first, or opening gDatabase would be refused in turn.
    second.close();
    gDatabase = vldb::Database::open(DatabasePath(), copytest::Password());
    EXPECT_EQ(Rows(), rows);
}

// The compacting half of the kill test: compacts the program folder's database and ends the
// process at once before the given step, with exit code 42.
TEST(CompactKilled, EndsBeforeAStep)
{
    // Holds the folder and the step number, parted by a bar. An ordinary run of the tests has no
    // such variable and skips.
    const QByteArray args = qgetenv("VL_COMPACT_KILL");
    if (args.isEmpty())
        GTEST_SKIP() << "runs as the child of AProcessEndedAtAnyStepLeavesEveryRow";
    const QList<QByteArray> parts = args.split('|');
    OverrideProgramFolder(parts[0].toStdString());
    gDatabase = vldb::Database::open(MainDatabasePath(), copytest::Password());
    CompactionHooks hooks = DefaultCompactionHooks();
    hooks.ask = [](const std::string&, const std::string&, bool) { return true; };
    hooks.freeSpaceKB = [](const std::string&) { return std::optional<uint64_t>(uint64_t(1) << 40); };
    const int killAt = parts[1].toInt();
    hooks.beforeStep = [killAt](CompactStep s) {
        // _Exit runs no destructors or exit handlers, so the database is left unclosed, as when a
        // process is killed.
        if (static_cast<int>(s) == killAt)
            std::_Exit(42);
    };
    RecordingWindow window;
    MyCompactDatabase(window, hooks);
    // 99 matches no step, so that run finishes and ends here with 42. Any other number arriving
    // here means its step was never reached, and 3 makes the parent's check fail.
    std::_Exit(killAt == 99 ? 42 : 3);
}

// A process ended at any step leaves the database whole with every row, and no part of a copy
// under a copy's name; the next start removes what it left and names it in the log.
TEST_F(CompactTest, AProcessEndedAtAnyStepLeavesEveryRowAndNoPartOfACopy)
{
    // Closed so that the child process can open the file.
    CloseDatabaseDB(gDatabase);
    std::vector<int> kills;
    for (CompactStep s : kSteps)
        kills.push_back(static_cast<int>(s));
    kills.push_back(99);  // after the last step, without closing
    const QString saved = QString::fromStdString(SavedDBFolder());
    std::map<int, size_t> leftAt;
    for (int killAt : kills) {
        SCOPED_TRACE(killAt);
        QProcess child;
        dbtest::StartChildTest(child, "VL_COMPACT_KILL", Folder() + "|" + std::to_string(killAt), "CompactKilled.*");
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 42) << child.readAllStandardOutput().toStdString();
        {
            // The inner scope closes the database again before DumpFile reads the file and the
            // next child opens it.
            vldb::Database reopened = vldb::Database::open(DatabasePath(), copytest::Password());
            EXPECT_EQ(reopened.checkIntegrity(), "ok");
            // Every file under a copy's name is a whole, sound copy.
            std::vector<std::string> named = {CompactTemporaryPath()};
            // Copies from earlier rounds stay in the folder, so they are checked again each time.
            for (const QString& name : QDir(saved).entryList({"VLPA_SBR_*"}, QDir::Files))
                named.push_back((saved + "/" + name).toStdString());
            for (const std::string& copy : named) {
                if (QFile::exists(QString::fromStdString(copy))) {
                    EXPECT_EQ(CopyCheckFailure(copy, reopened), "") << copy;
                }
            }
        }
        EXPECT_EQ(dbtest::DumpFile(DatabasePath()), rows);

        // Listed before the clean-up, hidden files included, to have something to compare its
        // result with.
        std::vector<std::string> left;
        for (const QString& folder : {QString::fromStdString(Folder()), saved})
            for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (IsTemporaryName(name.toStdString()) || name == "CMPQ.mdb")
                    left.push_back((folder + "/" + name).toStdString());
        // With the old log gone, the lines found below can only come from this round's clean-up.
        QFile::remove(QString::fromStdString(ErrorLogPath()));
        std::vector<std::string> removed = RemoveUnfinishedFiles();
        leftAt[killAt] = left.size();
        // Sorted because the two lists may come in different orders; the comparison also catches a
        // file removed that shouldn't be.
        std::sort(left.begin(), left.end());
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, left);
        QFile log(QString::fromStdString(ErrorLogPath()));
        // A missing log reads as empty text, which is enough when nothing was left behind.
        const QString logText = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        for (const std::string& path : left)
            EXPECT_TRUE(logText.contains(QString::fromStdString("Removed " + path + ", left unfinished")))
                << path;
    }
    // A copy written but not yet checked and named is there only under its temporary name.
    EXPECT_EQ(leftAt[static_cast<int>(CompactStep::CheckCompacted)], 1u);
    EXPECT_EQ(leftAt[static_cast<int>(CompactStep::PublishSavedCopy)], 2u);  // with CMPQ.mdb
    gDatabase = vldb::Database::open(DatabasePath(), copytest::Password());
}

}  // namespace
