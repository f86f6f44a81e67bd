// Files written under a temporary name and renamed when complete: the real name never shows a
// part; an unpublished temporary goes away; the temporaries of ended runs are removed and
// those of running programs kept; failures name the file and the cause.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/VLError.h"
#include "platform/WholeFile.h"

namespace {

// Writes files and folders under temporary names in a fresh directory and checks what publishing,
// giving up, cleaning and copying leave there. A PendingFile supplies the temporary path, the test
// fills it, and publish renames it to the target; destruction removes what was not published. The
// helpers read contents and list the directory with hidden entries, so a forgotten temporary shows
// up in the final listing. Permission tests change modes in that same directory and must restore
// them.
class WholeFileTest : public ::testing::Test {
protected:
    std::string At(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    static void Write(const std::string& path, const QByteArray& bytes)
    {
        QFile f(QString::fromStdString(path));
        // The assertion returns from this helper alone, not from the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray Read(const std::string& path)
    {
        QFile f(QString::fromStdString(path));
        // The marker tells a file that cannot be opened from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QStringList Entries() const
    {
        // Temporary names begin with a dot, so without the hidden entries leftovers would go
        // unseen.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The id of a process that has ended.
    static pid_t EndedProcess()
    {
        QProcess child;
        child.start("true", {});
        EXPECT_TRUE(child.waitForStarted());
        // Read while the object still tracks the child; QProcess reports 0 once it has finished.
        const pid_t pid = static_cast<pid_t>(child.processId());
        EXPECT_TRUE(child.waitForFinished());
        return pid;
    }

    QTemporaryDir dir;
};

TEST_F(WholeFileTest, TheRealNameShowsNothingUntilTheWholeFileIsPublished)
{
    const std::string target = At("VLPA_EX_0001.mdb");
    {
        PendingFile pending(target);
        // The temporary is the target's name with a leading dot and the writer's process id at the
        // end, in the target's own folder. The id is what later tells whether the writer still
        // runs.
        EXPECT_EQ(pending.path(), At(".VLPA_EX_0001.mdb.partial-" + std::to_string(getpid())));
        EXPECT_TRUE(IsTemporaryName(QFileInfo(QString::fromStdString(pending.path())).fileName().toStdString()));
        Write(pending.path(), "whole");
        // A companion file as a database would leave it; it must not outlast the pending file.
        Write(pending.path() + "-journal", "x");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(target)));
        pending.publish(WhenTaken::Refuse, "test");
        EXPECT_EQ(Read(target), "whole");
    }
    // Listed after the block, because the companion may stay until the pending file is destroyed.
    EXPECT_EQ(Entries(), QStringList{"VLPA_EX_0001.mdb"});

    // A taken name is refused and kept, or replaced in one rename; an unpublished temporary and
    // its companions go when the writer gives up.
    struct Case {
        WhenTaken taken;
        QByteArray after;
        // Zero means that publishing is expected to succeed.
        int error;
    };
    for (const Case& c : {Case{WhenTaken::Refuse, "whole", vlerr::FileAlreadyExists}, Case{WhenTaken::Replace, "new", 0}}) {
        // Both rounds use the same temporary name, so the refused round has to clear its files
        // before the second begins.
        PendingFile pending(target);
        Write(pending.path(), "new");
        Write(pending.path() + "-wal", "log");
        try {
            pending.publish(c.taken, "test");
            // Also catches a missing refusal: if publish returns in the first round, the expected
            // error is not zero.
            EXPECT_EQ(c.error, 0);
        } catch (const VLError& e) {
            EXPECT_EQ(e.number, c.error);
            EXPECT_EQ(e.description, "Can't rename " + pending.path() + " to " + target + ": the name is taken.");
            EXPECT_EQ(e.source, "test");
        }
    }
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(Entries(), QStringList{"VLPA_EX_0001.mdb"});
}

TEST_F(WholeFileTest, AFolderIsPublishedWholeAndNeverOverAnother)
{
    const std::string bundle = At("VLPA_CD_0001");
    PendingFile staging(bundle);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(staging.path())));
    Write(staging.path() + "/a.jpg", "picture");
    // The folder in the way is empty. A plain POSIX rename would replace an empty folder, so this
    // case shows that publishing refuses by itself.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(bundle)));
    EXPECT_THROW(staging.publish(WhenTaken::Replace, "test"), VLError);
    ASSERT_TRUE(QDir().rmdir(QString::fromStdString(bundle)));
    // The failed attempt left the staged folder intact, and the same object can publish once the
    // name is free.
    staging.publish(WhenTaken::Refuse, "test");
    EXPECT_EQ(Read(bundle + "/a.jpg"), "picture");
}

TEST_F(WholeFileTest, TheTemporariesOfEndedRunsAreRemovedAndThoseOfRunningOnesKept)
{
    const std::string ended = std::to_string(EndedProcess());
    // The parent process is certain to be another one that is running while the test runs.
    const std::string running = std::to_string(getppid());
    // Kept are names whose process runs, even with a companion suffix, and names that miss part of
    // the pattern: no marker, no id, an id that is not a number, or no leading dot.
    const QStringList kept = {".VLPA.mdb.partial-" + QString::fromStdString(running),
                              ".VLPA.mdb.partial-" + QString::number(getpid()) + "-wal",
                              ".hidden",
                              ".x.partial-",
                              ".x.partial-12a",
                              "CMPQ.mdb",
                              "x.mdb.partial-" + QString::fromStdString(ended)};
    const QStringList removed = {".CMPQ.mdb.partial-" + QString::fromStdString(ended),
                                 ".CMPQ.mdb.partial-" + QString::fromStdString(ended) + "-journal",
                                 ".VLPA_CD_0001.partial-" + QString::fromStdString(ended)};
    for (const QString& name : kept + removed)
        Write(At(name.toStdString()), "x");
    // The loop made this name a plain file; it becomes a folder with a nested file, so that
    // removal has to go down into it.
    QFile::remove(QString::fromStdString(At(removed[2].toStdString())));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(At(removed[2].toStdString() + "/inner"))));
    Write(At(removed[2].toStdString() + "/inner/a.jpg"), "x");

    std::vector<std::string> gone = RemoveLeftTemporaries(dir.path().toStdString());
    // Both lists are sorted because the order in which removals are reported does not matter. The
    // folder is reported once, without its contents.
    std::sort(gone.begin(), gone.end());
    std::vector<std::string> expected;
    for (const QString& name : removed)
        expected.push_back(At(name.toStdString()));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(gone, expected);
    QStringList left = kept;
    left.sort();
    EXPECT_EQ(Entries(), left);
}

