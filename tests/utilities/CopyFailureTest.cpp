// An album copy that fails part way leaves the destination exactly as it was: a value the
// destination refuses at a chosen row (a red line; the program goes on), a failure the program
// cannot go on from (undone, then the error handler), and a process killed in the middle.

#include <QProcess>

#include <algorithm>

#include <cstdlib>

#include "common/DbTestSupport.h"
#include "frame/modCallStack.h"
#include "common/CopyTestSupport.h"
#include "common/FullDisk.h"
#include "utilities/VLCopyAlbum.h"

namespace {

using albumfixture::Writer;
using copytest::CopyTest;

// An album of pages with one caption each; the caption of page longAt is long.
int32_t CaptionAlbum(vldb::Database& db, int32_t pages, int32_t longAt)
{
    Writer w(db);
    const int32_t album = w.album("Captions");
    for (int32_t p = 1; p <= pages; ++p)
        w.text(w.page(album, p), 1, p == longAt ? std::string(200, 'x') : "page " + std::to_string(p));
    return album;
}

TEST_F(CopyTest, ValueRefusedAtAChosenRowUndoesTheCopyAndTheProgramGoesOn)
{
    other.close();
    QFile::remove(QString::fromStdString(OtherPath()));
    other = copytest::MakeAlbumDatabase(OtherPath(), [](vldb::TableDef& t) {
        if (t.name == "tblCaption")
            for (vldb::FieldDef& f : t.fields)
                if (f.name == "Text")
                    f = vldb::FieldDef("Text", vldb::FieldType::Text, 50);
    });
    Writer(other).album("Already there");
    const int32_t bad = CaptionAlbum(db, 20, 15);
    const int32_t good = CaptionAlbum(db, 3, 0);
    const std::vector<std::string> before = Dump(other);

    int32_t copy = -1;
    EXPECT_EQ(VLCopyAlbum(caller, bad, db, other, copy, "", "", false), "");
    EXPECT_EQ(copy, 0);
    ASSERT_EQ(caller.Lines().size(), 1u);
    EXPECT_NE(caller.Lines()[0].find("red: The copy was undone"), std::string::npos) << caller.Lines()[0];
    EXPECT_NE(caller.Lines()[0].find("tblCaption.Text"), std::string::npos) << caller.Lines()[0];
    EXPECT_EQ(CallStackCount(), 0);
    EXPECT_EQ(other.checkIntegrity(), "ok");
    EXPECT_EQ(Dump(other), before);

    EXPECT_EQ(VLCopyAlbum(caller, good, db, other, copy, "", "", false), "Captions");
    EXPECT_GT(copy, 0);
}

TEST_F(CopyTest, UnexpectedFailureIsUndoneBeforeTheErrorHandlerRuns)
{
    // A destination that allows one page per album fails at the second page.
    other.close();
    QFile::remove(QString::fromStdString(OtherPath()));
    other = copytest::MakeAlbumDatabase(OtherPath(), [](vldb::TableDef& t) {
        if (t.name == "tblPage")
            t.indexes.push_back(vldb::IndexDef("OnePage", {"AlbumID"}, false, true));
    });
    const int32_t album = CaptionAlbum(db, 5, 0);
    const std::vector<std::string> before = Dump(other);
    int32_t copy = 0;
    const dbtest::Fatal fatal = FatalOf([&] { VLCopyAlbum(caller, album, db, other, copy, "", "", false); });
    EXPECT_TRUE(fatal.reached);
    EXPECT_EQ(fatal.number, "3022");
    EXPECT_NE(fatal.description.find(" " + DatabasePath() + " to " + OtherPath()), std::string::npos)
        << fatal.description;
    EXPECT_EQ(Dump(other), before);
}

// The copying half of the kill test: copies the first album of one file into another and ends
// the process at once in the middle, at the given BumpIt, with exit code 42.
TEST(CopyKilled, EndsInTheMiddleOfAnAlbumCopy)
{
    const QByteArray args = qgetenv("VL_COPYTEST_KILL");
    if (args.isEmpty())
        GTEST_SKIP() << "runs as the child of KilledCopyLeavesTheDestinationAsItWas";
    const QList<QByteArray> parts = args.split('|');
    ASSERT_EQ(parts.size(), 3);
    vldb::Database src = vldb::Database::open(parts[0].toStdString(), copytest::Password());
    vldb::Database dst = vldb::Database::open(parts[1].toStdString(), copytest::Password());
    const int32_t album = src.openRecordset("SELECT MIN(ID) FROM tblAlbum").field(0).toInt32();
    copytest::RecordingWindow window;
    const int killAt = parts[2].toInt();
    window.onBump = [killAt](int bumps) {
        if (bumps == killAt)
            std::_Exit(42);
    };
    int32_t copy = 0;
    VLCopyAlbum(window, album, src, dst, copy, "", "", false);
    std::_Exit(3);
}

TEST_F(CopyTest, KilledCopyLeavesTheDestinationAsItWas)
{
    albumfixture::MakeAlbum(db, "Killed", 60, 10);
    Writer(other).album("Already there");
    db.close();
    other.close();
    const std::vector<std::string> source = dbtest::DumpFile(DatabasePath());
    const std::vector<std::string> before = dbtest::DumpFile(OtherPath());
    for (int killAt : {2, 40}) {
        SCOPED_TRACE(killAt);
        QProcess child;
        dbtest::StartChildTest(child, "VL_COPYTEST_KILL", DatabasePath() + "|" + OtherPath() + "|" + std::to_string(killAt),
                               "CopyKilled.*");
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 42) << child.readAllStandardOutput().toStdString();
        {
            vldb::Database reopened = vldb::Database::open(OtherPath(), copytest::Password());
            EXPECT_EQ(reopened.checkIntegrity(), "ok");
        }
        EXPECT_EQ(dbtest::DumpFile(OtherPath()), before);
        {
            vldb::Database reopened = vldb::Database::open(DatabasePath(), copytest::Password());
        }
        EXPECT_EQ(dbtest::DumpFile(DatabasePath()), source);
    }
    db = vldb::Database::open(DatabasePath(), copytest::Password());
    other = vldb::Database::open(OtherPath(), copytest::Password());
}

