/*
 * Holds the database layout as data that table creation and the upgrade can both read. Small
 * builder functions make fields and indexes, MakeSchema puts them together table by table, and
 * AlbumSchema builds the result once and hands out the same list from then on. The lookups return
 * references into that list and raise an error for an unknown name. Each field carries a step
 * number, by which Definition can leave out fields.
 */
#include "database/AlbumSchema.h"

#include "platform/VLError.h"

namespace {

using vldb::FieldType;
using vldb::IndexDef;

// The step comes before the size here, while Text takes the size first and swaps them.
SchemaField Field(const char* name, FieldType type, int step = kBaseField, int32_t size = 0)
{
    SchemaField f;
    f.def.name = name;
    f.def.type = type;
    f.def.size = size;
    f.step = step;
    return f;
}

// The engine numbers the rows, so AddRow in RecordModule reads ID back after the update instead of
// setting it.
SchemaField AutoID()
{
    SchemaField f = Field("ID", FieldType::Long);
    f.def.autoIncrement = true;
    return f;
}

SchemaField Boolean(const char* name, int step = kBaseField) { return Field(name, FieldType::Boolean, step); }
SchemaField Integer(const char* name, int step = kBaseField) { return Field(name, FieldType::Integer, step); }
SchemaField Long(const char* name, int step = kBaseField) { return Field(name, FieldType::Long, step); }
SchemaField Double(const char* name, int step = kBaseField) { return Field(name, FieldType::Double, step); }
// Dates and memos take no step, as each one in the schema is a base field.
SchemaField Date(const char* name) { return Field(name, FieldType::Date); }
SchemaField Memo(const char* name) { return Field(name, FieldType::Memo); }
// Size 0: the engine's default size, as the upgrade appends text fields.
SchemaField Text(const char* name, int32_t size = 0, int step = kBaseField) { return Field(name, FieldType::Text, step, size); }

// A Boolean appended with a default value, so rows added later get it.
SchemaField BooleanWithDefault(const char* name, int step, bool value)
{
    SchemaField f = Boolean(name, step);
    f.def.defaultValue = vldb::Value(value);
    return f;
}

// A file-system name: Linux names differ by letter case.
SchemaField FileSystemText(const char* name, int32_t size)
{
    SchemaField f = Text(name, size);
    f.def.caseSensitive = true;
    return f;
}

// RecordModule seeks rows through an index of exactly this name, so every table has to carry it.
IndexDef ByID() { return IndexDef{"ByID", {"ID"}, true, true, false}; }
// Duplicates are allowed unless asked otherwise: two albums may share a name.
IndexDef Index(const char* name, std::vector<std::string> fields, bool unique = false)
{
    return IndexDef{name, std::move(fields), false, unique, false};
}

// The fields of a caption format, as the caption-format tables and a caption's own format
// keep them.
std::vector<SchemaField> FormatFields()
{
    // Three tables share this list, so a change here changes them all. A new field given the base
    // step would be taken as present in older databases that lack it.
    return {Boolean("BgTransparent"), Integer("BgRed"),     Integer("BgGreen"),    Integer("BgBlue"),
            Integer("FgRed"),         Integer("FgGreen"),   Integer("FgBlue"),     Text("FontName", 64),
            Double("FontSize"),       Boolean("FontBold"),  Boolean("FontItalic"), Double("Margin")};
}

// Copies the parts one after another, in argument order, because a braced field list cannot take
// in a whole vector.
template <class... Parts>
std::vector<SchemaField> Join(Parts&&... parts)
{
    std::vector<SchemaField> all;
    (all.insert(all.end(), parts.begin(), parts.end()), ...);
    return all;
}

std::vector<SchemaTable> MakeSchema()
{
    std::vector<SchemaTable> tables;

    tables.push_back({"tblAlbum", false,
                      {AutoID(), Text("Name", kMaxAlbumNameLength), Date("WhenCreated"), Date("WhenModified"),
                       Memo("Notes"), Boolean("DefBgTransparent"), Integer("DefBgRed"), Integer("DefBgGreen"),
                       Integer("DefBgBlue"), Long("DefCaptionStyleID"), Long("DefPageNumber"), Boolean("PageOfPage"),
                       Boolean("PrinterDetails"), Boolean("AlbumTitle"), Boolean("PrintDate"),
                       BooleanWithDefault("IsDeleted", 12, false)},
                      {ByID(), Index("ByName", {"Name"})}});

    tables.push_back({"tblCaption", false,
                      {AutoID(), Long("PageElementID"), Long("CaptionStyleID"), Double("Top"), Double("Left"),
                       Memo("Text")},
                      {ByID(), Index("ByPageElementID", {"PageElementID"})}});

    // Alignment stands after UseStyle, at the end, where step 15 appends it. In FormatFields it
    // would come before UseStyle, and a new table would order its fields differently from an
    // upgraded one.
    tables.push_back({"tblCaptionExtra", false,
                      Join(std::vector<SchemaField>{AutoID(), Long("CaptionID")}, FormatFields(),
                           std::vector<SchemaField>{Boolean("UseStyle"), Long("Alignment", 15)}),
                      {ByID(), Index("ByCaptionID", {"CaptionID"})}});

    tables.push_back({"tblCaptionStyle", false,
                      Join(std::vector<SchemaField>{AutoID(), Text("Name", 128)}, FormatFields(),
                           std::vector<SchemaField>{Boolean("InUse"), Long("Alignment", 15)}),
                      {ByID(), Index("ByName", {"Name"})}});

    tables.push_back({"tblCaptionStyleFixed", false,
                      Join(std::vector<SchemaField>{AutoID(), Text("Name", 128)}, FormatFields(),
                           std::vector<SchemaField>{Long("Alignment", 15)}),
                      {ByID(), Index("ByName", {"Name"})}});

    tables.push_back({"tblImageClip", false,
                      {AutoID(), Long("PageElementID"), Long("SourceImageID"), Long("CropTop"), Long("CropLeft"),
                       Long("CropHeight"), Long("CropWidth"), Double("RenderTop"), Double("RenderLeft"),
                       Double("RenderWidth"), Long("Rotate"), Boolean("FlipH"), Boolean("FlipV"), Boolean("MakeGray"),
                       Long("BSEffect"), Double("BSMagnitude"), Double("Brightness"), Double("Contrast"),
                       Long("ShapeNumber", 14)},
                      {ByID(), Index("ByPageElementID", {"PageElementID"})}});

    // The one table marked as made by the upgrade: it is created whole, so its fields need no
    // steps of their own. The unique index allows at most one frame for a clip.
    tables.push_back({"tblImageFrame", true,
                      {AutoID(), Long("ImageClipID"), Integer("Red"), Integer("Green"), Integer("Blue"),
                       Double("Thickness")},
                      {ByID(), Index("ByImageClipID", {"ImageClipID"}, true)}});

    // The index keeps an album's pages together in order of their ordinal. It is not unique, so
    // two pages may hold the same ordinal, as while they change places.
    tables.push_back({"tblPage", false,
                      {AutoID(), Long("AlbumID"), Long("Ordinal"), Boolean("BgTransparent"), Integer("BgRed"),
                       Integer("BgGreen"), Integer("BgBlue"), Boolean("Locked"),
                       BooleanWithDefault("IsPortrait", 11, true)},
                      {ByID(), Index("ByPageInAlbum", {"AlbumID", "Ordinal"})}});

    tables.push_back({"tblPageElement", false,
                      {AutoID(), Long("PageID"), Long("ZOrder"), Long("ElType")},
                      {ByID(), Index("ByPageID", {"PageID", "ZOrder"})}});

    // Both index fields keep letter case apart, so Photo.jpg and photo.jpg in one folder are two
    // different entries.
    tables.push_back({"tblSourceImage", false,
                      {AutoID(), Text("Name"), FileSystemText("FileName", kMaxFileNameLength),
                       FileSystemText("Path", kMaxFolderLength), Text("Notes")},
                      {ByID(), Index("ByPathName", {"Path", "FileName"})}});

    tables.push_back({"tblUnit", false,
                      {AutoID(), Text("Name", 50), Text("Abbreviation", 10), Double("TwipsPerThis")},
                      {ByID()}});

    // The steps count through the whole schema: 11, 12, 14 and 15 do not occur here because
    // tblPage, tblAlbum, tblImageClip and the caption format tables use them. One step can add
    // several fields, as 16 adds six.
    tables.push_back({"tblUniqueInfo", false,
                      {AutoID(),
                       Long("LastAlbumID"),
                       Long("UnitID"),
                       Boolean("BgTransparent"),
                       Integer("BgRed"),
                       Integer("BgGreen"),
                       Integer("BgBlue"),
                       Long("NudgePixels"),
                       Long("CropAdjustPixels"),
                       Boolean("ConfirmElMove"),
                       Boolean("PrnTile", 1),
                       Boolean("AutoTab", 2),
                       Boolean("ConfMultiDel", 3),
                       Boolean("BlueLine", 4),
                       Boolean("ShowNames", 5),
                       Boolean("WindowBig", 6),
                       Boolean("SelectAnim", 7),
                       Integer("SelectRed", 7),
                       Integer("SelectGreen", 7),
                       Integer("SelectBlue", 7),
                       Double("NudgeTwips", 8),
                       Text("PrinterName", 0, 9),
                       Boolean("DefPortrait", 10),
                       Boolean("SavePrnSettings", 13),
                       Long("MRUShape01", 16),
                       Long("MRUShape02", 16),
                       Long("MRUShape03", 16),
                       Long("MRUShape04", 16),
                       Long("MRUShape05", 16),
                       Long("MRUShape06", 16),
                       Boolean("GoToNewPage", 17),
                       Boolean("VirtualPrintRender", 18),
                       Long("VirtualPrintDPI", 18),
                       Text("Edition", 0, 19),
                       Boolean("OfferTutorial", 20),
                       Text("OpenDialogDir", 0, 21)},
                      {ByID()}});

    return tables;
}

}  // namespace

