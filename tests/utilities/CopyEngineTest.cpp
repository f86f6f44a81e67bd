// The album copy engine: a large album there and back, the cases of one table (names, repairs
// with their error counts, fields, folders, crafted file names, gaps), the same-database
// background rule, and the refusal of a destination that lacks what the copy writes.

#include <QDate>
#include <QLocale>

#include "common/CopyTestSupport.h"
#include "utilities/VLCopyAlbum.h"

namespace {

using albumfixture::AlbumRows;
using albumfixture::Writer;
using copytest::CopyTest;
using vldb::Value;

// Yields prefix_yyyy_MM_Mon_dd_ with a closing underscore: for 5 March 2024, Today("Record") is
// "Record_2024_03_Mar_05_", to which the caller can add "Repair.jpg". The short month name comes
// from the C locale, so the expected text does not change with the language of the machine.
std::string Today(const std::string& prefix)
{
    const QDate d = QDate::currentDate();
    return prefix + "_" + d.toString("yyyy_MM_").toStdString() + QLocale::c().monthName(d.month(), QLocale::ShortFormat).toStdString() +
           "_" + d.toString("dd_").toStdString();
}

TEST_F(CopyTest, LargeAlbumGoesToAnotherDatabaseAndBackUnchanged)
{
    const int32_t album = albumfixture::MakeAlbum(db, "Holiday", 200, 30);
    const std::vector<std::string> rows = AlbumRows(db, album);
    // One album row, then for each of the 200 pages its own row and 30 elements at three rows
    // apiece: 1 + 200 * 91 = 18201. Stopping here on a wrong count keeps the later comparisons
    // from passing on two equally incomplete lists.
    ASSERT_EQ(rows.size(), 1u + 200u * (1u + 10u * 3u + 20u * 3u));
    const std::vector<std::string> sourceFile = Dump(db);

    int32_t there = 0;
    EXPECT_EQ(VLCopyAlbum(caller, album, db, other, there, "", "", false), "Holiday");
    EXPECT_GT(there, 0);
    EXPECT_EQ(Dump(db), sourceFile);
    EXPECT_EQ(AlbumRows(other, there), rows);
    // Files shared by several pictures stay one row each.
    EXPECT_EQ(Count(other, "SELECT ID FROM tblSourceImage"), 40);

    int32_t back = 0;
    // The original still holds the name "Holiday" in db, so the returning copy gets the first
    // numbered name.
    EXPECT_EQ(VLCopyAlbum(caller, there, other, db, back, "", "", false), "X-000001-Holiday");
    EXPECT_EQ(AlbumRows(db, back), rows);
    // The count stays at 40 because the copy coming back finds its picture files already listed in
    // db and points to those rows instead of adding 40 more.
    EXPECT_EQ(Count(db, "SELECT ID FROM tblSourceImage"), 40);
    EXPECT_TRUE(caller.Lines().empty()) << caller.Lines().front();
    // Both copies report progress to the same caller. Each accounts for 202 bumps, one per page
    // and two besides, which makes 404.
    EXPECT_EQ(caller.bumps, 2 * (1 + 200 + 1));
}

TEST_F(CopyTest, SameDatabaseCopyFixesTheBackgroundOnlyOnPagesShowingTheAlbums)
{
    Writer w(db);
    // The three colour parts differ from one another and from the pages' own colours, so a swapped
    // or wrongly sourced part shows up in the checks below.
    const int32_t album = w.album("Colours", false, 11, 22, 33);
    // The last argument makes page 1 transparent, showing the album's background, while page 2 has
    // a colour of its own.
    w.page(album, 1, true);
    w.page(album, 2, false);
    int32_t copy = 0;
    VLCopyAlbum(caller, album, db, db, copy, "", "", false);
    vldb::Recordset pages = db.openRecordset(
        "SELECT BgTransparent, BgRed, BgGreen, BgBlue FROM tblPage WHERE AlbumID = ? ORDER BY Ordinal", {copy});
    ASSERT_EQ(pages.recordCount(), 2);
    EXPECT_EQ(pages.field(0), Value(false));
    // Packs red, green and blue into one number, two decimal digits each: 11 * 10000 + 22 * 100 +
    // 33 = 112233. This is unambiguous because the album's parts are below 100.
    EXPECT_EQ(pages.field(1).toInt32() * 10000 + pages.field(2).toInt32() * 100 + pages.field(3).toInt32(), 112233);
    pages.moveNext();
    EXPECT_EQ(pages.field(0), Value(false));
    EXPECT_EQ(pages.field(1).toInt32(), 2);  // the page's own colour
    EXPECT_EQ(pages.field(3).toInt32(), 200);

    // Into another database the page keeps showing its album's background.
    VLCopyAlbum(caller, album, db, other, copy, "", "", false);
    EXPECT_EQ(other.openRecordset("SELECT BgTransparent FROM tblPage WHERE Ordinal = 1").field(0), Value(true));
}

// An album with one empty page, so that only its name is under test.
int32_t Named(Writer& w, const std::string& name, bool deleted = false)
{
    const int32_t album = w.album(name, deleted);
    // The page is needed for a silent copy: an album without pages counts as one error, as the "no
    // pages" case expects.
    w.page(album, 1);
    return album;
}

// One row of the table. make fills both databases before the copy, the strings and the error count
// describe the call and its outcome, and check looks at the destination afterwards for what the
// name and the count don't show.
struct EngineCase {
    const char* what;
    std::function<int32_t(Writer& src, Writer& dst)> make;  // returns the source album
    std::string prefix;
    // When not empty, this replaces the folder of the copied picture files; when empty, they keep
    // the folders they had in the source.
    std::string folder;
    std::string expectedName;
    // Zero means that the caller must receive no line at all, not a line reporting 0 errors.
    int32_t expectedErrors;
    std::function<void(vldb::Database& dst, int32_t copy)> check;
};

int32_t OnePicture(Writer& w, int32_t album, const std::string& path, const std::string& file)
{
    const int32_t page = w.page(album, 1);
    return w.picture(page, 1, w.image(path, file));
}

std::string Field(vldb::Database& db, const std::string& sql, int32_t key)
{
    vldb::Recordset rs = db.openRecordset(sql, {key});
    return rs.eof() ? "<none>" : albumfixture::Text(rs.field(0));
}

// The picture files the copy's clips point to, "folder|file" in page and z order.
std::vector<std::string> ClipFiles(vldb::Database& db, int32_t album)
{
    // The inner joins leave out captions and clips whose file row is missing. A file used by
    // several clips is listed once per use, so the length of the list tells how many clips are
    // properly linked.
    std::vector<std::string> files;
    for (vldb::Recordset rs = db.openRecordset(
             "SELECT s.Path, s.FileName FROM tblPage p JOIN tblPageElement e ON e.PageID = p.ID "
             "JOIN tblImageClip c ON c.PageElementID = e.ID JOIN tblSourceImage s ON s.ID = c.SourceImageID "
             "WHERE p.AlbumID = ? ORDER BY p.Ordinal, e.ZOrder",
             {album});
         !rs.eof(); rs.moveNext())
        files.push_back(rs.field(0).toString() + "|" + rs.field(1).toString());
    return files;
}

TEST_F(CopyTest, EngineCases)
{
    const std::string repairFile = Today("Record") + "Repair.jpg";
    // Already as long as a name may be, so a prefix or a number in front pushes letters off the
    // end.
    const std::string name128(128, 'n');
    // In the name cases, a taken name is found regardless of capitals: "trip" in the destination
    // blocks "Trip".
    const std::vector<EngineCase> cases = {
        {"name free", [](Writer& s, Writer&) { return Named(s, "Trip"); }, "", "", "Trip", 0, {}},
        {"name taken", [](Writer& s, Writer& d) { d.album("trip"); return Named(s, "Trip"); }, "", "", "X-000001-Trip", 0, {}},
        {"a deleted album's name counts",
         [](Writer& s, Writer& d) {
             // The deleted album holds the plain name and the next one holds number 1, so the
             // search has to go on to number 2.
             d.album("Trip", true);
             d.album("X-000001-Trip");
             return Named(s, "Trip");
         },
         "", "", "X-000002-Trip", 0, {}},
        {"prefix and blanks", [](Writer& s, Writer&) { return Named(s, "  Trip "); }, "Import ", "", "Import Trip", 0, {}},
        {"prefix taken",
         [](Writer& s, Writer& d) {
             // The blanks around " Trip " go before the prefix is joined, while the prefix keeps
             // its own closing blank. The first candidate is therefore exactly this name, and the
             // number goes in front of the prefix.
             d.album("Import Trip");
             return Named(s, " Trip ");
         },
         "Import ", "", "X-000001-Import Trip", 0, {}},
        {"first candidate cut to 128", [&](Writer& s, Writer&) { return Named(s, name128); }, "Import ", "",
         ("Import " + name128).substr(0, 128), 0, {}},
        {"numbered candidate cut to 128",
         [&](Writer& s, Writer& d) {
             // The cut is made at the end, so the number survives: "X-000001-Import " takes 16
             // characters and leaves room for 112 of the 128 letters.
             d.album(("Import " + name128).substr(0, 128));
             return Named(s, name128);
         },
         "Import ", "", ("X-000001-Import " + name128).substr(0, 128), 0, {}},
        {"no pages", [](Writer& s, Writer&) { return s.album("Empty"); }, "", "", "Empty", 1,
         [](vldb::Database& d, int32_t copy) { EXPECT_EQ(Field(d, "SELECT COUNT(*) FROM tblPage WHERE AlbumID = ?", copy), "0"); }},
        {"element of type 7",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Odd");
             // Type 7 is handled neither as a caption nor as a picture. The element row itself is
             // still copied, at the price of one error, and gets no caption or clip row.
             s.element(s.page(a, 1), 1, 7);
             return a;
         },
         "", "", "Odd", 1,
         [](vldb::Database& d, int32_t) {
             EXPECT_EQ(Field(d, "SELECT COUNT(*) FROM tblPageElement WHERE ElType = ?", 7), "1");
             EXPECT_EQ(Field(d, "SELECT COUNT(*) FROM tblImageClip WHERE ID > ?", 0), "0");
             EXPECT_EQ(Field(d, "SELECT COUNT(*) FROM tblCaption WHERE ID > ?", 0), "0");
         }},
        {"caption without its row",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Words");
             // A type 2 element with nothing behind it lacks both its caption row and its format
             // row. Each is replaced and counted, hence two errors.
             s.element(s.page(a, 1), 1, 2);
             return a;
         },
         "", "", "Words", 2,
         [](vldb::Database& d, int32_t) {
             EXPECT_EQ(Field(d, "SELECT Text FROM tblCaption WHERE ID > ?", 0), Today("Dummy Record"));
             EXPECT_EQ(Field(d, "SELECT Alignment FROM tblCaptionExtra WHERE ID > ?", 0), "1");
         }},
        {"caption without its format",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Words");
             // Type 102 is treated as a caption too: its text survives and the missing format row
             // is the single error.
             s.caption(s.element(s.page(a, 1), 1, 102), "kept");
             return a;
         },
         "", "", "Words", 1,
         [](vldb::Database& d, int32_t) {
             EXPECT_EQ(Field(d, "SELECT Text FROM tblCaption WHERE ID > ?", 0), "kept");
             EXPECT_EQ(Field(d, "SELECT Alignment FROM tblCaptionExtra WHERE ID > ?", 0), "1");
         }},
        {"picture without its clip",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Pics");
             // A type 1 element without a clip also has no frame and no picture file, so three
             // rows are made up and three errors counted.
             s.element(s.page(a, 1), 1, 1);
             return a;
         },
         "", "", "Pics", 3,
         [&](vldb::Database& d, int32_t copy) {
             EXPECT_EQ(Field(d, "SELECT ShapeNumber FROM tblImageClip WHERE ID > ?", 0), "0");
             EXPECT_EQ(Field(d, "SELECT COUNT(*) FROM tblImageFrame WHERE Red = 0 AND Green = 0 AND Blue = 0 AND Thickness = 0 AND ID > ?", 0), "1");
             EXPECT_EQ(Field(d, "SELECT Name FROM tblSourceImage WHERE ID > ?", 0), "Record Repair");
             // The folder of a repaired file row is a single blank, not an empty string, which is
             // why the expected text starts with a space.
             EXPECT_EQ(ClipFiles(d, copy), std::vector<std::string>{" |" + repairFile});
         }},
        {"picture without its frame",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Pics");
             // The clip has shape 5 so that the check can tell a copied clip from a made-up one,
             // whose shape is 0.
             s.clip(s.element(s.page(a, 1), 1, 1), s.image("/p", "a.jpg"), 5);
             return a;
         },
         "", "", "Pics", 1,
         [](vldb::Database& d, int32_t) {
             EXPECT_EQ(Field(d, "SELECT ShapeNumber FROM tblImageClip WHERE ID > ?", 0), "5");
             EXPECT_EQ(Field(d, "SELECT COUNT(*) FROM tblImageFrame WHERE Thickness = 0 AND ID > ?", 0), "1");
         }},
        {"picture file row missing",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Pics");
             // No picture file row has the ID 999, so the clip and its frame are intact and just
             // the file behind them is missing.
             s.picture(s.page(a, 1), 1, 999);
             return a;
         },
         "", "", "Pics", 1, [&](vldb::Database& d, int32_t copy) { EXPECT_EQ(ClipFiles(d, copy), std::vector<std::string>{" |" + repairFile}); }},
        {"a missing picture file row shared by two pages counts at each use",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Pics");
             s.picture(s.page(a, 1), 1, 999);
             const int32_t second = s.page(a, 2);
             s.picture(second, 1, 999);
             // A good picture after the two broken ones shows that a repair does not carry over to
             // the next clip.
             s.picture(second, 2, s.image("/p", "b.jpg"));
             return a;
         },
         "", "", "Pics", 2,
         [&](vldb::Database& d, int32_t copy) {
             EXPECT_EQ(ClipFiles(d, copy), (std::vector<std::string>{" |" + repairFile, " |" + repairFile, "/p|b.jpg"}));
         }},
        {"crafted file names are repaired, never joined to a folder",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Crafted");
             const int32_t page = s.page(a, 1);
             int32_t z = 0;
             // The last name is built with its length of 3, since a plain literal would end at the
             // zero character and become an ordinary "a".
             for (const std::string& name : {std::string(), std::string("."), std::string(".."),
                                             std::string("../../etc/passwd"), std::string("a\0b", 3)})
             {
                 ++z;
                 // Each name gets its own folder, /p1 to /p5, so the source has five distinct file
                 // rows. The copy turns them into one shared repair row, yet counts five errors.
                 s.picture(page, z, s.image("/p" + std::to_string(z), name));
             }
             return a;
         },
         "", "", "Crafted", 5,
         [&](vldb::Database& d, int32_t copy) {
             EXPECT_EQ(ClipFiles(d, copy), std::vector<std::string>(5, " |" + repairFile));
             EXPECT_EQ(Field(d, "SELECT COUNT(*) FROM tblSourceImage WHERE ID > ?", 0), "1");
         }},
        {"folder override merges one file name from two folders",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Bundle");
             const int32_t page = s.page(a, 1);
             // Under the new folder, /one/same.jpg and /two/same.jpg become the same file, so
             // three clips end up with two file rows. The merge is no error.
             s.picture(page, 1, s.image("/one", "same.jpg"));
             s.picture(page, 2, s.image("/two", "same.jpg"));
             s.picture(page, 3, s.image("/two", "other.jpg"));
             return a;
         },
         "", "/bundle/pictures", "Bundle", 0,
         [](vldb::Database& d, int32_t copy) {
             EXPECT_EQ(ClipFiles(d, copy), (std::vector<std::string>{"/bundle/pictures|same.jpg", "/bundle/pictures|same.jpg",
                                                                     "/bundle/pictures|other.jpg"}));
             EXPECT_EQ(Field(d, "SELECT COUNT(*) FROM tblSourceImage WHERE ID > ?", 0), "2");
         }},
        {"an existing picture file row of the destination is reused",
         [](Writer& s, Writer& d) {
             // The destination already lists this folder and file name under another title. The
             // copied clip must use that row and leave its title alone.
             d.image("/p", "a.jpg", "the destination's own");
             const int32_t a = s.album("Reuse");
             OnePicture(s, a, "/p", "a.jpg");
             return a;
         },
         "", "", "Reuse", 0,
         [](vldb::Database& d, int32_t) {
             EXPECT_EQ(Field(d, "SELECT COUNT(*) FROM tblSourceImage WHERE ID > ?", 0), "1");
             EXPECT_EQ(Field(d, "SELECT Name FROM tblSourceImage WHERE ID > ?", 0), "the destination's own");
         }},
        {"gaps and repeats in ordinals and z-orders",
         [](Writer& s, Writer&) {
             const int32_t a = s.album("Gaps");
             s.page(a, 1);
             s.page(a, 2);
             s.page(a, 4);
             // The second page with ordinal 4 holds the texts. The faults add up to the expected
             // five: no page 3, page 4 twice, no z-order 1, and no z-orders 3 and 4. The copy
             // numbers pages and elements without gaps.
             const int32_t page = s.page(a, 4);
             s.text(page, 2, "second");
             s.text(page, 5, "fifth");
             return a;
         },
         "", "", "Gaps", 1 + 1 + 1 + 2,
         [](vldb::Database& d, int32_t copy) {
             EXPECT_EQ(Field(d, "SELECT group_concat(Ordinal) FROM (SELECT Ordinal FROM tblPage WHERE AlbumID = ? ORDER BY Ordinal)", copy),
                       "1,2,3,4");
             // The condition "? > 0" merely gives the key a place in the query; the new database
             // holds no elements but the copied ones.
             EXPECT_EQ(Field(d, "SELECT group_concat(ZOrder) FROM (SELECT ZOrder FROM tblPageElement ORDER BY ZOrder) WHERE ? > 0", 1),
                       "1,2");
         }},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The file has to be closed before it is removed and built anew. Each case thus starts
        // with an empty destination, whereas db keeps the source albums of earlier cases.
        other.close();
        QFile::remove(QString::fromStdString(OtherPath()));
        other = copytest::MakeAlbumDatabase(OtherPath());
        int32_t albumID;
        {
            // The block ends both writers before the copy starts.
            Writer src(db), dst(other);
            albumID = c.make(src, dst);
        }
        // The caller is shared by all cases, so lines left from the previous one would spoil the
        // comparison.
        caller.notes.clear();
        int32_t copy = 0;
        // The folder goes before the prefix here, the reverse of their order in EngineCase. Both
        // are strings, so the compiler would not notice a swap.
        EXPECT_EQ(VLCopyAlbum(caller, albumID, db, other, copy, c.folder, c.prefix, false), c.expectedName);
        EXPECT_EQ(Field(other, "SELECT Name FROM tblAlbum WHERE ID = ?", copy), c.expectedName);
        // However many errors there are, they arrive as one line with their total, and the wording
        // stays "errors" even for 1.
        const std::vector<std::string> expectedLines =
            c.expectedErrors ? std::vector<std::string>{"red: VLCopyAlbum detected " + std::to_string(c.expectedErrors) + " errors"}
                             : std::vector<std::string>{};
        EXPECT_EQ(caller.Lines(), expectedLines);
        // An empty check tests as false; calling it would throw std::bad_function_call.
        if (c.check)
            c.check(other, copy);
    }
}

