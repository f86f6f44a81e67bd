// The album copy's rows: the readers and writers every stage of the copy goes through, one
// row copied or made at a time, and the checks a database passes before a copy reads it.

#include "utilities/VLCopyRows.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>

#include "frame/modCallStack.h"
#include "platform/db/DbErrors.h"

namespace {

// The tables and fields the copy reads or writes, by exact name.
struct CopyTable {
    const char* name;
    std::vector<const char*> fields;
};
// The list is built on the first call and then shared. A field the copy starts to use must be
// added here too, or CopySchemaGap will pass a database that lacks it.
const std::vector<CopyTable>& CopySchema()
{
    static const std::vector<CopyTable> tables = {
        {"tblAlbum", {"ID", "Name", "DefPageNumber", "DefBgRed", "DefBgGreen", "DefBgBlue"}},
        {"tblPage", {"ID", "AlbumID", "Ordinal", "BgTransparent", "BgRed", "BgGreen", "BgBlue"}},
        {"tblPageElement", {"ID", "PageID", "ZOrder", "ElType"}},
        {"tblCaption", {"ID", "PageElementID", "Text"}},
        {"tblCaptionExtra", {"ID", "CaptionID", "Alignment"}},
        {"tblImageClip", {"ID", "PageElementID", "SourceImageID", "ShapeNumber"}},
        {"tblImageFrame", {"ID", "ImageClipID", "Red", "Green", "Blue", "Thickness"}},
        {"tblSourceImage", {"ID", "Name", "FileName", "Path", "Notes"}},
    };
    return tables;
}

}  // namespace

namespace vlcopy {

void LetEventsRun()
{
    // Rows are written far faster than anyone can see: events run once some milliseconds
    // have passed since they last ran, so the window answers as it would between any two
    // rows without the copy paying for a look at the event queue at every row.
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    // Without a QCoreApplication there are no events to run, so the caller simply goes on with its
    // next row.
    if (now - last < std::chrono::milliseconds(5) || !QCoreApplication::instance())
        return;
    QCoreApplication::processEvents();
    // The clock is read again here, so time spent inside the event handlers does not count towards
    // the next 5 ms.
    last = std::chrono::steady_clock::now();
}

bool IsValueRefusal(int32_t number)
{
    switch (number) {
    case vldb::kErrFieldTooSmall:
    case vldb::kErrNumericOverflow:
    case vldb::kErrConversion:
    case vldb::kErrRequired:
    case vldb::kErrOverflow:
    case vldb::kErrTypeMismatch:
        return true;
    default:
        return false;
    }
}

std::string TextOf(const Value& v)
{
    return v.isNull() ? std::string() : v.toString();
}

int32_t LongOf(const Value& v, int32_t whenNull)
{
    return v.isNull() ? whenNull : v.toInt32();
}

Recordset Select(Database& db, const std::string& sql, const std::vector<Value>& params)
{
    return db.openRecordset(sql, params, RecordsetType::Snapshot);
}

// Pairs with an empty name stand for no override and are left out. A pair Name, Trip gives the
// line " Name Trip".
std::string PairsText(const OverridePairs& pairs)
{
    std::string text;
    for (const OverridePair& p : pairs)
        if (!p.name.empty())
            text += " " + p.name + " " + p.value + "\r\n";
    return text;
}

std::string DatabasesText(const Database& src, const Database& dst)
{
    return " " + src.name() + " to " + dst.name();
}

// One pass over the query notes where each owner's rows lie, and Find later moves the query there.
// With Keep::All only the first place and a count are kept, so an owner's rows must be adjacent:
// owners 7, 7, 9 give 7 the places 0 and 1, and 9 the place 2.
RowsByOwner::RowsByOwner(Recordset rows, const char* owner, Keep keep) : rows_(std::move(rows))
{
    int32_t ownerColumn = -1, idColumn = -1;
    for (int32_t i = 0; i < rows_.fieldCount(); ++i) {
        const std::string name = rows_.fieldName(i);
        if (name == owner)
            ownerColumn = i;
        else if (name == "ID")
            idColumn = i;
    }
    // The place moves on for skipped rows as well, because it must stay the row's true position in
    // the query for moveTo.
    for (int32_t place = 0; !rows_.eof(); rows_.moveNext(), ++place) {
        const Value key = rows_.field(ownerColumn);
        if (key.isNull())
            continue;
        const int32_t id = rows_.field(idColumn).toInt32();
        const auto [it, added] = places_.try_emplace(key.toInt32(), Places{place, 1, id});
        if (added)
            continue;
        // Under LastByID a higher ID replaces the noted place and the count stays 1. IDs 4, 9, 6
        // for one owner end on the row with ID 9.
        if (keep == Keep::All)
            ++it->second.count;
        else if (id > it->second.id)
            it->second = Places{place, 1, id};
    }
}

int32_t RowsByOwner::Count(int32_t owner) const
{
    const auto it = places_.find(owner);
    return it == places_.end() ? 0 : it->second.count;
}

// All look-ups share one recordset, so the row returned stays current only until the next Find.
// Read or copy it before looking up another owner in the same object.
Recordset* RowsByOwner::Find(int32_t owner, int32_t i)
{
    const auto it = places_.find(owner);
    if (it == places_.end() || i >= it->second.count)
        return nullptr;
    rows_.moveTo(it->second.first + i);
    return &rows_;
}

// Adds one destination row and returns its new ID. A pair takes the place of the source column it
// names; a pair that names no mapped column, ID included, is not written here, unlike in make.
int32_t RowCopier::copy(const Recordset& src, const OverridePairs& pairs)
{
    // The mapping of the first call serves all later ones, so every source row given to one copier
    // must come from queries with the same column order.
    if (columns_.empty())
        map(src);
    dst_.addNew();
    for (const Column& c : columns_) {
        const OverridePair* o = nullptr;
        // The first pair with the column's name wins.
        for (const OverridePair& p : pairs)
            if (!p.name.empty() && p.name == c.name) {
                o = &p;
                break;
            }
        // A source column the destination lacks is dropped in silence, but an override for it
        // still goes to set, which lets the engine raise its error.
        if (o)
            set(c, Value(o->value));
        else if (c.position >= 0)
            set(c, src.field(c.index));
    }
    return store();
}

// Writes the named pairs alone, in their order, with no source row and no mapping. Fields not
// named are left as addNew made them.
int32_t RowCopier::make(const OverridePairs& pairs)
{
    dst_.addNew();
    for (const OverridePair& p : pairs)
        if (!p.name.empty())
            set(p.name, Value(p.value));
    return store();
}

// ID is left out so that the new row gets its own instead of the source's. Names are compared
// exactly, letter case included.
void RowCopier::map(const Recordset& src)
{
    const std::vector<vldb::FieldDef> dstFields = dst_.fields();
    for (int32_t i = 0; i < src.fieldCount(); ++i) {
        std::string name = src.fieldName(i);
        if (name == "ID")
            continue;
        int position = -1;
        for (size_t k = 0; k < dstFields.size() && position < 0; ++k)
            if (dstFields[k].name == name)
                position = static_cast<int>(k);
        columns_.push_back({i, std::move(name), position});
    }
    // A query without columns to copy still maps once.
    if (columns_.empty())
        columns_.push_back({-1, std::string(), -1});
}

// The half-made row is cancelled before the error goes on, so the cursor is not left in the middle
// of an addNew. The number is kept, so IsValueRefusal can still judge it, and the description
// gains the field, as in " (tblCaption.Text)".
template <class Write>
void RowCopier::guarded(const std::string& field, Write&& write)
{
    try {
        write();
    } catch (const VLError& e) {
        dst_.cancelUpdate();
        RaiseError(e.number, e.description + " (" + dst_.tableName() + "." + field + ")", e.source);
    }
}

void RowCopier::set(const Column& c, const Value& v)
{
    if (c.name.empty())
        return;
    if (c.position < 0)
        guarded(c.name, [&] { dst_.setField(c.name, v); });  // no such field: the engine's error
    else
        guarded(c.name, [&] { dst_.setField(c.position, v); });
}

void RowCopier::set(const std::string& field, const Value& v)
{
    if (!field.empty())
        guarded(field, [&] { dst_.setField(field, v); });
}

// Ends the row begun by addNew. The cursor must move to the stored row before ID is read, and the
// ID is taken before events run, so no handler can come between the two.
int32_t RowCopier::store()
{
    try {
        dst_.update();
    } catch (const VLError&) {
        dst_.cancelUpdate();
        throw;
    }
    dst_.moveToLastModified();
    const int32_t id = dst_.field("ID").toInt32();
    LetEventsRun();
    return id;
}

}  // namespace vlcopy

