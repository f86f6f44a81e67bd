#include "utilities/VLCopyAlbum.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>

#include "frame/modCallStack.h"
#include "frame/modCommon.h"
#include "frame/modError.h"
#include "platform/VLError.h"
#include "platform/db/DbErrors.h"
#include "utilities/ListsAndNames.h"

namespace {

using vldb::Database;
using vldb::Recordset;
using vldb::RecordsetType;
using vldb::TableCursor;
using vldb::Value;

// The tables and fields the copy reads or writes, by exact name.
struct CopyTable {
    const char* name;
    std::vector<const char*> fields;
};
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

// A failure inside the copy, with what the error report adds to tell where the copy stood.
// The innermost procedure that sees a failure annotates it; the outer ones pass it on.
class CopyError : public VLError {
public:
    CopyError(const VLError& e, const std::string& where)
        : VLError(e.number, e.description + where, e.source), plain(e.description)
    {
        file = e.file;
    }
    std::string plain;  // the description without the report's additions
};

template <class Body>
auto Annotated(const std::string& where, Body&& body) -> decltype(body())
{
    try {
        return body();
    } catch (const CopyError&) {
        throw;
    } catch (const VLError& e) {
        throw CopyError(e, where);
    }
}

void TrimCallStack(int32_t depth)
{
    while (CallStackCount() > depth)
        PopCallStack(CallStackEntries().back());
}

void LetEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// A value the destination field cannot hold: the copy is undone and the program goes on.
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

std::string CutToCharacters(const std::string& text, int characters)
{
    QString s = QString::fromStdString(text);
    if (s.size() <= characters)
        return text;
    int keep = characters;
    if (s.at(keep - 1).isHighSurrogate())
        --keep;
    return s.left(keep).toStdString();
}

std::string TrimBlanks(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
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

// The rows of a query, looked up by an owner column. A look-up makes the owner's row current
// in the query, so rows are copied straight from the result, never held twice.
class RowsByOwner {
public:
    enum class Keep {
        LastByID,  // each owner's row with the highest ID (what a look-up of the owner ordered
                   // by ID ends on), whatever the query's order: the query needs no sorting
        All,       // each owner's rows in the query's order; the query orders by the owner first
    };

    RowsByOwner(Recordset rows, const char* owner, Keep keep) : rows_(std::move(rows))
    {
        int32_t ownerColumn = -1, idColumn = -1;
        for (int32_t i = 0; i < rows_.fieldCount(); ++i) {
            const std::string name = rows_.fieldName(i);
            if (name == owner)
                ownerColumn = i;
            else if (name == "ID")
                idColumn = i;
        }
        for (int32_t place = 0; !rows_.eof(); rows_.moveNext(), ++place) {
            const Value key = rows_.field(ownerColumn);
            if (key.isNull())
                continue;
            const int32_t id = rows_.field(idColumn).toInt32();
            const auto [it, added] = places_.try_emplace(key.toInt32(), Places{place, 1, id});
            if (added)
                continue;
            if (keep == Keep::All)
                ++it->second.count;
            else if (id > it->second.id)
                it->second = Places{place, 1, id};
        }
    }

    // How many rows the owner has (0 or 1 for LastByID).
    int32_t Count(int32_t owner) const
    {
        const auto it = places_.find(owner);
        return it == places_.end() ? 0 : it->second.count;
    }
    // The owner's row number i (from 0), made current; nullptr when there is none.
    Recordset* Find(int32_t owner, int32_t i = 0)
    {
        const auto it = places_.find(owner);
        if (it == places_.end() || i >= it->second.count)
            return nullptr;
        rows_.moveTo(it->second.first + i);
        return &rows_;
    }

private:
    struct Places {
        int32_t first, count, id;
    };
    Recordset rows_;
    std::unordered_map<int32_t, Places> places_;
};

// Copies rows of one source query into one destination table: which source column goes to
// which destination field is worked out once, from the first row's query, and kept as field
// positions, so that a row is written without looking a name up.
class RowCopier {
public:
    RowCopier(TableCursor& dst) : dst_(dst) {}

    int32_t copy(const Recordset& src, const OverridePairs& pairs)
    {
        if (columns_.empty())
            map(src);
        dst_.addNew();
        for (const Column& c : columns_) {
            const OverridePair* o = nullptr;
            for (const OverridePair& p : pairs)
                if (!p.name.empty() && p.name == c.name) {
                    o = &p;
                    break;
                }
            if (o)
                set(c, Value(o->value));
            else if (c.position >= 0)
                set(c, src.field(c.index));
        }
        return store();
    }

    int32_t make(const OverridePairs& pairs)
    {
        dst_.addNew();
        for (const OverridePair& p : pairs)
            if (!p.name.empty())
                set(p.name, Value(p.value));
        return store();
    }

private:
    struct Column {
        int32_t index;
        std::string name;
        int position;  // of the destination's field of exactly this name; -1 when it has none
    };

    void map(const Recordset& src)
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

    // A refused value cancels the row and names the field in the report.
    template <class Write>
    void guarded(const std::string& field, Write&& write)
    {
        try {
            write();
        } catch (const VLError& e) {
            dst_.cancelUpdate();
            RaiseError(e.number, e.description + " (" + dst_.tableName() + "." + field + ")", e.source);
        }
    }

    void set(const Column& c, const Value& v)
    {
        if (c.name.empty())
            return;
        if (c.position < 0)
            guarded(c.name, [&] { dst_.setField(c.name, v); });  // no such field: the engine's error
        else
            guarded(c.name, [&] { dst_.setField(c.position, v); });
    }

    void set(const std::string& field, const Value& v)
    {
        if (!field.empty())
            guarded(field, [&] { dst_.setField(field, v); });
    }

    int32_t store()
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

    TableCursor& dst_;
    std::vector<Column> columns_;
};

std::string PairsText(const OverridePairs& pairs)
{
    std::string text;
    for (const OverridePair& p : pairs)
        if (!p.name.empty())
            text += " " + p.name + " " + p.value + "\r\n";
    return text;
}

// The destination tables of one copy, each opened when first written, with its copier.
class CopySession {
public:
    CopySession(Database& src, Database& dst, const std::string& folderOverride)
        : src(src), dst(dst), folderOverride(folderOverride)
    {
    }

    RowCopier& out(const std::string& table, const char* marker = nullptr)
    {
        auto it = tables_.find(table);
        if (it == tables_.end()) {
            auto t = std::make_unique<Table>(dst.openTable(table));
            if (marker)
                this->marker = marker;
            it = tables_.emplace(table, std::move(t)).first;
        }
        return it->second->copier;
    }
    vldb::TableCursor& table(const std::string& name)
    {
        out(name);
        return tables_.at(name)->cursor;
    }
    Database& src;
    Database& dst;
    const std::string& folderOverride;
    std::string marker;  // the recordset opened last, for the error report
    // The picture-file rows this copy has found or written, by source ID: the destination's ID
    // and whether the source row was missing or unusable (counted at every use).
    std::map<int32_t, std::pair<int32_t, bool>> images;

private:
    struct Table {
        explicit Table(TableCursor c) : cursor(std::move(c)), copier(cursor) {}
        TableCursor cursor;
        RowCopier copier;
    };
    std::map<std::string, std::unique_ptr<Table>> tables_;
};

std::string DatabasesText(const Database& src, const Database& dst)
{
    return " " + src.name() + " to " + dst.name();
}

// Counts the positions a walk of rows in position order skips or repeats: rows are expected
// at next, next + 1, ...; a row above it counts each position skipped, a row below it (a
// repeat) counts one.
struct PositionCounter {
    int32_t next;
    int32_t& errors;
    void row(int32_t position)
    {
        if (position >= next) {
            errors += position - next;
            next = position + 1;
        } else {
            ++errors;
        }
    }
    void endAt(int32_t last)
    {
        if (last >= next)
            errors += last - next + 1;
    }
};

int32_t RobotIn(CopySession& s, int32_t sourceImageID, int32_t& errorCount);

// The elements of the pages being copied and the rows they own, read with one query per
// table. `pages` is a condition on the element's page e.PageID with its parameters.
struct OwnedRows {
    RowsByOwner elements;  // by PageID, in ZOrder order
    RowsByOwner clips;     // by PageElementID
    RowsByOwner frames;    // by ImageClipID
    RowsByOwner captions;  // by PageElementID
    RowsByOwner extras;    // by CaptionID

    OwnedRows(Database& src, const std::string& pages, const std::vector<Value>& params)
        : elements(Select(src, "SELECT e.* FROM tblPageElement e WHERE " + pages + " ORDER BY e.PageID, e.ZOrder, e.ID",
                          params),
                   "PageID", RowsByOwner::Keep::All),
          clips(Select(src,
                       "SELECT c.* FROM tblImageClip c JOIN tblPageElement e ON e.ID = c.PageElementID WHERE " + pages,
                       params),
                "PageElementID", RowsByOwner::Keep::LastByID),
          frames(Select(src,
                        "SELECT f.* FROM tblImageFrame f JOIN tblImageClip c ON c.ID = f.ImageClipID "
                        "JOIN tblPageElement e ON e.ID = c.PageElementID WHERE " + pages,
                        params),
                 "ImageClipID", RowsByOwner::Keep::LastByID),
          captions(Select(src,
                          "SELECT c.* FROM tblCaption c JOIN tblPageElement e ON e.ID = c.PageElementID WHERE " + pages,
                          params),
                   "PageElementID", RowsByOwner::Keep::LastByID),
          extras(Select(src,
                        "SELECT x.* FROM tblCaptionExtra x JOIN tblCaption c ON c.ID = x.CaptionID "
                        "JOIN tblPageElement e ON e.ID = c.PageElementID WHERE " + pages,
                        params),
                 "CaptionID", RowsByOwner::Keep::LastByID)
    {
    }
};

void CopyPicture(CopySession& s, OwnedRows& owned, int32_t elementID, int32_t newElementID,
                 int32_t& errorCount)
{
    s.marker = "Set aRSClipQIn";
    const Recordset* clip = owned.clips.Find(elementID);
    int32_t clipID = -1, sourceImageID = -1;
    if (clip) {
        clipID = clip->field("ID").toInt32();
        sourceImageID = LongOf(clip->field("SourceImageID"), -1);
    } else {
        ++errorCount;
    }
    s.marker = "Set aRSFrameQIn";
    const Recordset* frame = owned.frames.Find(clipID);
    if (!frame)
        ++errorCount;
    s.marker = "Set aRSSourceImageQIn";
    const int32_t dstImageID = RobotIn(s, sourceImageID, errorCount);
    const std::string image = std::to_string(dstImageID);
    const std::string element2 = std::to_string(newElementID);
    int32_t newClipID;
    if (!clip)
        newClipID = s.out("tblImageClip").make(
            {{"PageElementID", element2}, {"SourceImageID", image}, {"ShapeNumber", "0"}});
    else
        newClipID = s.out("tblImageClip").copy(*clip, {{"PageElementID", element2}, {"SourceImageID", image}});
    const std::string clip2 = std::to_string(newClipID);
    if (!frame)
        s.out("tblImageFrame").make(
            {{"ImageClipID", clip2}, {"Red", "0"}, {"Green", "0"}, {"Blue", "0"}, {"Thickness", "0"}});
    else
        s.out("tblImageFrame").copy(*frame, {{"ImageClipID", clip2}});
}

void CopyCaption(CopySession& s, OwnedRows& owned, int32_t elementID, int32_t newElementID,
                 int32_t& errorCount)
{
    s.marker = "Set aRSCapQIn";
    const Recordset* caption = owned.captions.Find(elementID);
    int32_t captionID = -1;
    if (caption)
        captionID = caption->field("ID").toInt32();
    else
        ++errorCount;
    const std::string element2 = std::to_string(newElementID);
    int32_t newCaptionID;
    if (!caption)
        newCaptionID = s.out("tblCaption").make(
            {{"PageElementID", element2}, {"Text", MakeDate("Dummy Record", UtilitiesNow())}});
    else
        newCaptionID = s.out("tblCaption").copy(*caption, {{"PageElementID", element2}});
    s.marker = "Set aRSCapEQIn";
    const std::string caption2 = std::to_string(newCaptionID);
    if (const Recordset* extra = owned.extras.Find(captionID)) {
        s.out("tblCaptionExtra").copy(*extra, {{"CaptionID", caption2}});
    } else {
        ++errorCount;
        s.out("tblCaptionExtra").make({{"CaptionID", caption2}, {"Alignment", "1"}});
    }
}

int32_t CopyElementsIn(CopySession& s, OwnedRows& owned, int32_t srcPageID, int32_t newPageID,
                       int32_t& errorCount)
{
    TraceScope trace("modVLUtilities.VLCopyPEs");
    s.marker.clear();
    try {
        const int32_t count = owned.elements.Count(srcPageID);
        s.marker = "Set aRSPEQIn";
        if (count == 0)
            return 0;
        s.out("tblPageElement", "Set aRSPETOut");
        s.out("tblCaption", "Set aRSCapTOut");
        s.out("tblCaptionExtra", "Set aRSCapETOut");
        s.out("tblImageClip", "Set aRSClipTOut");
        s.out("tblImageFrame", "Set aRSFrameTOut");
        PositionCounter positions{1, errorCount};
        int32_t handled = 0;
        const std::string page2 = std::to_string(newPageID);
        for (int32_t i = 0; i < count; ++i) {
            Recordset& elements = *owned.elements.Find(srcPageID, i);
            positions.row(LongOf(elements.field("ZOrder"), 0));
            ++handled;
            const int32_t newElementID = s.out("tblPageElement")
                                             .copy(elements, {{"PageID", page2}, {"ZOrder", std::to_string(handled)}});
            const int32_t type = LongOf(elements.field("ElType"), 0);
            const int32_t elementID = elements.field("ID").toInt32();
            if (type == 1 || type == 101)
                CopyPicture(s, owned, elementID, newElementID, errorCount);
            else if (type == 2 || type == 102)
                CopyCaption(s, owned, elementID, newElementID, errorCount);
            else
                ++errorCount;
        }
        return handled;
    } catch (const CopyError&) {
        throw;
    } catch (const VLError& e) {
        throw CopyError(e, DatabasesText(s.src, s.dst) + " ES=" + s.marker);
    }
}

// A picture-file row; its name and notes stay Null when the source's are.
struct ImageRow {
    Value name;
    std::string fileName, path;
    Value notes;
};

ImageRow RepairRow()
{
    const QDateTime now = UtilitiesNow();
    return {Value("Record Repair"), MakeDate("Record", now) + "Repair.jpg", std::string(),
            Value("Record Repair " + QLocale::system().toString(now, QLocale::ShortFormat).toStdString())};
}

int32_t RobotIn(CopySession& s, int32_t sourceImageID, int32_t& errorCount)
{
    TraceScope trace("modVLUtilities.ImageSourceCopyRobot");
    if (const auto known = s.images.find(sourceImageID); known != s.images.end()) {
        if (known->second.second)
            ++errorCount;
        return known->second.first;
    }
    Recordset rs = Select(s.src, "SELECT Name, FileName, Path, Notes FROM tblSourceImage WHERE ID = ?", {sourceImageID});
    ImageRow row;
    const bool missing = !(rs.recordCount() > 0 && IsBareFileName(TextOf(rs.field(1))));
    if (!missing) {
        row = {rs.field(0), TextOf(rs.field(1)), TextOf(rs.field(2)), rs.field(3)};
    } else {
        ++errorCount;
        row = RepairRow();
    }
    const auto remember = [&](int32_t id) {
        s.images[sourceImageID] = {id, missing};
        return id;
    };
    if (!s.folderOverride.empty())
        row.path = s.folderOverride;
    if (row.path.empty())
        row.path = " ";
    Recordset found = Select(s.dst, "SELECT ID FROM tblSourceImage WHERE Path = ? AND FileName = ? ORDER BY ID",
                             {row.path, row.fileName});
    if (found.recordCount() > 0)
        return remember(found.field(0).toInt32());
    vldb::TableCursor& images = s.table("tblSourceImage");
    images.addNew();
    for (const auto& [field, value] : {std::pair<const char*, Value>{"Name", row.name}, {"FileName", Value(row.fileName)},
                                      {"Path", Value(row.path)}, {"Notes", row.notes}}) {
        try {
            images.setField(field, value);
        } catch (const VLError& e) {
            if (!IsValueRefusal(e.number))
                throw;
            // Named by the picture and the field: the user can find and mend the picture.
            throw CopyError(VLError(e.number, "The picture \"" + row.fileName + "\" (picture " +
                                                  std::to_string(sourceImageID) + ") does not fit the field " + field +
                                                  " of tblSourceImage: " + e.description,
                                    e.source),
                            "");
        }
    }
    images.update();
    images.moveToLastModified();
    const int32_t id = images.field("ID").toInt32();
    LetEventsRun();
    return remember(id);
}

bool SameDatabase(const Database& a, const Database& b)
{
    return &a == &b || (a.isOpen() && b.isOpen() && a.name() == b.name());
}

// The first name of prefix + base, X-000001- + prefix + base, ... that no album of dst has.
std::optional<std::string> FreeAlbumName(Database& dst, const std::string& prefix, const std::string& base)
{
    std::string candidate = CutToCharacters(prefix + base, kAlbumNameCharacters);
    for (int32_t i = 1; i <= kAlbumNameCandidates; ++i) {
        LetEventsRun();
        if (Select(dst, "SELECT ID FROM tblAlbum WHERE Name = ?", {candidate}).recordCount() == 0)
            return candidate;
        char number[16];
        std::snprintf(number, sizeof number, "X-%06d-", static_cast<int>(i));
        candidate = CutToCharacters(number + prefix + base, kAlbumNameCharacters);
    }
    return std::nullopt;
}

}  // namespace

bool IsBareFileName(const std::string& fileName)
{
    return !fileName.empty() && fileName != "." && fileName != ".." && fileName.find('/') == std::string::npos &&
           fileName.find('\0') == std::string::npos;
}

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

int32_t ImageSourceCopyRobot(Database& src, Database& dst, int32_t sourceImageID, const std::string& folderOverride,
                             int32_t& errorCount)
{
    CopySession s(src, dst, folderOverride);
    return RobotIn(s, sourceImageID, errorCount);
}

void GetAlbumColor(Database& db, int32_t albumID, int32_t& red, int32_t& green, int32_t& blue)
{
    TraceScope trace("modVLUtilities.GetAlbumColor");
    red = green = blue = 0;
    Recordset rs = Select(db, "SELECT ID, DefBgRed, DefBgGreen, DefBgBlue FROM tblAlbum WHERE ID = ?", {albumID});
    if (rs.recordCount() == 0)
        return;
    red = LongOf(rs.field(1), 0);
    green = LongOf(rs.field(2), 0);
    blue = LongOf(rs.field(3), 0);
}

int32_t VLCopyPEs(int32_t srcPageID, int32_t newPageID, Database& src, Database& dst, int32_t& errorCount,
                  const std::string& folderOverride)
{
    CopySession s(src, dst, folderOverride);
    OwnedRows owned(src, "e.PageID = ?", {srcPageID});
    return CopyElementsIn(s, owned, srcPageID, newPageID, errorCount);
}

int32_t VLCopyPages(CallingWindow& caller, int32_t srcAlbumID, int32_t dstAlbumID, Database& src, Database& dst,
                    int32_t firstOrdinal, int32_t lastOrdinal, int32_t insertAfter, int32_t& errorCount,
                    const std::string& folderOverride)
{
    TraceScope trace("modVLUtilities.VLCopyPages");
    return Annotated(DatabasesText(src, dst), [&] {
        caller.BumpIt();
        const bool fixBackground = SameDatabase(src, dst) && srcAlbumID != dstAlbumID;
        int32_t red = 0, green = 0, blue = 0;
        if (fixBackground)
            GetAlbumColor(src, srcAlbumID, red, green, blue);
        const bool allPages = firstOrdinal < 1;
        Recordset pages =
            allPages ? Select(src, "SELECT * FROM tblPage WHERE AlbumID = ? ORDER BY Ordinal, ID", {srcAlbumID})
                     : Select(src,
                              "SELECT * FROM tblPage WHERE AlbumID = ? AND Ordinal >= ? AND Ordinal <= ? "
                              "ORDER BY Ordinal, ID",
                              {srcAlbumID, firstOrdinal, lastOrdinal});
        if (allPages && pages.recordCount() == 0)
            ++errorCount;
        PositionCounter positions{allPages ? 1 : firstOrdinal, errorCount};
        CopySession s(src, dst, folderOverride);
        OwnedRows owned =
            allPages ? OwnedRows(src, "e.PageID IN (SELECT ID FROM tblPage WHERE AlbumID = ?)", {srcAlbumID})
                     : OwnedRows(src,
                                 "e.PageID IN (SELECT ID FROM tblPage WHERE AlbumID = ? AND Ordinal >= ? AND "
                                 "Ordinal <= ?)",
                                 {srcAlbumID, firstOrdinal, lastOrdinal});
        const std::string album2 = std::to_string(dstAlbumID);
        int32_t handled = 0;
        for (; !pages.eof(); pages.moveNext()) {
            caller.BumpIt();
            positions.row(LongOf(pages.field("Ordinal"), 0));
            ++insertAfter;
            OverridePairs pairs{{"AlbumID", album2}, {"Ordinal", std::to_string(insertAfter)}};
            const Value transparent = pages.field("BgTransparent");
            if (fixBackground && !transparent.isNull() && transparent.toBool()) {
                pairs.push_back({"BgRed", std::to_string(red)});
                pairs.push_back({"BgGreen", std::to_string(green)});
                pairs.push_back({"BgBlue", std::to_string(blue)});
                pairs.push_back({"BgTransparent", "False"});
            }
            const int32_t newPageID = s.out("tblPage").copy(pages, pairs);
            CopyElementsIn(s, owned, pages.field("ID").toInt32(), newPageID, errorCount);
            ++handled;
        }
        if (!allPages)
            positions.endAt(lastOrdinal);
        return handled;
    });
}

int32_t VLCopyAlbumRecord(int32_t sourceAlbumID, Database& src, Database& dst, std::string& newName,
                          const std::string& namePrefix, bool pageReset)
{
    TraceScope trace("modVLUtilities.VLCopyAlbumRecord");
    return Annotated(DatabasesText(src, dst), [&] {
        Recordset album = Select(src, "SELECT * FROM tblAlbum WHERE ID = ?", {sourceAlbumID});
        if (album.recordCount() < 1)
            return 0;
        const std::string base = TrimBlanks(TextOf(album.field("Name")));
        const std::optional<std::string> name = FreeAlbumName(dst, namePrefix, base);
        if (!name)
            return -1;
        OverridePairs pairs{{"Name", *name}};
        if (pageReset)
            pairs.push_back({"DefPageNumber", "1"});
        TableCursor albums = dst.openTable("tblAlbum");
        const int32_t id = RowCopier(albums).copy(album, pairs);
        newName = *name;
        return id;
    });
}

bool RunInTransaction(CallingWindow& window, Database& db, const std::string& what, const std::function<bool()>& body)
{
    const int32_t depth = CallStackCount();
    const int32_t transDepth = db.transactionDepth();
    bool committed = false;
    try {
        db.beginTrans();
        if (!body()) {
            db.rollback();
            return false;
        }
        db.commitTrans();
        committed = true;
        db.flush();
        return true;
    } catch (const VLError& e) {
        const std::string cause = WriteFailureCause(e);
        // Only a stored transaction's flush can fail after the commit: the work is done, and
        // doing it again would do it twice.
        if (committed) {
            TrimCallStack(depth);
            window.Note(StatusNote::BadAppend, what + " is done. " + (cause.empty() ? e.description : cause));
            return true;
        }
        try {
            while (db.transactionDepth() > transDepth)
                db.rollback();
        } catch (const VLError&) {
        }
        if (cause.empty() && !IsValueRefusal(e.number))
            ErrorHandler(e);
        TrimCallStack(depth);
        if (!cause.empty()) {
            window.Note(StatusNote::BadAppend, what + " was undone: " + cause);
            return false;
        }
        const auto* copyError = dynamic_cast<const CopyError*>(&e);
        window.Note(StatusNote::BadAppend, what + " was undone: a value does not fit the database. " +
                                               (copyError ? copyError->plain : e.description));
        return false;
    }
}

std::string VLCopyAlbum(CallingWindow& caller, int32_t sourceAlbumID, Database& src, Database& dst,
                        int32_t& newAlbumID, const std::string& folderOverride, const std::string& namePrefix,
                        bool pageReset)
{
    TraceScope trace("modVLUtilities.VLCopyAlbum");
    newAlbumID = 0;
    int32_t errorCount = 0;
    std::string result;
    std::string gap = CopySchemaGap(src);
    const char* which = "source";
    if (gap.empty()) {
        gap = CopySchemaGap(dst);
        which = "destination";
    }
    if (!gap.empty()) {
        caller.Note(StatusNote::BadAppend, std::string("The ") + which + " database lacks " + gap + "; nothing was copied.");
        caller.BumpIt();
        return result;
    }
    int32_t id = -2;  // stays so when the copy fails before the album row is written
    std::string name;
    const bool stored = RunInTransaction(caller, dst, "The copy", [&] {
        id = VLCopyAlbumRecord(sourceAlbumID, src, dst, name, namePrefix, pageReset);
        if (id < 1)
            return false;
        VLCopyPages(caller, sourceAlbumID, id, src, dst, 0, 0, 0, errorCount, folderOverride);
        return true;
    });
    if (stored) {
        newAlbumID = id;
        result = name;
        if (errorCount > 0)
            caller.Note(StatusNote::BadAppend, "VLCopyAlbum detected " + std::to_string(errorCount) + " errors");
    } else if (id == 0) {
        caller.Note(StatusNote::BadAppend, "Can't find the album record in the source MDB");
    } else if (id == -1) {
        caller.Note(StatusNote::BadAppend, "All " + std::to_string(kAlbumNameCandidates) +
                                               " names for a copy of this album are taken; nothing was copied.");
    }
    caller.BumpIt();
    return result;
}