TEST_F(CopyTest, AbsentAlbumWritesNothing)
{
    const std::vector<std::string> before = Dump(other);
    // Starts at a value no copy would return, so the 0 expected below proves that the call itself
    // reset it.
    int32_t copy = -5;
    EXPECT_EQ(VLCopyAlbum(caller, 4711, db, other, copy, "", "", false), "");
    EXPECT_EQ(copy, 0);
    EXPECT_EQ(caller.Lines(), std::vector<std::string>{"red: Can't find the album record in the source MDB"});
    EXPECT_EQ(Dump(other), before);
}

TEST_F(CopyTest, PageResetAndFieldsOnlyOneSideHas)
{
    other.close();
    QFile::remove(QString::fromStdString(OtherPath()));
    // The destination's pages lack Locked and have a field of their own with a default.
    other = copytest::MakeAlbumDatabase(OtherPath(), [](vldb::TableDef& t) {
        if (t.name != "tblPage")
            return;
        // Relies on tblPage having a field Locked: if find_if came back with end(), erasing there
        // would be undefined behaviour.
        t.fields.erase(std::find_if(t.fields.begin(), t.fields.end(), [](auto& f) { return f.name == "Locked"; }));
        t.fields.push_back(vldb::FieldDef("Mood", vldb::FieldType::Text, 20).withDefault(Value("calm")));
    });
    Writer w(db);
    const int32_t album = w.album("Fields");
    // The page number 5 also becomes the page's red value, which the last check reads back to see
    // that fields known to both sides are still copied.
    w.page(album, 5);
    int32_t copy = 0;
    // The final true asks for the page reset, which the check of DefPageNumber expects to leave at
    // 1.
    VLCopyAlbum(caller, album, db, other, copy, "", "", true);
    EXPECT_EQ(Field(other, "SELECT DefPageNumber FROM tblAlbum WHERE ID = ?", copy), "1");
    EXPECT_EQ(Field(other, "SELECT Mood FROM tblPage WHERE AlbumID = ?", copy), "calm");
    EXPECT_EQ(Field(other, "SELECT BgRed FROM tblPage WHERE AlbumID = ?", copy), "5");
}