// With a keep that accepts steps below 12, tblAlbum gets 15 of its 16 fields, without IsDeleted;
// an empty keep takes them all. The indexes are copied unfiltered, so keep has to accept every
// indexed field. All of those are base fields.
vldb::TableDef SchemaTable::Definition(const std::function<bool(int step)>& keep) const
{
    vldb::TableDef def;
    def.name = name;
    for (const SchemaField& f : fields)
        if (!keep || keep(f.step))
            def.fields.push_back(f.def);
    def.indexes = indexes;
    return def;
}

// Names are compared exactly, letter case included. RaiseError must not return, as no value
// follows it.
const SchemaField& SchemaTable::Field(std::string_view fieldName) const
{
    for (const SchemaField& f : fields)
        if (f.def.name == fieldName)
            return f;
    RaiseError(3265, "Item not found in this collection.", name + "." + std::string(fieldName));
}

// The function static is built on the first call and stays until the program ends, so callers may
// keep references to its tables and fields.
const std::vector<SchemaTable>& AlbumSchema()
{
    static const std::vector<SchemaTable> schema = MakeSchema();
    return schema;
}

const SchemaTable& AlbumSchemaTable(std::string_view tableName)
{
    for (const SchemaTable& t : AlbumSchema())
        if (t.name == tableName)
            return t;
    RaiseError(3265, "Item not found in this collection.", std::string(tableName));
}

void CreateAlbumTables(vldb::Database& db)
{
    // No keep is given, so the fields of every step go in, and the frame table is made here as
    // well.
    for (const SchemaTable& t : AlbumSchema())
        db.createTable(t.Definition());
}