// A disk that fills during the copy undoes it with a red line naming the file and the cause,
// and the program goes on; one that fills only when the stored copy is flushed leaves the copy
// done, told as done, so nobody copies the album twice.
TEST_F(CopyTest, AFullDiskIsToldAndACommittedCopyIsDone)
{
    const int32_t album = albumfixture::MakeAlbum(db, "Full", 30, 10);
    other.close();
    const std::string pristine = OtherPath() + ".pristine";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(OtherPath()), QString::fromStdString(pristine)));
    const std::vector<std::string> before = dbtest::DumpFile(OtherPath());
    struct Case {
        const char* name;
        fulldisk::Room room;
        const char* note;  // the red line before the cause
        bool copied;
    };
    const Case cases[] = {
        {"full during the copy", fulldisk::Room::None, "The copy was undone: ", false},
        {"full when the copy is flushed", fulldisk::Room::ForLogsOnly, "The copy is done. ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QString::fromStdString(OtherPath()));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(pristine), QString::fromStdString(OtherPath())));
        other = vldb::Database::open(OtherPath(), copytest::Password());
        copytest::RecordingWindow window;
        int32_t copy = 0;
        {
            fulldisk::FullDisk full(c.room);
            VLCopyAlbum(window, album, db, other, copy, "", "", false);
        }
        EXPECT_EQ(CallStackCount(), 0);
        const std::vector<std::string> lines = window.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            std::string("red: ") + c.note + "Can't write " + OtherPath() + ": the disk is full."),
                  lines.end())
            << ::testing::PrintToString(lines);
        other.close();
        vldb::Database reopened = vldb::Database::open(OtherPath(), copytest::Password());
        EXPECT_EQ(reopened.checkIntegrity(), "ok");
        const int32_t copies = reopened.openRecordset("SELECT ID FROM tblAlbum WHERE Name LIKE 'Full%'").recordCount();
        reopened.close();
        EXPECT_EQ(copy > 0, c.copied);
        EXPECT_EQ(copies, c.copied ? 1 : 0);
        if (!c.copied) {
            EXPECT_EQ(dbtest::DumpFile(OtherPath()), before);
        }
    }
    other = vldb::Database::open(OtherPath(), copytest::Password());
}

}  // namespace
