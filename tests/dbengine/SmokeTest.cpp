/*
 * Runs one sample table through the engine from end to end: rows added and found by cursor, edited
 * through cursor and recordset, then kept through a compaction.
 */
#include "DbTestSupport.h"

using namespace dbtest;
using vldb::Value;

TEST_F(DbTest, Smoke)
{
    vldb::Database db = makeSample();
    vldb::TableCursor t = db.openTable("tblSample");
    EXPECT_TRUE(t.bof());
    EXPECT_TRUE(t.eof());
    for (int i = 1; i <= 5; ++i) {
        t.addNew();
        // Rows 1, 3 and 5 go to album 1, rows 2 and 4 to album 0.
        t.setField("AlbumID", Value(int32_t(i % 2)));
        t.setField("Ordinal", Value(int32_t(i)));
        t.setField("Name", Value("Name" + std::to_string(i)));
        t.update();
        EXPECT_EQ(t.field("ID").toInt32(), i);
    }
    t.setIndex("ByPageInAlbum");
    t.seek(Value(int32_t(1)), Value(int32_t(3)));
    ASSERT_FALSE(t.noMatch());
    EXPECT_EQ(t.field("ID").toInt32(), 3);
    // In index order the albums run 2, 4, then 1, 3, 5, so row 5 follows 3 and the end follows 5.
    t.moveNext();
    EXPECT_EQ(t.field("ID").toInt32(), 5);
    t.moveNext();
    EXPECT_TRUE(t.eof());
    t.setIndex("ByName");
    // Finds \"Name2\": the index compares text without regard to case.
    t.seek(Value("NAME2"));
    EXPECT_FALSE(t.noMatch());
    EXPECT_EQ(t.field("ID").toInt32(), 2);
    t.edit();
    t.setField("Locked", Value(true));
    t.update();
    // True reads as -1 when taken as a number.
    EXPECT_EQ(t.field("Locked").toInt16(), -1);
    auto rs = db.openRecordset("SELECT ID, Name, Locked FROM tblSample WHERE AlbumID = ? ORDER BY Ordinal", {Value(int32_t(0))});
    EXPECT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field("Locked").kind(), Value::Kind::Boolean);
    rs.edit();
    rs.setField("Name", Value("Changed"));
    rs.update();
    t.setIndex("ByID");
    t.seek(Value(int32_t(2)));
    EXPECT_EQ(t.field("Name").toString(), "Changed");
    db.close();
    vldb::Database::compact(pathOf("album.mdb"), pathOf("c.mdb"), kPassword);
    vldb::Database c = vldb::Database::open(pathOf("c.mdb"), kPassword);
    EXPECT_EQ(c.openTable("tblSample").recordCount(), 5);
}