using namespace vlcopy;

// Accepts "a.jpg" and refuses "x/a.jpg", so a name joined to a folder stays directly in that
// folder. A NUL is refused because C file calls would end the name there.
bool IsBareFileName(const std::string& fileName)
{
    return !fileName.empty() && fileName != "." && fileName != ".." && fileName.find('/') == std::string::npos &&
           fileName.find('\0') == std::string::npos;
}

// Returns the reason to refuse the file, or an empty string when there is none. Integrity comes
// first, and only a file that passes is asked for its triggers and views.
std::string DamagedOrForeignFile(Database& db)
{
    const std::string check = db.checkIntegrity(true);
    if (check != "ok")
        return "The file is damaged: " + check;
    const std::vector<std::string> foreign = db.triggersAndViews();
    if (!foreign.empty())
        return "The file holds a " + foreign.front() + ", which no album database has; it is not opened.";
    return {};
}

// Returns the first thing missing, a table as "tblPage" or a field as "tblPage.Ordinal", and an
// empty string when the schema is complete. Extra tables and fields do not matter.
std::string CopySchemaGap(Database& db)
{
    const std::vector<std::string> tables = db.tableNames();
    for (const CopyTable& t : CopySchema()) {
        if (std::find(tables.begin(), tables.end(), t.name) == tables.end())
            return t.name;
        const vldb::TableDef def = db.tableDef(t.name);
        for (const char* field : t.fields) {
            const bool has = std::any_of(def.fields.begin(), def.fields.end(),
                                         [&](const vldb::FieldDef& f) { return f.name == field; });
            if (!has)
                return std::string(t.name) + "." + field;
        }
    }
    return {};
}

// The copier lives for this one row, so the columns are mapped anew at each call; a loop over many
// rows is cheaper with one RowCopier kept. A failure carries the pairs in its description.
int32_t CopyVLRecord(const Recordset& source, TableCursor& destination, const OverridePairs& pairs)
{
    TraceScope trace("modVLUtilities.CopyVLRecord");
    return Annotated(PairsText(pairs), [&] { return RowCopier(destination).copy(source, pairs); });
}

int32_t VLMakeRecord(TableCursor& destination, const OverridePairs& pairs)
{
    TraceScope trace("modVLUtilities.VLMakeRecord");
    return Annotated(PairsText(pairs), [&] { return RowCopier(destination).make(pairs); });
}