TEST_F(CopyTest, DestinationLackingWhatTheCopyWritesIsRefusedBeforeAnyWrite)
{
    // An empty second part takes away the whole table, otherwise just that field. The expected
    // message follows the same rule: "tblImageFrame" or "tblCaptionExtra.Alignment".
    const std::vector<std::pair<std::string, std::string>> gaps = {{"tblImageFrame", ""}, {"tblCaptionExtra", "Alignment"}};
    Writer w(db);
    const int32_t album = w.album("Whole");
    w.page(album, 1);
    for (const auto& [table, field] : gaps) {
        SCOPED_TRACE(table + "." + field);
        other.close();
        QFile::remove(QString::fromStdString(OtherPath()));
        other = copytest::MakeAlbumDatabase(OtherPath(), [&](vldb::TableDef& t) {
            if (t.name != table)
                return;
            // Clearing the name is how the callback has the table left out of the new database.
            if (field.empty())
                t.name.clear();
            else
                t.fields.erase(std::find_if(t.fields.begin(), t.fields.end(), [&](auto& f) { return f.name == field; }));
        });
        const std::vector<std::string> before = Dump(other);
        caller.notes.clear();
        int32_t copy = -1;
        EXPECT_EQ(VLCopyAlbum(caller, album, db, other, copy, "", "", false), "");
        EXPECT_EQ(copy, 0);
        EXPECT_EQ(caller.Lines(), std::vector<std::string>{"red: The destination database lacks " + table +
                                                           (field.empty() ? "" : "." + field) + "; nothing was copied."});
        EXPECT_EQ(Dump(other), before);
    }
}

