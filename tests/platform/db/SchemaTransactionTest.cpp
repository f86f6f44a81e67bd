// Catalogue, schema changes and transactions, as the schema upgrade and the album model use them.

#include <QFileInfo>

#include <optional>

#include "common/DbTestSupport.h"
#include "common/FullDisk.h"
#include "platform/VLError.h"
#include "platform/db/DbErrors.h"

using namespace dbtest;
using vldb::FieldDef;
using vldb::FieldType;
using vldb::TableCursor;
using vldb::Value;

namespace {

// Defines tables, appends fields to them and groups writes into transactions, then reads back both
// the definitions and the rows. Rows added before a schema change are compared with rows added
// after it, because the two treat a new field's default differently. Where it matters what was
// stored, the database is closed and opened again, so the answer comes from the file and not from
// the connection that wrote it. The last test also fills the disk between a commit and the close.
void AddRows(vldb::Database& db, int count)
{
    TableCursor t = db.openTable("tblSample");
    for (int i = 0; i < count; ++i) {
        t.addNew();
        t.setField("Ordinal", int32_t(i + 1));
        t.update();
    }
}

TEST_F(DbTest, CreatedTableReadsBackAsDefined)
{
    vldb::Database db = makeSample();
    const vldb::TableDef def = db.tableDef("TBLSAMPLE");  // looked up without case
    const vldb::TableDef want = SampleTable();
    EXPECT_EQ(def.name, "tblSample");
    // The loop below indexes both lists with one counter, so unequal lengths must stop the test
    // here.
    ASSERT_EQ(def.fields.size(), want.fields.size());
    for (size_t i = 0; i < want.fields.size(); ++i) {
        SCOPED_TRACE(want.fields[i].name);
        EXPECT_EQ(def.fields[i].name, want.fields[i].name);
        EXPECT_EQ(def.fields[i].type, want.fields[i].type);
        EXPECT_EQ(def.fields[i].caseSensitive, want.fields[i].caseSensitive);
    }
    EXPECT_EQ(def.fields[0].attributes(), vldb::kAutoIncrField);
    EXPECT_EQ(def.field("Name")->size, 64);
    EXPECT_EQ(def.field("Path")->size, 128);
    ASSERT_EQ(def.indexes.size(), want.indexes.size());
    for (size_t i = 0; i < want.indexes.size(); ++i) {
        EXPECT_EQ(def.indexes[i].name, want.indexes[i].name);
        EXPECT_EQ(def.indexes[i].fields, want.indexes[i].fields);
        EXPECT_EQ(def.indexes[i].primary, want.indexes[i].primary);
        // A primary index reads back as unique even if it was defined without that flag, so either
        // flag in the definition is enough to expect it.
        EXPECT_EQ(def.indexes[i].unique, want.indexes[i].unique || want.indexes[i].primary);
        EXPECT_EQ(def.indexes[i].ignoreNulls, want.indexes[i].ignoreNulls);
    }
    EXPECT_EQ(db.tableNames(), std::vector<std::string>{"tblSample"});  // the layer's own tables stay hidden
}

TEST_F(DbTest, CreateTableWithUniqueIndexLikeTheFrameTable)
{
    vldb::Database db = vldb::Database::create(pathOf("frames.mdb"), kPassword);
    vldb::TableDef frame;
    frame.name = "tblImageFrame";
    frame.fields = {FieldDef::AutoNumber("ID"), FieldDef("ImageClipID", FieldType::Long),
                    FieldDef("Red", FieldType::Integer), FieldDef("Thickness", FieldType::Double)};
    // ByImageClipID is unique without being the primary index, which is what makes the second row
    // for clip 5 fail.
    frame.indexes = {vldb::IndexDef("ByID", {"ID"}, true, true, false),
                     vldb::IndexDef("ByImageClipID", {"ImageClipID"}, false, true, false)};
    db.createTable(frame);
    TableCursor t = db.openTable("tblImageFrame");
    t.setIndex("ByImageClipID");
    // Seeking in an empty table sets noMatch and raises nothing.
    t.seek(int32_t(5));
    EXPECT_TRUE(t.noMatch());
    t.addNew();
    t.setField("ImageClipID", int32_t(5));
    t.update();
    t.addNew();
    t.setField("ImageClipID", int32_t(5));
    // The duplicate is found when the row is written, not when the field is set.
    EXPECT_EQ(ErrorNumberOf([&] { t.update(); }), 3022);
    EXPECT_EQ(ErrorNumberOf([&] { db.createTable(frame); }), 3010);
}

TEST_F(DbTest, FailedCreateTableLeavesNothing)
{
    vldb::Database db = vldb::Database::create(pathOf("bad.mdb"), kPassword);
    vldb::TableDef bad = SampleTable("tblBad");
    // The fields are valid and just the index names one that does not exist, so a failure at that
    // point must not leave the table behind without its index.
    bad.indexes.push_back(vldb::IndexDef("ByGhost", {"Ghost"}));
    EXPECT_EQ(ErrorNumberOf([&] { db.createTable(bad); }), 3265);
    bad = SampleTable("tblBad");
    // Field names compare without case, so "name" clashes with the sample's "Name".
    bad.fields.push_back(FieldDef("name", FieldType::Text));
    EXPECT_EQ(ErrorNumberOf([&] { db.createTable(bad); }), 3191);
    EXPECT_TRUE(db.tableNames().empty());
    // The same missing table gives 3078 when opened as a cursor and 3265 when its definition is
    // asked for.
    EXPECT_EQ(ErrorNumberOf([&] { db.openTable("tblBad"); }), 3078);
    EXPECT_EQ(ErrorNumberOf([&] { db.tableDef("tblBad"); }), 3265);
}

TEST_F(DbTest, AppendedFieldIsNullInExistingRowsAndDefaultsInNewOnes)
{
    vldb::Database db = makeSample();
    AddRows(db, 3);
    TableCursor before = db.openTable("tblSample");  // open across the change, as no module is
    db.appendField("tblSample", FieldDef("IsPortrait", FieldType::Boolean).withDefault(true));
    db.appendField("tblSample", FieldDef("Alignment", FieldType::Long));
    db.appendField("tblSample", FieldDef("PrinterName", FieldType::Text));

    const vldb::TableDef def = db.tableDef("tblSample");
    // Appended fields go to the end in the order they were added, so the first of the three is at
    // size - 3. The check keeps that unsigned subtraction from wrapping.
    ASSERT_GE(def.fields.size(), 3u);
    const FieldDef& portrait = def.fields[def.fields.size() - 3];
    EXPECT_EQ(portrait.name, "IsPortrait");
    EXPECT_EQ(portrait.type, FieldType::Boolean);
    EXPECT_TRUE(portrait.defaultValue.toBool());
    // A text field appended without a size gets the default one.
    EXPECT_EQ(def.fields.back().size, vldb::kDefaultTextSize);

    TableCursor t = db.openTable("tblSample");
    for (int i = 0; i < 3; ++i, t.moveNext()) {
        // A default is not written into rows that already exist: IsPortrait is null here although
        // its default is true.
        EXPECT_TRUE(t.field("IsPortrait").isNull());
        EXPECT_TRUE(t.field("Alignment").isNull());
    }
    t.addNew();
    t.update();
    // After the update the cursor stands on the new row, which took the default. True reads as -1
    // when taken as a number.
    EXPECT_EQ(t.field("IsPortrait").toInt16(), -1);
    EXPECT_TRUE(t.field("Alignment").isNull());

    // A cursor opened before the fields were appended can still read and write them.
    EXPECT_TRUE(before.field("Alignment").isNull());
    before.edit();
    before.setField("Alignment", int16_t(2));
    before.update();
    EXPECT_EQ(before.field("Alignment").toInt16(), 2);

    // Differs from the existing "Alignment" in case alone, which is still a duplicate.
    EXPECT_EQ(ErrorNumberOf([&] { db.appendField("tblSample", FieldDef("alignment", FieldType::Long)); }), 3191);
    EXPECT_EQ(ErrorNumberOf([&] { db.appendField("tblNone", FieldDef("X", FieldType::Long)); }), 3265);
}

TEST_F(DbTest, AppendedFieldsSurviveReopen)
{
    {
        // The block closes the database, so the default must come from the file when the next row
        // is added.
        vldb::Database db = makeSample();
        AddRows(db, 1);
        db.appendField("tblSample", FieldDef("IsDeleted", FieldType::Boolean).withDefault(false));
    }
    vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword);
    TableCursor t = db.openTable("tblSample");
    // The old row stays null after reopening, while the new one holds a real false. Null is tested
    // apart from the value to tell the two.
    EXPECT_TRUE(t.field("IsDeleted").isNull());
    t.addNew();
    t.update();
    EXPECT_FALSE(t.field("IsDeleted").isNull());
    EXPECT_FALSE(t.field("IsDeleted").toBool());
}

