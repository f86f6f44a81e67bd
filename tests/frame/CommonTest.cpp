/*
 * Checks the shared helpers for rounding, date text, program names, files, help pages, the
 * instance lock and database replacement. Pure functions are run through tables of cases or direct
 * calls, while the Helpers tests use FrameFixture, whose Folder() acts as the program folder and
 * whose messages list collects what the user would be told. Some helpers change state of the whole
 * process, such as the program folder, the current directory or the held lock, so the order of
 * calls and the restoring steps inside a test matter.
 */
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include "common/FrameFakes.h"
#include "frame/modCommonDB.h"

namespace {

// Creates an empty file, or empties an existing one. A failed ASSERT_TRUE leaves only this
// function, so the calling test is marked as failed but carries on.
void Touch(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
}

QDateTime At(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

TEST(RoundToLong, HalvesGoToEvenAndOutOfRangeOverflows)
{
    struct Case {
        double value;
        std::optional<int32_t> expected;  // empty: overflow
    };
    // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is judged after
    // rounding: 2147483647.4 becomes 2147483647 and fits, while 2147483647.5 would become
    // 2147483648, one too many. The lowest value is written as -2147483647 - 1 because 2147483648
    // is no int literal.
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {-0.5, 0},
        {1.5, 2},
        {2.4999, 2},
        {2.5001, 3},
        {-2.5001, -3},
        {0.0, 0},
        {2147483647.0, 2147483647},
        {2147483647.4, 2147483647},
        {-2147483648.0, -2147483647 - 1},
        {-2147483648.5, -2147483647 - 1},  // the even neighbour is still in range
        {2147483647.5, std::nullopt},
        {3000000000.0, std::nullopt},
        {-3000000000.0, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.expected) {
            EXPECT_EQ(RoundToLong(c.value), *c.expected);
        } else {
            // Caught by hand because EXPECT_THROW would check only the type, not the number and
            // text. ADD_FAILURE doesn't return, so the remaining cases still run.
            try {
                RoundToLong(c.value);
                ADD_FAILURE() << "no overflow";
            } catch (const VLError& e) {
                EXPECT_EQ(e.number, 6);
                EXPECT_EQ(e.description, "Overflow");
            }
        }
    }
}

TEST(DateStamps, StampAndItsPartsReadAlikeEverywhere)
{
    EXPECT_EQ(DateTimeStamp(At(2010, 1, 1, 0, 0, 0)), "01-Jan-2010 00:00:00");
    EXPECT_EQ(DateTimeStamp(At(2009, 12, 31, 23, 59, 59)), "31-Dec-2009 23:59:59");
    EXPECT_EQ(DateTimeStamp(At(2012, 3, 5, 14, 7, 9)), "05-Mar-2012 14:07:09");

    EXPECT_EQ(PadTwo(7), "07");
    EXPECT_EQ(PadTwo(0), "00");
    EXPECT_EQ(PadTwo(42), "42");
    // Padding also cuts: the last digits are kept, so 105 gives 05 and, below, 12345 gives 2345.
    EXPECT_EQ(PadTwo(105), "05");
    EXPECT_EQ(PadFour(987), "0987");
    EXPECT_EQ(PadFour(5), "0005");
    EXPECT_EQ(PadFour(12), "0012");
    EXPECT_EQ(PadFour(2012), "2012");
    EXPECT_EQ(PadFour(12345), "2345");
    EXPECT_EQ(MonthAbbrev(1), "Jan");
    EXPECT_EQ(MonthAbbrev(9), "Sep");
    EXPECT_EQ(MonthAbbrev(12), "Dec");
    // A month outside 1 to 12 gives empty text, not an error.
    EXPECT_EQ(MonthAbbrev(0), "");
    EXPECT_EQ(MonthAbbrev(13), "");
}

TEST(DeletedName, FormatLengthAndNoRepeatWithinOneSecond)
{
    // The order of these calls matters: DeletedNameAt remembers earlier results, so repeating the
    // same name and second adds #2, then #3. A new second starts again without a number.
    EXPECT_EQ(DeletedNameAt("Holiday", At(2012, 3, 5, 14, 7, 9)), "Deleted Mar 5/12 14:07:09: Holiday");
    EXPECT_EQ(DeletedNameAt("Holiday", At(2012, 3, 5, 14, 7, 9)), "Deleted Mar 5/12 14:07:09 #2: Holiday");
    EXPECT_EQ(DeletedNameAt("Holiday", At(2012, 3, 5, 14, 7, 9)), "Deleted Mar 5/12 14:07:09 #3: Holiday");
    EXPECT_EQ(DeletedNameAt("Holiday", At(2012, 3, 5, 14, 7, 10)), "Deleted Mar 5/12 14:07:10: Holiday");

    const std::string longName(200, 'x');
    const std::string first = DeletedNameAt(longName, At(2020, 11, 25, 8, 0, 1));
    const std::string second = DeletedNameAt(longName, At(2020, 11, 25, 8, 0, 1));
    // The stamp with its colon and space takes 28 characters, so 100 of the 200 x's fit within
    // 128. The cut must fall on the name: losing the #2 of the second result would make both names
    // equal.
    EXPECT_EQ(first.size(), 128u);
    EXPECT_EQ(second.size(), 128u);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(first.rfind("Deleted Nov 25/20 08:00:01", 0), 0u);
    EXPECT_NE(first, second);

    // This form takes the time itself. The names differ whether both calls fall in one second or
    // the clock ticks between them.
    EXPECT_NE(DeletedName("Trip"), DeletedName("Trip"));
}

TEST(ProgramNames, RealExecutableNamesGiveTheRightOrder)
{
    struct Case {
        const char* exe;
        const char* thisName;
        const char* otherName;
    };
    // The match is exact in letter case: VLPA gets the first order, while vlpa falls to the same
    // default as an unrelated name.
    const Case cases[] = {
        {"VLPA", "Velmora", "Velmora Utilities"},
        {"VLUtils", "Velmora Utilities", "Velmora"},
        {"vlpa", "Velmora Utilities", "Velmora"},
        {"PhotoAlbum", "Velmora Utilities", "Velmora"},
        {"test_frame", "Velmora Utilities", "Velmora"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        const ProgramNames names = ProgramNamesFor(c.exe);
        EXPECT_EQ(names.thisProgram, c.thisName);
        EXPECT_EQ(names.otherProgram, c.otherName);
    }
    SetProgramNames();
    EXPECT_EQ(gThisProgramName, "Velmora Utilities");  // this test program is not VLPA
}

using Helpers = FrameFixture;

TEST_F(Helpers, FileExistsCountsOnlyVisibleFilesNamedLiterally)
{
    const std::string dir = Folder();
    Touch(dir + "/photo.jpg");
    Touch(dir + "/.hidden.jpg");
    // The star and question mark are part of this file's name. It must be found as written, while
    // the patterns *.jpg and phot?.jpg in the table must not match photo.jpg.
    Touch(dir + "/a*b?.jpg");
    Touch(dir + "/readonly.jpg");
    QFile::setPermissions(QString::fromStdString(dir + "/readonly.jpg"), QFile::ReadOwner);
    // A folder with a file's extension, to show that the kind of entry decides and not its name.
    QDir(QString::fromStdString(dir)).mkdir("Album.jpg");
    std::filesystem::create_symlink(dir + "/photo.jpg", dir + "/link.jpg");

    struct Case {
        std::string path;
        bool exists;
    };
    const Case cases[] = {
        {dir + "/photo.jpg", true},
        {dir + "/readonly.jpg", true},
        {dir + "/link.jpg", true},
        {dir + "/a*b?.jpg", true},
        {dir + "/Album.jpg", false},
        {dir, false},
        {dir + "/.hidden.jpg", false},
        {dir + "/missing.jpg", false},
        {"/no/such/drive/photo.jpg", false},
        {dir + "/*.jpg", false},
        {dir + "/phot?.jpg", false},
        {dir + "/photo.jpg/", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExists(c.path), c.exists);
        // DirSafe must agree with FileExists in each case: it returns the bare file name when the
        // file counts as existing and empty text otherwise.
        EXPECT_EQ(DirSafe(c.path).empty(), !c.exists);
    }
    EXPECT_EQ(DirSafe(dir + "/photo.jpg"), "photo.jpg");
    // Whatever the helpers push must be popped again, also for paths that don't exist.
    EXPECT_EQ(CallStackCount(), 0);
}

TEST_F(Helpers, MissingHelpPagesAreExplained)
{
    ShowHelp();
    ShowHelpContext(601);
    // An ASSERT, because the lines below index into messages and would read past its end if one
    // were absent.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].first, "Velmora Explanation");
    EXPECT_EQ(messages[0].second, "Help File '" + Folder() + "/Help/index.html' not found.");
    EXPECT_EQ(messages[1].second, "Help File '" + Folder() + "/Help/601.html' not found.");
}

TEST(HelpPages, BuildStagesOnePagePerContextNumber)
{
    // The staged pages exist only after a build, so without the variable the test is skipped and
    // not failed.
    const QByteArray programDir = qgetenv("VL_TEST_PROGRAM_DIR");
    if (programDir.isEmpty())
        GTEST_SKIP() << "VL_TEST_PROGRAM_DIR is not set";
    OverrideProgramFolder(programDir.toStdString());
    // Called after each change of the program folder, so that the help path follows it.
    SetHelpFile();
    EXPECT_TRUE(FileExists(HelpFile())) << HelpFile();
    for (int32_t context : {1, 201, 301, 401, 501, 601, 701, 702, 703, 951, 1004})
        EXPECT_TRUE(FileExists(HelpPagePath(context))) << HelpPagePath(context);
    // A plain TEST has no fixture to tidy up, so the folder and help path are set again here for
    // the tests that run later.
    OverrideProgramFolder("");
    SetHelpFile();
}

TEST_F(Helpers, SecondInstanceIsRefusedWhileTheLockIsHeld)
{
    // A second QLockFile on the same path is refused even within one process, so this object can
    // play the other instance. The timeout of 0 means it doesn't wait.
    QLockFile other(QString::fromStdString(InstanceLockPath()));
    ASSERT_TRUE(other.tryLock(0));
    try {
        CheckPrevInstance();
        FAIL() << "a second instance was let through";
    } catch (const EndedAtOnce& end) {
        EXPECT_EQ(end.exitCode, 1);
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Velmora Explanation");
    EXPECT_EQ(messages[0].second, "A previous instance of this software is running. The program can not be started.");

    // The lock must be free before the next check, which then takes it and keeps it: the lock file
    // stays on disk until ReleaseInstanceLock removes it.
    other.unlock();
    EXPECT_NO_THROW(CheckPrevInstance());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(InstanceLockPath())));
    EXPECT_EQ(messages.size(), 1u);
    ReleaseInstanceLock();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(InstanceLockPath())));
}

