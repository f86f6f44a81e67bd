// Copies of picture clips, frames and captions for a duplicated page element.
#include "common/DatabaseTestSupport.h"

#include "database/tblCaption.h"
#include "database/tblImageClip.h"
#include "database/tblImageFrame.h"

namespace {

using dbtest::DatabaseTest;
using vldb::Value;

// Checks that copying a clip, a frame or a caption adds a row for the new owner and leaves the
// source row as it was. A test takes a snapshot of the source with Row, calls the duplicate
// member, and compares the whole copy with the values it should hold, so a dropped or crossed
// field shows up as a difference between two maps. The record modules keep a current row, which a
// duplicate moves to the copy; the frame test relies on this to learn the ID of its copy.
class DuplicateTest : public DatabaseTest {
protected:
    // Every field of a row but its ID, Nulls included.
    std::map<std::string, Value> Row(const std::string& table, int32_t id)
    {
        // The ID is left out because a copy gets its own; with it, no copy could equal its source.
        // Keying by field name makes the comparison independent of column order.
        std::map<std::string, Value> row;
        vldb::Recordset rs = db.openRecordset("SELECT * FROM " + table + " WHERE ID = ?", {id});
        for (int32_t i = 0; i < rs.fieldCount(); ++i)
            if (rs.fieldName(i) != "ID")
                row[rs.fieldName(i)] = rs.field(i);
        return row;
    }
};

// The source clip of the worked example; Null where the field is given none.
int32_t MakeSourceClip(const std::map<std::string, Value>& overrides = {})
{
    // The numbers all differ from one another, so a copy that writes one numeric field into
    // another cannot pass.
    std::vector<std::pair<std::string_view, Value>> fields{
        {"PageElementID", int32_t{7}},  {"SourceImageID", int32_t{9}},  {"RenderTop", 1440.0},
        {"RenderLeft", 720.5},          {"RenderWidth", 2880.0},        {"CropTop", int32_t{10}},
        {"CropLeft", int32_t{20}},      {"CropHeight", int32_t{300}},   {"CropWidth", int32_t{400}},
        {"Rotate", int32_t{1}},         {"FlipH", true},                {"FlipV", false},
        {"MakeGray", true},             {"BSEffect", int32_t{2}},       {"BSMagnitude", 3.0},
        {"Brightness", -10.0},          {"Contrast", 15.0},             {"ShapeNumber", int32_t{17}}};
    // An override only replaces a field that is listed above. A name that is not in the list has
    // no effect, and an override of Value() stores Null.
    for (auto& [field, value] : fields) {
        const auto it = overrides.find(std::string(field));
        if (it != overrides.end())
            value = it->second;
    }
    return tblImageClip.AddRow(fields);
}

TEST_F(DuplicateTest, AClipCopyLiesThreeHundredTwipsLowerAndFurtherRight)
{
    const int32_t source = MakeSourceClip();
    const auto before = Row("tblImageClip", source);
    // The owner changes from 7 to 40, and 300 is added to the position: 1440.0 becomes 1740.0 and
    // 720.5 becomes 1020.5.
    const int32_t copy = tblImageClipDuplicate(source, 40);
    EXPECT_EQ(tblImageClip.CurrentID(), copy);

    auto expected = before;
    expected["PageElementID"] = int32_t{40};
    expected["RenderTop"] = 1740.0;
    expected["RenderLeft"] = 1020.5;
    EXPECT_EQ(Row("tblImageClip", copy), expected);
    EXPECT_EQ(Row("tblImageClip", source), before);
    // Copying a clip adds no frame row; a frame has a duplicate member of its own.
    EXPECT_EQ(RowCount("tblImageFrame"), 0);
}

TEST_F(DuplicateTest, NullsInASourceClipAreCopiedAsNulls)
{
    const int32_t source = MakeSourceClip({{"RenderTop", Value()}, {"MakeGray", Value()}, {"ShapeNumber", Value()}});
    const int32_t copy = tblImageClipDuplicate(source, 41);
    const auto row = Row("tblImageClip", copy);
    EXPECT_TRUE(row.at("RenderTop").isNull());
    EXPECT_TRUE(row.at("MakeGray").isNull());
    EXPECT_TRUE(row.at("ShapeNumber").isNull());
    // The shift is made field by field: the Null top stays Null while the left still moves from
    // 720.5 to 1020.5.
    EXPECT_EQ(row.at("RenderLeft"), Value(1020.5));
}

TEST_F(DuplicateTest, AMissingSourceClipIsFatalBeforeAnyRowIsAdded)
{
    MakeSourceClip();
    // The error names tblImageClipGoToID, the member that looks for the source row, and not the
    // duplicate member that was called.
    const dbtest::Fatal fatal = FatalOf([] { tblImageClipDuplicate(77, 40); });
    EXPECT_TRUE(fatal.reached);
    EXPECT_EQ(fatal.description, "Record with ID = 77 not found.");
    EXPECT_EQ(fatal.source, "tblImageClipGoToID");
    EXPECT_EQ(RowCount("tblImageClip"), 1);
}

TEST_F(DuplicateTest, AFrameCopyTakesTheFrameTheSourceClipHolds)
{
    tblImageFrameCreate(5);
    bool isNull = false;
    const int32_t sourceFrame = tblImageFrameGetID(isNull);
    const auto before = Row("tblImageFrame", sourceFrame);
    // The member is given no source ID. The colours and the thickness of the new row come from the
    // values passed in, and 6 is the clip it belongs to.
    tblImageFrameDuplicate(6, ImageFrameValues{200, 10, 30, 144.0});
    // The same getter that gave the source's ID now gives the copy's, because the copy has become
    // the current row.
    const int32_t copy = tblImageFrameGetID(isNull);
    EXPECT_NE(copy, sourceFrame);
    EXPECT_EQ(Row("tblImageFrame", copy),
              (std::map<std::string, Value>{{"ImageClipID", int32_t{6}},
                                            {"Red", int16_t{200}},
                                            {"Green", int16_t{10}},
                                            {"Blue", int16_t{30}},
                                            {"Thickness", 144.0}}));
    EXPECT_EQ(Row("tblImageFrame", sourceFrame), before);
}

// A flag and the position it should lead to, for a source at 100.5 and 200.0: the same position,
// or both values raised by 300.
struct CaptionCopyCase {
    bool keepPosition;
    double top;
    double left;
};

TEST_F(DuplicateTest, ACaptionCopyMovesUnlessItKeepsItsPosition)
{
    const int32_t source = tblCaption.AddRow(
        {{"PageElementID", int32_t{5}}, {"CaptionStyleID", int32_t{3}}, {"Top", 100.5}, {"Left", 200.0}, {"Text", "Hi"}});
    const auto before = Row("tblCaption", source);
    for (const CaptionCopyCase& c : {CaptionCopyCase{false, 400.5, 500.0}, CaptionCopyCase{true, 100.5, 200.0}}) {
        SCOPED_TRACE(c.keepPosition);
        // The source is named by its ID, so the second pass works although the first has left its
        // own copy current.
        const int32_t copy = tblCaptionDuplicate(source, 40, c.keepPosition);
        EXPECT_EQ(tblCaption.CurrentID(), copy);
        EXPECT_EQ(Row("tblCaption", copy), (std::map<std::string, Value>{{"PageElementID", int32_t{40}},
                                                                         {"CaptionStyleID", int32_t{3}},
                                                                         {"Top", c.top},
                                                                         {"Left", c.left},
                                                                         {"Text", "Hi"}}));
    }
    EXPECT_EQ(Row("tblCaption", source), before);
    EXPECT_EQ(RowCount("tblCaptionExtra"), 0);
}

TEST_F(DuplicateTest, ACaptionWithNullsIsCopiedWithItsNulls)
{
    // A new caption has no format and no position but holds a single space as text. The copy is
    // asked to move, yet a Null top stays Null.
    const int32_t source = tblCaptionCreate(5);
    const int32_t copy = tblCaptionDuplicate(source, 41, false);
    const auto row = Row("tblCaption", copy);
    EXPECT_TRUE(row.at("CaptionStyleID").isNull());
    EXPECT_TRUE(row.at("Top").isNull());
    EXPECT_EQ(row.at("Text"), Value(" "));
    EXPECT_EQ(FatalOf([] { tblCaptionDuplicate(77, 40, false); }).source, "tblCaptionGoToID");
    // The source and its one copy: the failed call for ID 77 has added nothing.
    EXPECT_EQ(RowCount("tblCaption"), 2);
}

}  // namespace