TEST_F(WholeFileTest, ACopyIsWholeOrAbsentAndAFailureNamesTheFileAndTheCause)
{
    const std::string source = At("source.mdb");
    Write(source, QByteArray(300000, 'v'));
    // The source is read-only, yet the copy must be writable by its owner, so the mode is not
    // carried over.
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(source), QFileDevice::ReadOwner));
    CopyFileWhole(source, At("copy.mdb"), WhenTaken::Refuse, "test");
    EXPECT_EQ(Read(At("copy.mdb")), Read(source));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(At("copy.mdb"))).permissions() & QFileDevice::WriteOwner);

    struct Case {
        const char* what;
        std::string from, to;
        int number;
        std::string description;
    };
    // The missing folder is reported under the target's full path. An empty description means that
    // the number alone is checked.
    const std::vector<Case> cases = {
        {"no source", At("missing.mdb"), At("x.mdb"), vlerr::FileNotFound,
         "Can't read " + At("missing.mdb") + ": it does not exist."},
        {"no folder", source, At("none/x.mdb"), vlerr::FileNotFound, "Can't write " + At("none/x.mdb") + ": it does not exist."},
        {"name taken", source, At("copy.mdb"), vlerr::FileAlreadyExists, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            CopyFileWhole(c.from, c.to, WhenTaken::Refuse, "test");
            ADD_FAILURE() << "copied";
        } catch (const VLError& e) {
            EXPECT_EQ(e.number, c.number);
            if (!c.description.empty()) {
                EXPECT_EQ(e.description, c.description);
            }
        }
    }
    // The failed copies left neither x.mdb nor a hidden temporary.
    EXPECT_EQ(Entries(), (QStringList{"copy.mdb", "source.mdb"}));
}

// Why a file cannot be written, as its modes and its folder's show it; a file or folder without
// any write permission is read-only for everyone, the super-user too.
TEST_F(WholeFileTest, WhatStandsInTheWayOfWritingAFileIsSaidInPlainWords)
{
    const std::string file = At("VLPA.mdb");
    Write(file, "album");
    const std::string folder = dir.path().toStdString();
    struct Case {
        const char* what;
        mode_t fileMode, folderMode;
        std::string path;
        const char* cause;
    };
    // The last path does not exist, so the folder alone decides; the file mode there still applies
    // to the existing file. An empty cause means that writing is possible.
    const Case cases[] = {
        {"writable", 0644, 0755, file, ""},
        {"read-only file", 0444, 0755, file, "the file is read-only"},
        {"read-only folder", 0644, 0555, file, "the folder is read-only"},
        {"a new file in a read-only folder", 0644, 0555, At("new.mdb"), "the folder is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file's mode is set on the existing file, whichever path is asked about.
        ASSERT_EQ(chmod(file.c_str(), c.fileMode), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        EXPECT_EQ(WhyNotWritable(c.path), c.cause);
        // Restored in each round, so that the temporary directory can be emptied at the end. The
        // check before it does not stop the test when it fails, so this line is still reached.
        chmod(folder.c_str(), 0755);
    }
}

}  // namespace