TEST_F(Helpers, ChangeToProgramFolderMakesItCurrentOrRaises)
{
    // The current directory belongs to the whole process, so it is saved here and put back before
    // the failing case.
    const std::filesystem::path before = std::filesystem::current_path();
    ChangeToProgramFolder();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(Folder()));
    std::filesystem::current_path(before);

    OverrideProgramFolder(Folder() + "/gone");
    try {
        ChangeToProgramFolder();
        FAIL() << "no error";
    } catch (const VLError& e) {
        EXPECT_EQ(e.number, 76);
    }
}

TEST(IsObjectSet, TellsSetFromEmpty)
{
    std::shared_ptr<int> empty;
    EXPECT_FALSE(IsObjectSet(empty));
    EXPECT_TRUE(IsObjectSet(std::make_shared<int>(1)));
}

// An album database file is replaced or deleted with the logs a crashed run left beside it,
// which the engine would otherwise read into the new file.
TEST_F(Helpers, DatabaseFileIsReplacedOrDeletedWithItsStaleLogs)
{
    const std::string from = Folder() + "/LatestVLPA.mdb";
    const std::string to = Folder() + "/VLPA.mdb";
    auto write = [](const std::string& path, const char* text) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Returns a marker for a file that can't be opened, which keeps a missing file apart from an
    // empty one.
    auto read = [](const std::string& path) {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
    };
    write(from, "backup");
    // The logs are named after the target, as in VLPA.mdb-wal, so they are found from the path
    // being replaced and not from the source.
    for (const char* log : {"-wal", "-shm"})
        write(to + log, "stale");
    write(to, "old");
    ReplaceDatabaseFile(from, to, "modMain.MainOpenDB");
    EXPECT_EQ(read(to), "backup");
    EXPECT_EQ(read(to + "-wal"), "<none>");
    EXPECT_EQ(read(to + "-shm"), "<none>");

    write(to + "-wal", "stale");
    DeleteDatabaseFile(to, "VLUtils");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(to)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(to + "-wal")));
    DeleteDatabaseFile(to, "VLUtils");  // already gone: nothing to do

    try {
        // The last argument names the caller and comes back as the error's source.
        ReplaceDatabaseFile(Folder() + "/gone.mdb", to, "modMain.MainOpenDB");
        FAIL() << "a missing source was copied";
    } catch (const VLError& e) {
        EXPECT_EQ(e.number, vlerr::FileNotFound);
        EXPECT_EQ(e.description, "Can't read " + Folder() + "/gone.mdb: it does not exist.");
        EXPECT_EQ(e.source, "modMain.MainOpenDB");
    }
}
