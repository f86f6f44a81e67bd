// What the record modules rely on of a table cursor, one case per promise, on one small table.

#include <functional>

#include "common/DbTestSupport.h"

using namespace dbtest;
using vldb::TableCursor;
using vldb::Value;

namespace {

// Each cell is a Value and not a plain C++ type, so that a row can hold Null, written Value(),
// beside numbers and text. There is no ID member because the table numbers the rows itself as they
// are added.
struct Row {
    Value albumID, ordinal, name, path, code;
};

// IDs 1..6 in this order. Album 7 has ordinals 1, 2, 4; album 8 ordinal 1; one row has no album.
const Row kRows[] = {
    {int32_t(7), int32_t(1), "Alpha", "/pics", int32_t(10)},
    {int32_t(7), int32_t(2), "beta", "/Pics", int32_t(20)},
    {int32_t(8), int32_t(1), "Gamma", "/pics", Value()},
    {int32_t(7), int32_t(4), "ALPHA", " ", int32_t(30)},
    {Value(), int32_t(1), "Nomad", "/pics", Value()},
    {int32_t(9), int32_t(1), "Last", "/z", int32_t(40)},
};

// Collects from wherever the cursor stands, without rewinding, so the caller must place it first;
// with no current row the result is empty. The loop ends by running off the table, which leaves
// the cursor at eof() after a forward walk and at bof() after a backward one. Callers test for
// that, and must move or seek before they read again.
std::vector<int32_t> WalkIDs(TableCursor& t, bool forward = true)
{
    std::vector<int32_t> ids;
    while (t.hasCurrent()) {
        ids.push_back(t.field("ID").toInt32());
        forward ? t.moveNext() : t.movePrevious();
    }
    return ids;
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The function receives an open database and a cursor on row 1 with no index chosen.
struct CursorCase {
    const char* name;
    std::function<void(vldb::Database&, TableCursor&)> run;
};

// Holds builds and fills the sample anew for each case, so a case may edit or delete rows without
// regard to the others. The expected IDs and counts come from kRows, and a changed or reordered
// row there means checking them all again.
const CursorCase kCases[] = {
    {"OpenStandsOnFirstRowInTableOrder",
     [](vldb::Database&, TableCursor& t) {
         EXPECT_FALSE(t.bof());
         EXPECT_EQ(t.field("ID").toInt32(), 1);
         EXPECT_EQ(t.recordCount(), 6);
     }},
    {"SeekHitOnOneFieldKey",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByID");
         t.seek(int32_t(3));
         EXPECT_FALSE(t.noMatch());
         EXPECT_EQ(t.field("Name").toString(), "Gamma");
     }},
    {"SeekMissOnOneFieldKeyLeavesNoCurrentRow",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByID");
         t.seek(int32_t(99));
         EXPECT_TRUE(t.noMatch());
         EXPECT_TRUE(t.eof());
         // Reading without a current row has to raise an error and not hand back a Null, which a
         // caller could take for a stored value.
         EXPECT_EQ(ErrorNumberOf([&] { t.field("ID"); }), 3021);
         t.seek(int32_t(2));  // a later seek finds again
         EXPECT_EQ(t.field("ID").toInt32(), 2);
     }},
    {"SeekHitAndMissOnTwoFieldKey",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByPageInAlbum");
         t.seek(int32_t(7), int32_t(2));
         EXPECT_FALSE(t.noMatch());
         EXPECT_EQ(t.field("ID").toInt32(), 2);
         // Album 7 has ordinals 1, 2 and 4, so this key falls into a gap between existing rows.
         // The seek must report a miss and not settle for the neighbour with ordinal 4.
         t.seek(int32_t(7), int32_t(3));
         EXPECT_TRUE(t.noMatch());
     }},
    {"SeekConvertsKeyValuesToTheKeyTypes",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByPageInAlbum");
         // A 16-bit number and a text still find the key (8, 1), which is row 3. Text that cannot
         // become a number is an error of its own, not a miss, so noMatch() is no test for it.
         t.seek(int16_t(8), "1");
         EXPECT_EQ(t.field("ID").toInt32(), 3);
         EXPECT_EQ(ErrorNumberOf([&] { t.seek("eight", int32_t(1)); }), 3464);
     }},
    {"WalkCrossesKeyBoundariesInIndexOrder",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByPageInAlbum");
         t.seek(int32_t(7), int32_t(1));
         // The keys from here on are (7,1), (7,2), (7,4), (8,1) and (9,1), which are IDs 1, 2, 4,
         // 3 and 6. Row 5 is absent because its Null album sorts before the starting point.
         EXPECT_EQ(WalkIDs(t), (std::vector<int32_t>{1, 2, 4, 3, 6}));
         EXPECT_TRUE(t.eof());
         EXPECT_EQ(ErrorNumberOf([&] { t.moveNext(); }), 3021);
         t.moveFirst();  // a Null key sorts first
         EXPECT_EQ(t.field("ID").toInt32(), 5);
     }},
    {"WalkBackwardIsTheForwardWalkReversed",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByPageInAlbum");
         t.moveFirst();
         const std::vector<int32_t> forward = WalkIDs(t);
         // The forward walk has left the cursor past the end, so it needs a current row again
         // before it can walk back.
         t.moveLast();
         std::vector<int32_t> backward = WalkIDs(t, false);
         EXPECT_TRUE(t.bof());
         std::reverse(backward.begin(), backward.end());
         EXPECT_EQ(backward, forward);
         EXPECT_EQ(forward, (std::vector<int32_t>{5, 1, 2, 4, 3, 6}));
     }},
    {"NamesCompareWithoutCaseAndDuplicatesComeInRowOrder",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByName");
         // Rows 1 and 4, "Alpha" and "ALPHA", are equal in this index. The seek lands on the one
         // with the lower ID, and moveNext() then reaches the other.
         t.seek("alpha");
         EXPECT_EQ(t.field("ID").toInt32(), 1);
         t.moveNext();
         EXPECT_EQ(t.field("ID").toInt32(), 4);
         t.seek("GAMMA");
         EXPECT_EQ(t.field("ID").toInt32(), 3);
     }},
    {"PathsCompareExactly",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByPathName");
         // Only row 2 has this path. The same name under "/pics" must miss, since the rows there
         // are Alpha, Gamma and Nomad. The name half of the key still ignores case, as the last
         // seek shows by finding "ALPHA".
         t.seek("/Pics", "beta");
         EXPECT_EQ(t.field("ID").toInt32(), 2);
         t.seek("/pics", "beta");
         EXPECT_TRUE(t.noMatch());
         t.seek(" ", "alpha");  // the program folder is stored as one blank
         EXPECT_EQ(t.field("ID").toInt32(), 4);
     }},
    {"DeleteLeavesNoCurrentRowAndMoveNextGoesOn",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByPageInAlbum");
         t.seek(int32_t(7), int32_t(2));
         t.deleteRow();
         EXPECT_FALSE(t.hasCurrent());
         EXPECT_EQ(ErrorNumberOf([&] { t.field("Name"); }), 3021);
         EXPECT_EQ(ErrorNumberOf([&] { t.edit(); }), 3021);
         EXPECT_EQ(ErrorNumberOf([&] { t.deleteRow(); }), 3021);
         // Though nothing can be read after the delete, the cursor keeps its place in the index.
         // From the vanished (7,2) it goes on to (7,4), which is ID 4, so a loop can delete rows
         // as it walks.
         t.moveNext();
         EXPECT_EQ(t.field("ID").toInt32(), 4);
         EXPECT_EQ(t.recordCount(), 5);
         // The deleted row must be gone from the other indexes too, not just from the one the
         // cursor was using.
         t.setIndex("ByID");
         t.seek(int32_t(2));
         EXPECT_TRUE(t.noMatch());
     }},
    {"NullReadsAsNullAndFalseAsAValue",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByID");
         t.seek(int32_t(3));
         EXPECT_TRUE(t.field("Code").isNull());
         // The fill never sets Locked, so it starts as Null. That makes the later check
         // meaningful: a stored False must read as a value, distinct from a field nobody has set.
         EXPECT_TRUE(t.field("Locked").isNull());
         EXPECT_EQ(ErrorNumberOf([&] { t.field("Code").toInt32(); }), 94);
         t.edit();
         t.setField("Locked", false);
         t.setField("Red", int16_t(0));
         t.update();
         EXPECT_FALSE(t.field("Locked").isNull());
         EXPECT_FALSE(t.field("Locked").toBool());
         EXPECT_EQ(t.field("Red").kind(), Value::Kind::Integer);
     }},
    {"ValuesConvertToTheFieldType",
     [](vldb::Database&, TableCursor& t) {
         // Row 1 is edited, as the cursor has not been moved. Its ordinal becomes 2, which row 2
         // of the same album already has, and the update must still go through.
         t.edit();
         t.setField("Code", int16_t(-5));        // 16-bit into a Long
         t.setField("Width", int16_t(3));        // 16-bit into a Double
         t.setField("Red", "255");               // text into an Integer
         t.setField("Locked", "True");           // text into a Boolean
         t.setField("Ordinal", 2.5);             // halves round to even
         t.setField("Notes", int32_t(12));       // a number into text
         t.setField("WhenCreated", "2024-02-29 13:45:00");
         t.update();
         EXPECT_EQ(t.field("Code").kind(), Value::Kind::Long);
         EXPECT_EQ(t.field("Code").toInt32(), -5);
         EXPECT_EQ(t.field("Width").kind(), Value::Kind::Double);
         EXPECT_EQ(t.field("Red").toInt16(), 255);
         // True read as a number is -1, not 1, so code that compares it with 1 would fail.
         EXPECT_EQ(t.field("Locked").toInt16(), -1);
         EXPECT_EQ(t.field("Ordinal").toInt32(), 2);
         EXPECT_EQ(t.field("Notes").toString(), "12");
         EXPECT_EQ(t.field("WhenCreated").toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45)));
         EXPECT_EQ(t.field("Code").toInt16(), -5);  // a Long read as 16-bit
     }},
    {"ValuesThatDoNotFitAreRefused",
     [](vldb::Database&, TableCursor& t) {
         t.edit();
         // Red is a 16-bit field and ends at 32767; Code is 32-bit and ends at 2147483647. A
         // number out of range and a text that is no number give different errors. Each refusal
         // comes from setField() itself and leaves the edit open, so the next line can go on
         // without another edit().
         EXPECT_EQ(ErrorNumberOf([&] { t.setField("Red", int32_t(40000)); }), 3349);
         EXPECT_EQ(ErrorNumberOf([&] { t.setField("Code", 3e10); }), 3349);
         EXPECT_EQ(ErrorNumberOf([&] { t.setField("Red", "red"); }), 3421);
         EXPECT_EQ(ErrorNumberOf([&] { t.setField("WhenCreated", int32_t(3)); }), 3421);
         EXPECT_EQ(ErrorNumberOf([&] { t.setField("ID", int32_t(77)); }), 3164);
         EXPECT_EQ(ErrorNumberOf([&] { t.setField("NoSuchField", int32_t(1)); }), 3265);
         t.cancelUpdate();
         EXPECT_EQ(t.field("Red").isNull(), true);
     }},
    {"TextLongerThanItsFieldIsAnErrorNotACut",
     [](vldb::Database&, TableCursor& t) {
         t.edit();
         EXPECT_EQ(ErrorNumberOf([&] { t.setField("Name", std::string(65, 'x')); }), 3163);
         t.setField("Name", std::string(64, 'x'));
         std::string accented;
         for (int i = 0; i < 64; ++i)
             accented += "\xC3\xA9";  // 64 characters, 128 bytes
         t.setField("Path", accented);
         t.update();
         EXPECT_EQ(t.field("Name").toString(), std::string(64, 'x'));
         EXPECT_EQ(t.field("Path").toString(), accented);
         t.edit();
         t.setField("Notes", std::string(100000, 'n'));  // a memo has no size
         t.update();
     }},
    {"DuplicateKeyInUniqueIndexIsRefusedAndTheEditStays",
     [](vldb::Database&, TableCursor& t) {
         t.addNew();
         t.setField("Code", int32_t(20));
         // Row 2 already has code 20. The clash shows only at update(), not at setField(), and the
         // new row stays pending, so correcting the one field and calling update() again is
         // enough.
         EXPECT_EQ(ErrorNumberOf([&] { t.update(); }), 3022);
         EXPECT_EQ(t.editMode(), TableCursor::EditMode::AddNew);
         t.setField("Code", int32_t(21));
         t.update();
         EXPECT_EQ(t.recordCount(), 7);
         t.addNew();  // Nulls are left out of the unique key
         t.update();
         t.addNew();
         t.update();
         // Six rows, the one with code 21 and two without a code make nine. Rows 3 and 5 had no
         // code either, so four Nulls now stand side by side.
         EXPECT_EQ(t.recordCount(), 9);
     }},
    {"AddNewMakesTheNewRowCurrentWithItsID",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByPageInAlbum");
         t.seek(int32_t(7), int32_t(1));
         t.addNew();
         t.setField("AlbumID", int32_t(7));
         t.setField("Ordinal", int32_t(3));
         t.update();
         EXPECT_EQ(t.field("ID").toInt32(), 7);
         t.moveToLastModified();
         EXPECT_EQ(t.field("Ordinal").toInt32(), 3);
         // The key (7,3) falls between (7,2) and (7,4), so the next row is ID 4. Had the cursor
         // kept its place from the seek to (7,1), it would reach ID 2 instead.
         t.moveNext();  // it stands in the index order
         EXPECT_EQ(t.field("ID").toInt32(), 4);
     }},
    {"RowJustAddedReadsAsStoredAndIsThePlaceToMoveOnFrom",
     [](vldb::Database& db, TableCursor& t) {
         t.setIndex("ByPageInAlbum");
         t.addNew();
         t.setField("AlbumID", int32_t(7));
         t.setField(2, int32_t(3));  // Ordinal, by its position in fields()
         // The odd 250 milliseconds are deliberate in the check below: QDateTime compares them, so
         // a store that kept whole seconds would fail.
         t.setField("WhenCreated", QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15, 250)));
         t.update();
         EXPECT_EQ(t.field("ID").toInt32(), 7);
         EXPECT_EQ(t.field("Ordinal").toInt32(), 3);
         EXPECT_EQ(t.field("WhenCreated").toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(9, 30, 15, 250)));
         // The addNew() succeeds and only setField() fails, which leaves a new row pending. The
         // cancelUpdate() that follows drops it.
         EXPECT_EQ(ErrorNumberOf([&] { t.addNew(); t.setField(99, int32_t(1)); }), 3265);
         t.cancelUpdate();
         // Another cursor deletes a row just added: this one goes on from where that row stood.
         t.addNew();
         t.setField("AlbumID", int32_t(7));
         t.setField("Ordinal", int32_t(3));
         t.update();
         TableCursor other = db.openTable("tblSample");
         other.setIndex("ByID");
         other.seek(t.field("ID"));
         other.deleteRow();
         EXPECT_EQ(ErrorNumberOf([&] { t.field("Name"); }), 3167);
         // Two rows had the key (7,3), and the deleted one stood second. Going on from its place
         // gives ID 4; starting again from the key alone could give ID 7, the first of the two.
         t.moveNext();
         EXPECT_EQ(t.field("ID").toInt32(), 4);
     }},
    {"AutoNumbersAreNotReusedAfterADelete",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByID");
         t.moveLast();
         // This removes ID 6, the highest. Numbering by the highest ID present plus one would hand
         // out 6 again, and anything still referring to the old row would then point at the new
         // one.
         t.deleteRow();
         t.addNew();
         t.update();
         EXPECT_EQ(t.field("ID").toInt32(), 7);
     }},
    {"EditThenUpdateWritesThroughAndMovesTheRowInItsIndex",
     [](vldb::Database& db, TableCursor& t) {
         t.setIndex("ByPageInAlbum");
         t.seek(int32_t(7), int32_t(1));
         t.edit();
         t.setField("Ordinal", int32_t(5));
         t.update();
         TableCursor other = db.openTable("tblSample");
         other.setIndex("ByID");
         other.seek(int32_t(1));
         EXPECT_EQ(other.field("Ordinal").toInt32(), 5);
         // The row went from (7,1) to (7,5), so (8,1) follows, which is ID 3. A cursor that
         // remembered its old place would go to ID 2.
         t.moveNext();  // from its new place: after ordinal 4
         EXPECT_EQ(t.field("ID").toInt32(), 3);
     }},
    {"CursorsOfOneTableSeeEachOthersWrites",
     [](vldb::Database& db, TableCursor& t) {
         TableCursor other = db.openTable("tblSample");
         t.setIndex("ByID");
         t.seek(int32_t(2));
         other.setIndex("ByID");
         other.seek(int32_t(2));
         other.edit();
         other.setField("Name", "Renamed");
         other.update();
         // The first cursor has not moved or sought again, so field() must read the row as it is
         // stored now. After the delete the error differs from the one for having no current row:
         // the cursor still has a place, but its row is gone.
         EXPECT_EQ(t.field("Name").toString(), "Renamed");
         other.deleteRow();
         EXPECT_EQ(ErrorNumberOf([&] { t.field("Name"); }), 3167);
     }},
    {"PendingEditIsReadAndMovingCancelsIt",
     [](vldb::Database&, TableCursor& t) {
         t.edit();
         t.setField("Name", "Pending");
         EXPECT_EQ(t.field("Name").toString(), "Pending");
         // Moving away drops the pending name without an error, so a forgotten update() loses the
         // change silently. Back on the row, the edit is over, and both update() and setField()
         // need a new edit() first.
         t.moveNext();
         t.movePrevious();
         EXPECT_EQ(t.field("Name").toString(), "Alpha");
         EXPECT_EQ(ErrorNumberOf([&] { t.update(); }), 3020);
         EXPECT_EQ(ErrorNumberOf([&] { t.setField("Name", "x"); }), 3020);
     }},
    {"IndexAndSeekErrors",
     [](vldb::Database&, TableCursor& t) {
         // This has to come before any setIndex(), since it checks a seek with no index chosen.
         EXPECT_EQ(ErrorNumberOf([&] { t.seek(int32_t(1)); }), 3019);
         EXPECT_EQ(ErrorNumberOf([&] { t.setIndex("ByNothing"); }), 3800);
         t.setIndex("byid");  // index names are found without case
         EXPECT_EQ(t.index(), "ByID");
         EXPECT_EQ(ErrorNumberOf([&] { t.seek({int32_t(1), int32_t(2)}); }), 3001);
         t.seek(int32_t(1));
         t.setIndex("ByName");  // the current row stays
         EXPECT_EQ(t.field("ID").toInt32(), 1);
     }},
    {"UniqueIndexIgnoringNullsLeavesNullRowsOutOfItsWalk",
     [](vldb::Database&, TableCursor& t) {
         t.setIndex("ByCode");
         t.moveFirst();
         // Rows 3 and 5 have no code, so a walk by this index does not visit the whole table. The
         // codes 10, 20, 30 and 40 give IDs 1, 2, 4 and 6.
         EXPECT_EQ(WalkIDs(t), (std::vector<int32_t>{1, 2, 4, 6}));
     }},
};

