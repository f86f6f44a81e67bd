// SQL recordsets with bound parameters, and compaction into a new file.

#include <QFile>

#include "common/DbTestSupport.h"

using namespace dbtest;
using vldb::RecordsetType;
using vldb::TableCursor;
using vldb::Value;

namespace {

// Queries a small table through SQL recordsets and copies a larger one into a new file, comparing
// rows, positions and error numbers with known values. The fixture fills four rows through a table
// cursor before each recordset test, so the IDs, orders and counts expected further down follow
// from that insertion order. Errors are caught by running a lambda and comparing the number it
// raises. The compaction test runs on the base fixture instead and builds its own table.
class RecordsetTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db = makeSample();
        TableCursor t = db.openTable("tblSample");
        const char* names[] = {"O'Brien", "Zed", "amy", "Bob"};
        for (int i = 0; i < 4; ++i) {
            // The rows get ID 1 to 4 in this order, with Ordinal equal to ID. O'Brien and amy (i =
            // 0 and 2) are locked, Zed and Bob are not.
            t.addNew();
            t.setField("Name", names[i]);
            t.setField("Locked", i % 2 == 0);
            t.setField("Ordinal", int32_t(i + 1));
            t.update();
        }
    }
    // Walks from the current row and leaves the recordset at its end, so a caller must move again
    // before reading a field.
    std::vector<std::string> names(vldb::Recordset& rs)
    {
        std::vector<std::string> out;
        for (; !rs.eof(); rs.moveNext())
            out.push_back(rs.field("Name").toString());
        return out;
    }
    vldb::Database db;
};

TEST_F(RecordsetTest, ParametersAreBoundNeverSpliced)
{
    auto hit = db.openRecordset("SELECT ID, Name FROM tblSample WHERE Name = ?", {Value("O'Brien")});
    EXPECT_EQ(hit.recordCount(), 1);
    EXPECT_EQ(hit.field("ID").toInt32(), 1);
    // The quotes stay part of the compared text, which equals no name. Spliced into the SQL, the
    // OR would match all four rows.
    auto injected = db.openRecordset("SELECT ID FROM tblSample WHERE Name = ?", {Value("x' OR '1'='1")});
    EXPECT_EQ(injected.recordCount(), 0);
    // An empty result is before its first row and past its last at once, and moving to a first row
    // is an error.
    EXPECT_TRUE(injected.bof());
    EXPECT_TRUE(injected.eof());
    EXPECT_EQ(ErrorNumberOf([&] { injected.moveFirst(); }), 3021);
    EXPECT_EQ(ErrorNumberOf([&] { db.openRecordset("SELECT ID FROM tblSample WHERE Name = ?"); }), 3061);
}

TEST_F(RecordsetTest, WalksInQueryOrderWithTypedValues)
{
    // Leaves Zed (Ordinal 2) and Bob (Ordinal 4), which the sort turns round.
    auto rs = db.openRecordset("SELECT ID, Name, Locked, Ordinal * 2 AS Twice FROM tblSample "
                               "WHERE Locked = False ORDER BY Name");
    EXPECT_EQ(names(rs), (std::vector<std::string>{"Bob", "Zed"}));
    // The walk in names() already stopped at the end, so one more step raises.
    EXPECT_EQ(ErrorNumberOf([&] { rs.moveNext(); }), 3021);
    rs.moveLast();
    EXPECT_EQ(rs.field("Name").toString(), "Zed");
    // The first step back reaches Bob, the second goes before the first row, which sets bof
    // without an error.
    rs.movePrevious();
    rs.movePrevious();
    EXPECT_TRUE(rs.bof());
    rs.moveTo(1);
    EXPECT_EQ(rs.field("Name").toString(), "Zed");
    // Positions count from zero, so two rows allow 0 and 1.
    EXPECT_EQ(ErrorNumberOf([&] { rs.moveTo(2); }), 3021);
    EXPECT_EQ(ErrorNumberOf([&] { rs.moveTo(-1); }), 3021);
    rs.moveFirst();
    EXPECT_EQ(rs.field("Locked").kind(), Value::Kind::Boolean);
    EXPECT_EQ(rs.field("Locked").toInt16(), 0);
    // Bob's Ordinal of 4 doubled. A computed column is read by its alias like a stored one.
    EXPECT_EQ(rs.field("Twice").toInt32(), 8);
    EXPECT_EQ(rs.fieldCount(), 4);
    EXPECT_EQ(rs.fieldName(3), "Twice");
    EXPECT_EQ(ErrorNumberOf([&] { rs.field("Nope"); }), 3265);
    auto locked = db.openRecordset("SELECT Name FROM tblSample WHERE Locked = ? ORDER BY Name", {Value(true)});
    EXPECT_EQ(names(locked), (std::vector<std::string>{"amy", "O'Brien"}));  // names sort without case
}

