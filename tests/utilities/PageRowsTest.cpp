// Copying pages to a place in an album, deleting pages and elements, and the element details,
// on real album databases; each change whole or not at all, also when a value is refused at a
// chosen row or the process ends in the middle.

#include <QProcess>
#include <QTimer>

#include <sqlite3.h>

#include <cstdlib>

#include "common/DbTestSupport.h"
#include "common/CopyTestSupport.h"
#include "utilities/PageRows.h"

namespace {

using albumfixture::Writer;
using copytest::CopyTest;
using vldb::Value;

// An album of captioned pages named prefix + ordinal, starting at page start.
int32_t Pages(Writer& w, const std::string& name, const std::string& prefix, int32_t count, int32_t start)
{
    // The caption travels with the page while its ordinal may change, so Order can show where a
    // page or its copy ended up. Prefix "a" and count 5 give a1 to a5 at ordinals 1 to 5.
    const int32_t album = w.album(name);
    for (int32_t p = 1; p <= count; ++p)
        w.text(w.page(album, p), 1, prefix + std::to_string(p));
    vldb::TableCursor& albums = w.albums;
    // The seek looks the album up by its ID, so the index has to be chosen before it, and the edit
    // then applies to the row that was found.
    albums.setIndex("ByID");
    albums.seek(Value(album));
    albums.edit();
    albums.setField("DefPageNumber", Value(start));
    albums.update();
    return album;
}

// The album's pages by their captions, in ordinal order ("a1 a2 s1 ..."), then "| start D".
std::string Order(vldb::Database& db, int32_t album)
{
    std::string out;
    int32_t expected = 0;
    // The left joins keep a page without an element or caption in the result, so a lost caption
    // shows up in the text instead of hiding the page.
    for (vldb::Recordset rs = db.openRecordset(
             "SELECT p.Ordinal, c.Text FROM tblPage p LEFT JOIN tblPageElement e ON e.PageID = p.ID LEFT JOIN tblCaption c "
             "ON c.PageElementID = e.ID WHERE p.AlbumID = ? ORDER BY p.Ordinal",
             {album});
         !rs.eof(); rs.moveNext()) {
        // Ordinals must run 1, 2, 3 without holes or repeats. With ordinals 1 and 3 the second row
        // is compared with 2 and marked, and a page returned twice is marked as well.
        if (rs.field(0).toInt32() != ++expected)
            out += "(gap) ";
        out += albumfixture::Text(rs.field(1)) + " ";
    }
    vldb::Recordset d = db.openRecordset("SELECT DefPageNumber FROM tblAlbum WHERE ID = ?", {album});
    return out + "| start " + d.field(0).toString();
}

// Runs SQL through the plain SQLite interface instead of vldb. A failed ASSERT leaves only this
// helper, not the calling test, and the macros need a function that returns void.
void RawExec(const std::string& path, const std::string& sql)
{
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
}

TEST_F(CopyTest, CopyPagesToAPlace)
{
    // first and last are ordinals in the source album, after is the ordinal in the target album
    // behind which the copies go (0 means in front of page 1), and start is the target's start
    // page before the copy.
    struct Case {
        const char* what;
        bool sameAlbum;
        int32_t first, last, after, start;
        std::string order;
    };
    // The start page follows its page, not its number. In the first case it is 4, so a4; two
    // copies go in after page 2, a4 moves to ordinal 6, and the expected start is 6. Copies placed
    // behind the start page leave the number alone.
    const std::vector<Case> cases = {
        {"two pages after page 2, start page 4", false, 1, 2, 2, 4, "a1 a2 s1 s2 a3 a4 a5 | start 6"},
        {"before page 1", false, 2, 3, 0, 1, "s2 s3 a1 a2 a3 a4 a5 | start 3"},
        {"at the end", false, 1, 1, 5, 5, "a1 a2 a3 a4 a5 s1 | start 5"},
        {"past the end goes to the end", false, 1, 1, 9, 2, "a1 a2 a3 a4 a5 s1 | start 2"},
        {"from after to copies the to page", false, 3, 2, 5, 1, "a1 a2 a3 a4 a5 s2 | start 1"},
        {"into the same album before the range", true, 2, 3, 0, 1, "a2 a3 a1 a2 a3 a4 a5 | start 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Writer w(db);
        const int32_t dst = Pages(w, "Album", "a", 5, c.start);
        // When source and target are one album, the insertion shifts the source pages too: two
        // copies in front move a2 from ordinal 2 to 4. The expected order shows that the pages
        // meant are those at 2 and 3 before the copy.
        const int32_t src = c.sameAlbum ? dst : Pages(w, "Source", "s", 3, 1);
        int32_t errors = 0;
        EXPECT_GE(CopyPagesToPlace(caller, db, src, dst, c.first, c.last, c.after, errors), 1);
        EXPECT_EQ(errors, 0);
        EXPECT_EQ(Order(db, dst), c.order);
    }
}

TEST_F(CopyTest, RepeatedCopiesGoToTheEnd)
{
    Writer w(db);
    const int32_t album = Pages(w, "Album", "a", 5, 1);
    int32_t errors = 0;
    // A place of -1 appends. Since the copies land behind the range, ordinals 2 and 3 still name
    // a2 and a3 in each round, and the start page stays 1.
    for (int i = 0; i < 3; ++i)
        CopyPagesToPlace(caller, db, album, album, 2, 3, -1, errors);
    EXPECT_EQ(Order(db, album), "a1 a2 a3 a4 a5 a2 a3 a2 a3 a2 a3 | start 1");
}

TEST_F(CopyTest, DeletePageRenumbersAndKeepsTheStartPageInTheAlbum)
{
    struct Case {
        int32_t start, deleted;
        std::string order;
    };
    // Here the start page keeps its number, unlike in a copy, and is only brought back to the last
    // page. With start 5 and four pages left it becomes 4; with start 3 it stays 3, although that
    // is now a4 and no longer a3.
    const std::vector<Case> cases = {
        {5, 2, "a1 a3 a4 a5 | start 4"},
        {3, 2, "a1 a3 a4 a5 | start 3"},
        {1, 1, "a2 a3 a4 a5 | start 1"},
    };
    for (const Case& c : cases) {
        // The trace packs both numbers into one: 52 is start page 5 with page 2 deleted.
        SCOPED_TRACE(c.start * 10 + c.deleted);
        Writer w(db);
        const int32_t album = Pages(w, "Album", "a", 5, c.start);
        EXPECT_EQ(DeletePageWithElements(caller, db, album, c.deleted), 1);
        EXPECT_EQ(Order(db, album), c.order);
    }
    // The element rows went with the page: no caption or format is left without its element.
    EXPECT_EQ(Count(db, "SELECT ID FROM tblCaption WHERE PageElementID NOT IN (SELECT ID FROM tblPageElement)"), 0);
    EXPECT_EQ(Count(db, "SELECT ID FROM tblCaptionExtra WHERE CaptionID NOT IN (SELECT ID FROM tblCaption)"), 0);
    // No album has this ID, and that is answered with -1 rather than with a count of 0.
    EXPECT_EQ(DeletePageWithElements(caller, db, 4711, 1), -1);
}

TEST_F(CopyTest, DeleteChosenElementsRenumbersTheOthers)
{
    Writer w(db);
    const int32_t page = w.page(w.album("Five"), 1);
    std::vector<int32_t> el;
    // Odd places get pictures and even places texts, so el[1] and el[3] are the two captions and
    // the three pictures remain.
    for (int32_t z = 1; z <= 5; ++z)
        el.push_back(z % 2 ? w.picture(page, z, w.image("/p", "f" + std::to_string(z) + ".jpg")) : w.text(page, z, "t"));
    // The second list holds the elements that stay, in their order. Their places 1, 3 and 5 are
    // closed up to 1, 2 and 3, and the result counts the deleted ones.
    EXPECT_EQ(DeleteElements(caller, db, {el[1], el[3]}, {el[0], el[2], el[4]}), 2);
    vldb::Recordset rs = db.openRecordset("SELECT ID, ZOrder FROM tblPageElement WHERE PageID = ? ORDER BY ZOrder", {page});
    std::vector<std::pair<int32_t, int32_t>> left;
    for (; !rs.eof(); rs.moveNext())
        left.emplace_back(rs.field(0).toInt32(), rs.field(1).toInt32());
    EXPECT_EQ(left, (std::vector<std::pair<int32_t, int32_t>>{{el[0], 1}, {el[2], 2}, {el[4], 3}}));
    EXPECT_EQ(Count(db, "SELECT ID FROM tblCaption"), 0);
    EXPECT_EQ(Count(db, "SELECT ID FROM tblImageClip"), 3);
    EXPECT_EQ(Count(db, "SELECT ID FROM tblSourceImage"), 3);  // picture files are never deleted here
}

TEST_F(CopyTest, ElementDetailsNameWhatIsMissing)
{
    const std::string folder = Folder() + "/pics";
    QDir().mkpath(QString::fromStdString(folder));
    for (const std::string& path : {folder + "/here.jpg", Folder() + "/top.jpg"}) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 2560 bytes are two and a half KB, and the details below expect 2KB, so the size is cut
        // and not rounded up.
        file.write(QByteArray(2560, 'x'));
    }
    const std::string seventy(70, 'w');
    Writer w(db);
    const int32_t page = w.page(w.album("Details"), 1);
    struct Case {
        const char* what;
        int32_t element;
        std::string details;
    };
    // A clip without a frame: the file is still found and described, and the missing frame is
    // added behind it.
    const int32_t clipOnly = w.element(page, 6, 1);
    w.clip(clipOnly, w.image(folder, "here.jpg"));
    // The clip is written without naming a source image and does get a frame, so the source is the
    // one thing missing.
    const int32_t nullSource = w.element(page, 7, 101);
    w.frame(Writer::Add(w.clips, {{"PageElementID", Value(nullSource)}}), 1, 1.0);
    const int32_t captionOnly = w.element(page, 9, 2);
    w.caption(captionOnly, "alone");
    // The rows are created while this list is built, so they all exist before the first details
    // are read. A later case may use the position of an earlier one, as cases[3] does below.
    const std::vector<Case> cases = {
        {"picture with its file", w.picture(page, 1, w.image(folder, "here.jpg")), folder + "/here.jpg  Size=2KB "},
        {"picture whose file is gone", w.picture(page, 2, w.image(folder, "gone.jpg")), folder + "/gone.jpg ** Missing File"},
        {"crafted file name", w.picture(page, 3, w.image(folder, "../here.jpg")),
         folder + "/../here.jpg (not a plain file name) ** Missing File"},
        {"picture-file row missing", w.picture(page, 4, 4711), "**Missing Source"},
        {"clip missing", w.element(page, 5, 1), "** Missing Clip"},
        {"frame missing", clipOnly, folder + "/here.jpg  Size=2KB **Missing Frame"},
        {"source Null", nullSource, "**Missing Source"},
        {"caption of 70 characters", w.text(page, 8, seventy, true), std::string(60, 'w') + " .."},
        {"caption without format", captionOnly, "alone** Missing Extra"},
        {"caption missing", w.element(page, 10, 2), "** Missing Caption"},
        {"other type", w.element(page, 11, 7), ""},
        // The folder is read as the album program reads it: blank is the program folder, a
        // relative one lies under it, one that would leave it names no file.
        {"blank folder", w.picture(page, 12, w.image(" ", "top.jpg")), Folder() + "/top.jpg  Size=2KB "},
        {"relative folder", w.picture(page, 13, w.image("pics", "here.jpg")), folder + "/here.jpg  Size=2KB "},
        {"relative folder, file gone", w.picture(page, 14, w.image("pics", "gone.jpg")),
         folder + "/gone.jpg ** Missing File"},
        {"folder leaving the program folder", w.picture(page, 15, w.image("../pics", "here.jpg")),
         "../pics/here.jpg (outside the program folder) ** Missing File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PEDetails(db, c.element, false), c.details);
    }
    // The three names are compared joined together, so a type without a name adds nothing to the
    // text.
    EXPECT_EQ(ElTypeName(101) + ElTypeName(2) + ElTypeName(7), "PhotoCaption");
    // Deleting lists the same and removes every owned row, also where the file row is missing.
    const int32_t clips = Count(db, "SELECT ID FROM tblImageClip");
    EXPECT_EQ(PEDetails(db, cases[3].element, true), "**Missing Source");
    EXPECT_EQ(Count(db, "SELECT ID FROM tblImageClip"), clips - 1);
    EXPECT_EQ(Count(db, "SELECT ID FROM tblImageFrame WHERE ImageClipID NOT IN (SELECT ID FROM tblImageClip)"), 0);
}

TEST_F(CopyTest, RefusedValueUndoesAPageCopyAndAPageDeletion)
{
    Writer w(db);
    const int32_t album = Pages(w, "Album", "a", 5, 2);
    // Both handles are closed while the file is changed or reopened behind them, and the dump
    // taken after reopening already contains the odd value.
    db.close();
    // A value no album program writes, as a file from elsewhere may hold it, on page 3.
    RawExec(DatabasePath(), "UPDATE tblPageElement SET ElType = 'picture' WHERE ID = (SELECT PageElementID FROM "
                            "tblCaption WHERE Text = 'a3')");
    db = vldb::Database::open(DatabasePath(), copytest::Password());
    other.close();
    const std::vector<std::string> before = Dump(db);
    int32_t errors = 0;
    // Page 3 holds the odd value and is the first of the range. The copy would go in after page 1,
    // so the unchanged dump also covers the ordinals of pages 2 to 5.
    EXPECT_EQ(CopyPagesToPlace(caller, db, album, album, 3, 4, 1, errors), -1);
    EXPECT_EQ(Dump(db), before);
    EXPECT_EQ(DeletePageWithElements(caller, db, album, 3), -1);
    EXPECT_EQ(Dump(db), before);
    EXPECT_EQ(db.checkIntegrity(), "ok");
    // The size is asserted because the next lines index into the list. A result of 0 from rfind
    // with start 0 means that the line begins with the text.
    ASSERT_EQ(caller.Lines().size(), 2u);
    EXPECT_EQ(caller.Lines()[0].rfind("red: The page copy was undone", 0), 0u) << caller.Lines()[0];
    EXPECT_EQ(caller.Lines()[1].rfind("red: The deletion was undone", 0), 0u) << caller.Lines()[1];
    other = vldb::Database::open(OtherPath(), copytest::Password());
}

// The working half of the kill test: a page copy (ending at its third BumpIt) or a page
// deletion (ending when it first lets events run), exit code 42.
TEST(PageRowsKilled, EndsInTheMiddle)
{
    const QByteArray args = qgetenv("VL_PAGEROWS_KILL");
    if (args.isEmpty())
        GTEST_SKIP() << "runs as the child of KilledPageCopyAndDeletionLeaveTheAlbumAsItWas";
    // The parent passes the database path and the operation joined by a bar, so the path itself
    // must not contain one.
    const QList<QByteArray> parts = args.split('|');
    vldb::Database db = vldb::Database::open(parts[0].toStdString(), copytest::Password());
    const int32_t album = db.openRecordset("SELECT MIN(ID) FROM tblAlbum").field(0).toInt32();
    copytest::RecordingWindow window;
    if (parts[1] == "copy") {
        // _Exit runs no destructors and no exit handlers, so nothing here gets to roll back or
        // close the database. Recovery is left to the next open.
        window.onBump = [](int bumps) {
            if (bumps == 3)
                std::_Exit(42);
        };
        int32_t errors = 0;
        CopyPagesToPlace(window, db, album, album, 1, 4, 0, errors);
    } else {
        // A zero timer fires as soon as events are processed, which puts the end inside the
        // deletion and not before it.
        QTimer::singleShot(0, [] { std::_Exit(42); });
        DeletePageWithElements(window, db, album, 2);
    }
    // Reached only when the operation returned without being ended; the parent expects 42 and so
    // reports it.
    std::_Exit(3);
}

TEST_F(CopyTest, KilledPageCopyAndDeletionLeaveTheAlbumAsItWas)
{
    albumfixture::MakeAlbum(db, "Pages", 6, 8);
    // Both databases are closed before the reference dump, so the child works on the files without
    // a handle of the parent on them.
    db.close();
    other.close();
    const std::vector<std::string> before = dbtest::DumpFile(DatabasePath());
    for (const char* operation : {"copy", "delete"}) {
        SCOPED_TRACE(operation);
        QProcess child;
        dbtest::StartChildTest(child, "VL_PAGEROWS_KILL", DatabasePath() + "|" + operation, "PageRowsKilled.*");
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 42) << child.readAllStandardOutput().toStdString();
        {
            // The block closes this handle again before the dump below opens the file. Opening
            // also gives SQLite the chance to undo what the child left unfinished.
            vldb::Database reopened = vldb::Database::open(DatabasePath(), copytest::Password());
            EXPECT_EQ(reopened.checkIntegrity(), "ok");
        }
        // Compared inside the loop, since the deletion starts from the same file that the ended
        // copy left behind.
        EXPECT_EQ(dbtest::DumpFile(DatabasePath()), before);
    }
    db = vldb::Database::open(DatabasePath(), copytest::Password());
    other = vldb::Database::open(OtherPath(), copytest::Password());
}

}  // namespace