TEST_F(CopyTest, WhenEveryNameIsTakenNothingIsWritten)
{
    {
        Writer d(other);
        // One transaction around the many inserts spares a separate commit for each row.
        other.beginTrans();
        d.album("Full");
        char name[32];
        // The plain "Full" is the first candidate, so the numbers stop one short of
        // kAlbumNameCandidates: with 100000 candidates they run from X-000001-Full to
        // X-099999-Full.
        for (int i = 1; i < kAlbumNameCandidates; ++i) {
            std::snprintf(name, sizeof name, "X-%06d-Full", i);
            Writer::Add(d.albums, {{"Name", std::string(name)}});
        }
        other.commitTrans();
    }
    Writer w(db);
    const int32_t album = w.album("Full");
    w.page(album, 1);
    const std::vector<std::string> before = Dump(other);
    int32_t copy = -1;
    EXPECT_EQ(VLCopyAlbum(caller, album, db, other, copy, "", "", false), "");
    EXPECT_EQ(copy, 0);
    ASSERT_EQ(caller.Lines().size(), 1u);
    // rfind with position 0 can match at the very start alone, so this tests how the line begins
    // and leaves the rest of its wording free.
    EXPECT_EQ(caller.Lines()[0].rfind("red: All 100000 names", 0), 0u) << caller.Lines()[0];
    EXPECT_EQ(Dump(other), before);
}