TEST_F(RecordsetTest, DynasetWritesTheRowBackSnapshotDoesNot)
{
    // Text compares without case, so "zed" finds Zed, the row with ID 2.
    auto rs = db.openRecordset("SELECT Ordinal FROM tblSample WHERE Name = ?", {Value("zed")});
    rs.edit();
    rs.setField("Ordinal", int16_t(42));
    rs.update();
    EXPECT_EQ(rs.field("Ordinal").toInt32(), 42);
    // A separate cursor reads the row by its index, to show that the edit reached the table and
    // not just the recordset's own copy.
    TableCursor t = db.openTable("tblSample");
    t.setIndex("ByID");
    t.seek(int32_t(2));
    EXPECT_EQ(t.field("Ordinal").toInt32(), 42);

    auto all = db.openRecordset("SELECT Name FROM tblSample");
    all.edit();
    // Name holds 64 characters. The 65th is refused when the field is set, before any update, and
    // the edit stays open until it is cancelled.
    EXPECT_EQ(ErrorNumberOf([&] { all.setField("Name", std::string(65, 'n')); }), 3163);
    all.cancelUpdate();

    auto snap = db.openRecordset("SELECT Name FROM tblSample", {}, RecordsetType::Snapshot);
    EXPECT_EQ(ErrorNumberOf([&] { snap.edit(); }), 3027);
    // A count or a DISTINCT row stands for no single table row, so editing is refused with the
    // snapshot's number even in the default recordset type.
    auto counted = db.openRecordset("SELECT count(*) AS N FROM tblSample");
    EXPECT_EQ(counted.field("N").toInt32(), 4);
    EXPECT_EQ(ErrorNumberOf([&] { counted.edit(); }), 3027);
    auto distinct = db.openRecordset("SELECT DISTINCT Locked FROM tblSample");
    EXPECT_EQ(ErrorNumberOf([&] { distinct.edit(); }), 3027);
}

TEST_F(RecordsetTest, QueryErrorsCarryTheEngineNumbers)
{
    EXPECT_EQ(ErrorNumberOf([&] { db.openRecordset("SELECT * FROM tblMissing"); }), 3078);
    EXPECT_EQ(ErrorNumberOf([&] { db.openRecordset("SELEKT * FROM tblSample"); }), 3075);
    EXPECT_EQ(ErrorNumberOf([&] { db.openRecordset(""); }), 3075);
    // Opening a recordset never changes data.
    EXPECT_EQ(ErrorNumberOf([&] { db.openRecordset("DELETE FROM tblSample"); }), 3219);
    // Text after the semicolon makes this two statements, and the whole is refused. The count of 4
    // that follows shows that neither DELETE ran.
    EXPECT_EQ(ErrorNumberOf([&] { db.openRecordset("SELECT ID FROM tblSample; DELETE FROM tblSample"); }), 3142);
    EXPECT_EQ(db.openTable("tblSample").recordCount(), 4);
    // A closing semicolon followed by blanks does not count as a second statement.
    EXPECT_EQ(db.openRecordset("SELECT ID FROM tblSample;  ").recordCount(), 4);
}

TEST_F(DbTest, CompactionKeepsEveryRowThePasswordAndTheSchema)
{
    {
        // The block ends the cursor and the database before the file's bytes are read for
        // comparison.
        vldb::Database db = makeSample();
        TableCursor t = db.openTable("tblSample");
        for (int i = 1; i <= 200; ++i) {
            t.addNew();
            t.setField("AlbumID", int32_t(i % 7));
            t.setField("Ordinal", int32_t(i));
            t.setField("Name", "Album " + std::to_string(i));
            t.setField("Width", i / 3.0);
            t.update();
        }
        t.setIndex("ByID");
        // Removes the odd IDs and leaves 100 rows, 2 to 200, so the copy has gaps to preserve.
        for (int i = 1; i <= 200; i += 2) {
            t.seek(int32_t(i));
            t.deleteRow();
        }
    }
    const QByteArray sourceBefore = [&] {
        QFile f(QString::fromStdString(pathOf("album.mdb")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    vldb::Database::compact(pathOf("album.mdb"), pathOf("CMPQ.mdb"), kPassword);
    QFile source(QString::fromStdString(pathOf("album.mdb")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), sourceBefore);

    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::open(pathOf("CMPQ.mdb"), "other"); }), 3031);
    vldb::Database db = vldb::Database::open(pathOf("CMPQ.mdb"), kPassword);
    auto rs = db.openRecordset("SELECT ID, Name, Width FROM tblSample ORDER BY ID", {}, RecordsetType::Snapshot);
    EXPECT_EQ(rs.recordCount(), 100);
    // The IDs must come across as they were, 2, 4, 6 and so on, not renumbered from 1.
    for (int i = 2; !rs.eof(); i += 2, rs.moveNext()) {
        ASSERT_EQ(rs.field("ID").toInt32(), i);
        EXPECT_EQ(rs.field("Name").toString(), "Album " + std::to_string(i));
        EXPECT_DOUBLE_EQ(rs.field("Width").toDouble(), i / 3.0);
    }
    TableCursor t = db.openTable("tblSample");
    t.setIndex("ByPageInAlbum");
    // Row 10 has AlbumID 10 % 7 = 3 and Ordinal 10, so finding it shows that the two-field index
    // came across too.
    t.seek(int32_t(3), int32_t(10));
    EXPECT_EQ(t.field("ID").toInt32(), 10);
    t.addNew();
    t.update();
    EXPECT_EQ(t.field("ID").toInt32(), 201);  // the auto-number goes on where it was

    // An existing target is refused, not overwritten. The next call fails on a source that db
    // still holds open, and a wrong password leaves no target file behind.
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::compact(pathOf("album.mdb"), pathOf("CMPQ.mdb"), kPassword); }), 3204);
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::compact(pathOf("CMPQ.mdb"), pathOf("x.mdb"), kPassword); }), 3045);
    EXPECT_EQ(ErrorNumberOf([&] { vldb::Database::compact(pathOf("album.mdb"), pathOf("y.mdb"), "bad"); }), 3031);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pathOf("y.mdb"))));
}

}  // namespace