TEST_F(DbTest, CommitKeepsAndRollbackDropsRowsThatCursorsSawMeanwhile)
{
    {
        vldb::Database db = makeSample();
        TableCursor t = db.openTable("tblSample");
        db.beginTrans();
        t.addNew();
        t.setField("Name", "kept");
        t.update();
        db.commitTrans(true);

        db.beginTrans();
        t.addNew();
        t.setField("Name", "dropped");
        t.update();
        TableCursor other = db.openTable("tblSample");
        EXPECT_EQ(other.recordCount(), 2);  // uncommitted rows of this database are seen
        db.rollback();
        // The cursor was opened before the transaction and stands on the row that the rollback
        // removed. Its count drops to 1, and reading a field there raises an error instead of
        // giving old data.
        EXPECT_EQ(t.recordCount(), 1);
        EXPECT_EQ(ErrorNumberOf([&] { t.field("Name"); }), 3167);
        // With no transaction open, commit and rollback fail with the same number.
        EXPECT_EQ(ErrorNumberOf([&] { db.commitTrans(); }), 3034);
        EXPECT_EQ(ErrorNumberOf([&] { db.rollback(); }), 3034);

        db.beginTrans();  // nested: the inner rollback keeps the outer work
        t.addNew();
        t.setField("Name", "outer");
        t.update();
        db.beginTrans();
        t.addNew();
        t.setField("Name", "inner");
        t.update();
        // Undoes the innermost level alone: the depth falls from 2 to 1, "inner" is gone, and
        // "outer" still waits for its own commit.
        db.rollback();
        EXPECT_EQ(db.transactionDepth(), 1);
        db.commitTrans();

        db.beginTrans();  // closing with a transaction open rolls it back
        t.addNew();
        t.setField("Name", "unfinished");
        t.update();
    }
    // Reading from a newly opened file shows what was really stored: "dropped", "inner" and
    // "unfinished" must all be missing.
    vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword);
    auto rs = db.openRecordset("SELECT Name FROM tblSample ORDER BY ID", {}, vldb::RecordsetType::Snapshot);
    std::vector<std::string> names;
    for (; !rs.eof(); rs.moveNext())
        names.push_back(rs.field("Name").toString());
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "outer"}));
}

}  // namespace