TEST_F(CopyTest, CopyPagesAppendsARangeAfterTheGivenPlace)
{
    Writer w(db);
    const int32_t album = w.album("Range");
    // Each caption names the page it was written on, so a copied page can be recognised after it
    // gets a new ordinal.
    for (int32_t p = 1; p <= 5; ++p)
        w.text(w.page(album, p), 1, "page " + std::to_string(p));
    int32_t errors = 0;
    // Copies pages 2 to 3 of the album into the same album after page 5 and returns how many were
    // copied. They become pages 6 and 7, and the originals stay where they are.
    EXPECT_EQ(VLCopyPages(caller, album, album, db, db, 2, 3, 5, errors, ""), 2);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(Field(db,
                    "SELECT group_concat(t) FROM (SELECT p.Ordinal || ':' || c.Text AS t FROM tblPage p JOIN tblPageElement e "
                    "ON e.PageID = p.ID JOIN tblCaption c ON c.PageElementID = e.ID WHERE p.AlbumID = ? ORDER BY p.Ordinal)",
                    album),
              "1:page 1,2:page 2,3:page 3,4:page 4,5:page 5,6:page 2,7:page 3");
    // A range past the album's end counts each position without a page.
    EXPECT_EQ(VLCopyPages(caller, album, album, db, db, 7, 9, 7, errors, ""), 1);
    // The album now has seven pages, so of positions 7 to 9 one is copied and 8 and 9 are counted
    // as errors. The page appended at 8 during this call is not taken for part of the range.
    EXPECT_EQ(errors, 2);
}

}  // namespace