class CursorContract : public DbTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorContract, Holds)
{
    vldb::Database db = makeSample();
    TableCursor t = db.openTable("tblSample");
    for (const Row& r : kRows) {
        t.addNew();
        t.setField("AlbumID", r.albumID);
        t.setField("Ordinal", r.ordinal);
        t.setField("Name", r.name);
        t.setField("Path", r.path);
        t.setField("Code", r.code);
        t.update();
    }
    // The last update() left the cursor on row 6. Cases that edit or read without seeking first
    // count on starting at row 1.
    t.moveFirst();
    GetParam().run(db, t);
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorContract, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no rows the cursor is at both ends at once, and even moveFirst() is an error, so callers
// must test before they move. A seek is the exception: it just reports a miss.
TEST_F(DbTest, EmptyTableIsAtBothEnds)
{
    vldb::Database db = makeSample();
    TableCursor t = db.openTable("tblSample");
    EXPECT_TRUE(t.bof());
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_EQ(ErrorNumberOf([&] { t.field("ID"); }), 3021);
    EXPECT_EQ(ErrorNumberOf([&] { t.moveFirst(); }), 3021);
    EXPECT_EQ(ErrorNumberOf([&] { t.moveLast(); }), 3021);
    EXPECT_EQ(ErrorNumberOf([&] { t.moveNext(); }), 3021);
    EXPECT_EQ(ErrorNumberOf([&] { t.movePrevious(); }), 3021);
    EXPECT_EQ(ErrorNumberOf([&] { t.edit(); }), 3021);
    t.setIndex("ByID");
    t.seek(int32_t(1));
    EXPECT_TRUE(t.noMatch());
}

TEST_F(DbTest, ClosedObjectsRefuseUse)
{
    vldb::Database db = makeSample();
    TableCursor t = db.openTable("tblSample");
    // Closing the database also closes the cursors opened from it, while the variable t lives on.
    // Using it gives the same error as a cursor that was never opened, so callers need to handle
    // just one case.
    db.close();
    EXPECT_FALSE(t.isOpen());
    EXPECT_EQ(ErrorNumberOf([&] { t.moveFirst(); }), 3420);
    TableCursor never;
    EXPECT_EQ(ErrorNumberOf([&] { never.field("ID"); }), 3420);
    EXPECT_EQ(ErrorNumberOf([&] { db.openTable("tblSample"); }), 3420);
    db.close();  // closing twice is harmless
}

}  // namespace