namespace {

// A close that cannot fold the log back into the file (the disk took the commits into the log
// and then filled) raises the disk-full error to its caller and lets the file go all the same;
// the log stays beside it with every commit, and the next open reads them all. A close on a
// disk with room folds the log back and leaves the file alone.
TEST_F(DbTest, ACloseThatCannotFoldTheLogBackIsAnErrorAndTheLogKeepsEveryCommit)
{
    // Both cases run the same steps, so the one with room shows that the error and the leftover
    // log come from the full disk alone.
    struct Case {
        const char* name;
        bool full;
    };
    for (const Case c : {Case{"disk with room", false}, Case{"disk full after the commit", true}}) {
        SCOPED_TRACE(c.name);
        const std::string path = pathOf(std::string(c.full ? "full" : "room") + ".mdb");
        // makeSample takes a bare file name, so the folder is cut off: a path ending in
        // "/full.mdb" gives "full.mdb". The table is made before the disk fills.
        vldb::Database db = makeSample(path.substr(path.find_last_of('/') + 1));
        // Optional, so that the disk is filled in one case only and can be given back before the
        // end of the scope.
        std::optional<fulldisk::FullDisk> disk;
        if (c.full)
            disk.emplace(fulldisk::Room::ForLogsOnly);
        {
            vldb::TableCursor rows = db.openTable("tblSample");
            db.beginTrans();
            // 200 rows of 2000 characters put some 400,000 bytes into one transaction, which the
            // close then has to fold back.
            for (int i = 0; i < 200; ++i) {
                rows.addNew();
                rows.setField("Notes", vldb::Value(std::string(2000, char('a' + i % 26))));
                rows.update();
            }
            db.commitTrans();
        }
        // Stays 0 when the close succeeds, so one comparison below serves both cases.
        int32_t raised = 0;
        try {
            db.close();
        } catch (const VLError& e) {
            raised = e.number;
            EXPECT_EQ(e.file, path);
        }
        // The room must be back before the file is opened again, because the later close has to
        // fold the log. Without a full disk this does nothing.
        disk.reset();
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(raised, c.full ? vldb::kErrDiskFull : 0);
        // The "-wal" file beside the database is its write-ahead log. It remains only where the
        // close could not fold it back.
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(path + "-wal")), c.full);
        vldb::Database again = vldb::Database::open(path, kPassword);
        EXPECT_EQ(again.openTable("tblSample").recordCount(), 200);
        EXPECT_EQ(again.checkIntegrity(), "ok");
        // This close has room, so the log left by the failed one disappears as well.
        again.close();
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + "-wal")));
    }
}

}  // namespace
