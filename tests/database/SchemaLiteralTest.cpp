// The album database's tables checked against their definitions typed out here, not read
// from the schema table the code builds them from: a wrong entry in that table fails.
#include "common/DatabaseTestSupport.h"

#include <string>
#include <vector>

#include "database/tblImageFrame.h"

namespace {

using dbtest::DatabaseTest;
using vldb::FieldType;

// Text fields may be stored as text or memo; the tables fix only that they hold text.
constexpr FieldType kText = FieldType::Memo;

// One expected column. A type equal to kText accepts either Text or Memo in the database; any
// other value must match exactly. Because kText is itself FieldType::Memo, writing T::Memo in a
// row would be just as lenient, while T::Text stays strict.
struct FieldCase {
    const char* name;
    FieldType type;
};

// One expected index. The order of fields counts, since it is compared as a whole vector. Setting
// unique to true demands a unique index; false makes no demand either way.
struct IndexCase {
    const char* name;
    std::vector<std::string> fields;
    bool unique;
};

// Expected content of one table. Fields and indexes are looked up by name, so their order here is
// free, and extra ones in the database do not fail the test.
struct TableCase {
    const char* table;
    std::vector<FieldCase> fields;
    std::vector<IndexCase> indexes;
};

// Returns the list by reference to a function-local static, built on the first call and kept until
// the program ends, so callers may hold references into it.
const std::vector<TableCase>& Tables()
{
    using T = FieldType;
    static const std::vector<TableCase> tables = {
        {"tblAlbum",
         {{"ID", T::Long}, {"Name", kText}, {"WhenCreated", T::Date}, {"WhenModified", T::Date}, {"Notes", kText},
          {"DefBgTransparent", T::Boolean}, {"DefBgRed", T::Integer}, {"DefBgGreen", T::Integer},
          {"DefBgBlue", T::Integer}, {"DefCaptionStyleID", T::Long}, {"DefPageNumber", T::Long},
          {"PageOfPage", T::Boolean}, {"PrinterDetails", T::Boolean}, {"AlbumTitle", T::Boolean},
          {"PrintDate", T::Boolean}, {"IsDeleted", T::Boolean}},
         {{"ByID", {"ID"}, true}, {"ByName", {"Name"}, false}}},
        {"tblPage",
         {{"ID", T::Long}, {"AlbumID", T::Long}, {"Ordinal", T::Long}, {"BgTransparent", T::Boolean},
          {"BgRed", T::Integer}, {"BgGreen", T::Integer}, {"BgBlue", T::Integer}, {"Locked", T::Boolean},
          {"IsPortrait", T::Boolean}},
         {{"ByID", {"ID"}, true}, {"ByPageInAlbum", {"AlbumID", "Ordinal"}, false}}},
        {"tblPageElement",
         {{"ID", T::Long}, {"PageID", T::Long}, {"ZOrder", T::Long}, {"ElType", T::Long}},
         {{"ByID", {"ID"}, true}, {"ByPageID", {"PageID", "ZOrder"}, false}}},
        {"tblSourceImage",
         {{"ID", T::Long}, {"Name", kText}, {"FileName", T::Text}, {"Path", T::Text}, {"Notes", kText}},
         {{"ByID", {"ID"}, true}, {"ByPathName", {"Path", "FileName"}, false}}},
        {"tblUnit",
         {{"ID", T::Long}, {"Name", kText}, {"Abbreviation", kText}, {"TwipsPerThis", T::Double}},
         {{"ByID", {"ID"}, true}}},
        {"tblImageClip",
         {{"ID", T::Long}, {"PageElementID", T::Long}, {"SourceImageID", T::Long}, {"CropTop", T::Long},
          {"CropLeft", T::Long}, {"CropHeight", T::Long}, {"CropWidth", T::Long}, {"RenderTop", T::Double},
          {"RenderLeft", T::Double}, {"RenderWidth", T::Double}, {"Rotate", T::Long}, {"FlipH", T::Boolean},
          {"FlipV", T::Boolean}, {"MakeGray", T::Boolean}, {"BSEffect", T::Long}, {"BSMagnitude", T::Double},
          {"Brightness", T::Double}, {"Contrast", T::Double}, {"ShapeNumber", T::Long}},
         {{"ByID", {"ID"}, true}, {"ByPageElementID", {"PageElementID"}, false}}},
        {"tblCaption",
         {{"ID", T::Long}, {"PageElementID", T::Long}, {"CaptionStyleID", T::Long}, {"Top", T::Double},
          {"Left", T::Double}, {"Text", kText}},
         {{"ByID", {"ID"}, true}, {"ByPageElementID", {"PageElementID"}, false}}},
        {"tblCaptionExtra",
         {{"ID", T::Long}, {"CaptionID", T::Long}, {"BgTransparent", T::Boolean}, {"BgRed", T::Integer},
          {"BgGreen", T::Integer}, {"BgBlue", T::Integer}, {"FgRed", T::Integer}, {"FgGreen", T::Integer},
          {"FgBlue", T::Integer}, {"FontName", kText}, {"FontSize", T::Double}, {"FontBold", T::Boolean},
          {"FontItalic", T::Boolean}, {"Margin", T::Double}, {"UseStyle", T::Boolean}, {"Alignment", T::Long}},
         {{"ByID", {"ID"}, true}, {"ByCaptionID", {"CaptionID"}, false}}},
        {"tblCaptionStyle", {{"ID", T::Long}, {"Name", kText}}, {{"ByID", {"ID"}, true}, {"ByName", {"Name"}, false}}},
        {"tblCaptionStyleFixed",
         {{"ID", T::Long}, {"Name", kText}},
         {{"ByID", {"ID"}, true}, {"ByName", {"Name"}, false}}},
    };
    return tables;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own while they keep
// using the inherited db and Folder().
class SchemaLiteralTest : public DatabaseTest {};

TEST_F(SchemaLiteralTest, EveryTableHasItsFieldsTypesAndIndexes)
{
    for (const TableCase& table : Tables()) {
        // Adds the table name to each failure in this pass, as the messages below name only the
        // field or index.
        SCOPED_TRACE(table.table);
        const vldb::TableDef def = db.tableDef(table.table);
        for (const FieldCase& expected : table.fields) {
            const vldb::FieldDef* field = def.field(expected.name);
            // Must be an ASSERT because the pointer is dereferenced next. It ends the whole test,
            // so a missing field also leaves the later tables unchecked, whereas a wrong type is
            // reported and the loop goes on.
            ASSERT_NE(field, nullptr) << expected.name;
            if (expected.type == kText) {
                EXPECT_TRUE(field->type == FieldType::Text || field->type == FieldType::Memo) << expected.name;
            } else {
                EXPECT_EQ(field->type, expected.type) << expected.name;
            }
            // Checks both directions: ID must be auto-incrementing and every other listed field
            // must not be, so AlbumID in tblPage fails if it counts by itself. The std::string
            // makes this a comparison of text rather than of pointers.
            EXPECT_EQ(field->autoIncrement, std::string(expected.name) == "ID") << expected.name;
        }
        for (const IndexCase& expected : table.indexes) {
            const vldb::IndexDef* index = def.index(expected.name);
            ASSERT_NE(index, nullptr) << expected.name;
            // Compares names, count and order: ByPageInAlbum passes with AlbumID then Ordinal, but
            // not with the two swapped.
            EXPECT_EQ(index->fields, expected.fields) << expected.name;
            if (expected.unique) {
                EXPECT_TRUE(index->unique) << expected.name;
            }
        }
    }
}

// The one table the program creates itself is fixed down to its flags.
TEST_F(SchemaLiteralTest, TheFrameTableIsCreatedExactlyAsDefined)
{
    // The inherited db is closed and then pointed at a newly created file, so the definition read
    // back below comes from tblImageFrameCreateTable.
    db.close();
    db = vldb::Database::create(Folder() + "/frames.mdb", vldb::AlbumDatabasePassword());
    tblImageFrameCreateTable(db);
    const vldb::TableDef def = db.tableDef("tblImageFrame");

    struct Field {
        const char* name;
        FieldType type;
        bool autoIncrement;
    };
    // Order matters here, unlike in the table list above: entry i is compared with the field at
    // position i in the created table.
    const Field fields[] = {{"ID", FieldType::Long, true},        {"ImageClipID", FieldType::Long, false},
                            {"Red", FieldType::Integer, false},   {"Green", FieldType::Integer, false},
                            {"Blue", FieldType::Integer, false},  {"Thickness", FieldType::Double, false}};
    // Stops the test on a missing or extra field, which also keeps the loop from indexing past the
    // end of def.fields.
    ASSERT_EQ(def.fields.size(), std::size(fields));
    for (size_t i = 0; i < std::size(fields); ++i) {
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(def.fields[i].name, fields[i].name);
        EXPECT_EQ(def.fields[i].type, fields[i].type);
        EXPECT_EQ(def.fields[i].autoIncrement, fields[i].autoIncrement);
        // These three hold for all six fields alike, so they are written once here instead of
        // being columns of the array.
        EXPECT_EQ(def.fields[i].size, 0);
        EXPECT_FALSE(def.fields[i].required);
        EXPECT_TRUE(def.fields[i].defaultValue.isNull());
    }

    // Exactly two indexes, checked before they are read by position; ByID has to come first.
    ASSERT_EQ(def.indexes.size(), 2u);
    EXPECT_EQ(def.indexes[0].name, "ByID");
    EXPECT_EQ(def.indexes[0].fields, std::vector<std::string>{"ID"});
    EXPECT_TRUE(def.indexes[0].primary);
    EXPECT_TRUE(def.indexes[0].unique);
    EXPECT_FALSE(def.indexes[0].ignoreNulls);
    EXPECT_EQ(def.indexes[1].name, "ByImageClipID");
    EXPECT_EQ(def.indexes[1].fields, std::vector<std::string>{"ImageClipID"});
    EXPECT_FALSE(def.indexes[1].primary);
    // Unique without being primary: two frame rows cannot share the same ImageClipID value, so a
    // clip has at most one frame.
    EXPECT_TRUE(def.indexes[1].unique);
    EXPECT_FALSE(def.indexes[1].ignoreNulls);
}

}  // namespace
