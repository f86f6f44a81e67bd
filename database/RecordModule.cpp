/*
 * Gives a record module its one table cursor and the common ways to find, read, change and add
 * rows. Init has to open the cursor before the other methods can work, and Finit closes it. The
 * seeks set the position that Read, Write and the row copy use, so a caller goes to a row first;
 * AddRow leaves the cursor on the row it made.
 */
#include "database/RecordModule.h"

#include "frame/modError.h"
#include "platform/VLError.h"

namespace {

// The engine's "No current record." and "Record is deleted.".
constexpr int32_t kNoCurrentRecord = 3021;
constexpr int32_t kRecordDeleted = 3167;

}  // namespace

std::string RecordNotFoundText(int32_t id)
{
    return "Record with ID = " + std::to_string(id) + " not found.";
}

// With the name tblPage, the parts Put and Ordinal give tblPagePutOrdinal; no separator is added.
std::string RecordModule::Member(std::string_view verb, std::string_view what) const
{
    std::string member(name_);
    member += verb;
    member += what;
    return member;
}

void RecordModule::Init(vldb::Database& db)
{
    Trace(Member("Init"), [&] { cursor_ = db.openTable(name_); });
}

void RecordModule::Finit()
{
    if (gFatalErrorActive) {
        // While a fatal error is active, a failing close must not raise a second error over it.
        try {
            cursor_.close();
        } catch (...) {
        }
        return;
    }
    Trace(Member("Finit"), [&] { cursor_.close(); });
}

// Answers -1 for no row, a null ID and a row deleted under the cursor; other errors go on to the
// caller.
int32_t RecordModule::CurrentID() const
{
    if (!cursor_.hasCurrent())
        return -1;
    try {
        const vldb::Value id = cursor_.field("ID");
        return id.isNull() ? -1 : id.toInt32();
    } catch (const VLError& e) {
        // A row deleted under the cursor is as good as no row: the caller seeks.
        if (e.number == kNoCurrentRecord || e.number == kRecordDeleted)
            return -1;
        throw;
    }
}

void RecordModule::SeekOrFail(const char* indexName, int32_t key, const std::string& missingText,
                              std::string_view sourceVerb)
{
    cursor_.setIndex(indexName);
    cursor_.seek(vldb::Value(key));
    // GoToID and DeleteByID make no test of their own after this, so a missing row has to end in
    // the error here.
    if (cursor_.noMatch())
        ErrorHandler(-1, missingText, Member(sourceVerb));
}

void RecordModule::SeekIDOrFail(int32_t id, std::string_view sourceVerb)
{
    SeekOrFail("ByID", id, RecordNotFoundText(id), sourceVerb);
}

void RecordModule::GoToID(int32_t id)
{
    Trace(Member("GoToID"), [&] {
        cursor_.setIndex("ByID");
        if (CurrentID() == id)
            return;
        SeekIDOrFail(id, "GoToID");
    });
}

void RecordModule::DeleteByID(int32_t id)
{
    Trace(Member("DeleteByID"), [&] {
        SeekIDOrFail(id, "DeleteByID");
        cursor_.deleteRow();
    });
}

// A missing key is an answer here, not an error. Key values follow the index's field order, such
// as album then ordinal for ByPageInAlbum.
bool RecordModule::FindBy(std::string_view indexName, const std::vector<vldb::Value>& key)
{
    return Trace(Member("Find", indexName), [&] {
        cursor_.setIndex(std::string(indexName));
        cursor_.seek(key);
        return !cursor_.noMatch();
    });
}

void RecordModule::Put(std::string_view field, const vldb::Value& value, std::string_view memberField)
{
    Trace(Member("Put", memberField.empty() ? field : memberField), [&] { Write(field, value); });
}

vldb::Value RecordModule::Read(std::string_view field) const
{
    return cursor_.field(field);
}

void RecordModule::Write(std::string_view field, const vldb::Value& value)
{
    cursor_.edit();
    cursor_.setField(field, value);
    cursor_.update();
}

int32_t RecordModule::AddRow(const std::vector<std::pair<std::string_view, vldb::Value>>& fields)
{
    cursor_.addNew();
    for (const auto& [field, value] : fields)
        cursor_.setField(field, value);
    cursor_.update();
    // The cursor has to be moved to the new row before ID is read, or the number might be that of
    // another row.
    cursor_.moveToLastModified();
    return cursor_.field("ID").toInt32();
}

std::vector<std::pair<std::string_view, vldb::Value>> RecordModule::ReadFields(
    const std::vector<std::string_view>& fields) const
{
    std::vector<std::pair<std::string_view, vldb::Value>> values;
    values.reserve(fields.size());
    for (std::string_view field : fields)
        values.emplace_back(field, cursor_.field(field));
    return values;
}

int32_t RecordModule::DuplicateCurrentRow(std::string_view ownerField, int32_t owner, std::string_view topField,
                                          std::string_view leftField, double offset,
                                          const std::vector<std::string_view>& copiedFields)
{
    // A null position stays null; 2.5 with an offset of 0.25 becomes 2.75. All values are read
    // before AddRow starts the new row, while the cursor still stands on the old one.
    const auto moved = [&](std::string_view field) {
        const vldb::Value value = cursor_.field(field);
        return value.isNull() ? value : vldb::Value(value.toDouble() + offset);
    };
    std::vector<std::pair<std::string_view, vldb::Value>> row;
    row.reserve(3 + copiedFields.size());
    row.emplace_back(ownerField, vldb::Value(owner));
    row.emplace_back(topField, moved(topField));
    row.emplace_back(leftField, moved(leftField));
    for (auto& copied : ReadFields(copiedFields))
        row.push_back(std::move(copied));
    return AddRow(row);
}
