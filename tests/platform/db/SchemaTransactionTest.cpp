// Catalogue, schema changes and transactions, as the schema upgrade and the album model use them.

#include "common/DbTestSupport.h"

using namespace dbtest;
using vldb::FieldDef;
using vldb::FieldType;
using vldb::TableCursor;
using vldb::Value;

namespace {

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
    frame.indexes = {vldb::IndexDef("ByID", {"ID"}, true, true, false),
                     vldb::IndexDef("ByImageClipID", {"ImageClipID"}, false, true, false)};
    db.createTable(frame);
    TableCursor t = db.openTable("tblImageFrame");
    t.setIndex("ByImageClipID");
    t.seek(int32_t(5));
    EXPECT_TRUE(t.noMatch());
    t.addNew();
    t.setField("ImageClipID", int32_t(5));
    t.update();
    t.addNew();
    t.setField("ImageClipID", int32_t(5));
    EXPECT_EQ(ErrorNumberOf([&] { t.update(); }), 3022);
    EXPECT_EQ(ErrorNumberOf([&] { db.createTable(frame); }), 3010);
}

TEST_F(DbTest, FailedCreateTableLeavesNothing)
{
    vldb::Database db = vldb::Database::create(pathOf("bad.mdb"), kPassword);
    vldb::TableDef bad = SampleTable("tblBad");
    bad.indexes.push_back(vldb::IndexDef("ByGhost", {"Ghost"}));
    EXPECT_EQ(ErrorNumberOf([&] { db.createTable(bad); }), 3265);
    bad = SampleTable("tblBad");
    bad.fields.push_back(FieldDef("name", FieldType::Text));
    EXPECT_EQ(ErrorNumberOf([&] { db.createTable(bad); }), 3191);
    EXPECT_TRUE(db.tableNames().empty());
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
    ASSERT_GE(def.fields.size(), 3u);
    const FieldDef& portrait = def.fields[def.fields.size() - 3];
    EXPECT_EQ(portrait.name, "IsPortrait");
    EXPECT_EQ(portrait.type, FieldType::Boolean);
    EXPECT_TRUE(portrait.defaultValue.toBool());
    EXPECT_EQ(def.fields.back().size, vldb::kDefaultTextSize);

    TableCursor t = db.openTable("tblSample");
    for (int i = 0; i < 3; ++i, t.moveNext()) {
        EXPECT_TRUE(t.field("IsPortrait").isNull());
        EXPECT_TRUE(t.field("Alignment").isNull());
    }
    t.addNew();
    t.update();
    EXPECT_EQ(t.field("IsPortrait").toInt16(), -1);
    EXPECT_TRUE(t.field("Alignment").isNull());

    EXPECT_TRUE(before.field("Alignment").isNull());
    before.edit();
    before.setField("Alignment", int16_t(2));
    before.update();
    EXPECT_EQ(before.field("Alignment").toInt16(), 2);

    EXPECT_EQ(ErrorNumberOf([&] { db.appendField("tblSample", FieldDef("alignment", FieldType::Long)); }), 3191);
    EXPECT_EQ(ErrorNumberOf([&] { db.appendField("tblNone", FieldDef("X", FieldType::Long)); }), 3265);
}

TEST_F(DbTest, AppendedFieldsSurviveReopen)
{
    {
        vldb::Database db = makeSample();
        AddRows(db, 1);
        db.appendField("tblSample", FieldDef("IsDeleted", FieldType::Boolean).withDefault(false));
    }
    vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword);
    TableCursor t = db.openTable("tblSample");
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
        EXPECT_EQ(t.recordCount(), 1);
        EXPECT_EQ(ErrorNumberOf([&] { t.field("Name"); }), 3167);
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
        db.rollback();
        EXPECT_EQ(db.transactionDepth(), 1);
        db.commitTrans();

        db.beginTrans();  // closing with a transaction open rolls it back
        t.addNew();
        t.setField("Name", "unfinished");
        t.update();
    }
    vldb::Database db = vldb::Database::open(pathOf("album.mdb"), kPassword);
    auto rs = db.openRecordset("SELECT Name FROM tblSample ORDER BY ID", {}, vldb::RecordsetType::Snapshot);
    std::vector<std::string> names;
    for (; !rs.eof(); rs.moveNext())
        names.push_back(rs.field("Name").toString());
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "outer"}));
}

}  // namespace
