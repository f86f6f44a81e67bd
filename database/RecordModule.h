#pragma once
// The record-module frame. Every table of the album database has one record module: one
// table cursor on its table, shared by every caller (one current row, one selected index),
// opened by Init when the database is initialised and closed by Finit. The frame does the
// bookkeeping once (tracing, the error trap, positioning, Null handling, adding rows) so that
// each table says only what is its own.
//
// Members are named table, verb and field ("tblAlbumGetName"). The plain ones are small
// callable objects declared in each table's header, one line per member:
//
//     inline constexpr GetMember<std::string> tblAlbumGetName{tblAlbum, "Name"};
//
// and are traced as "<table>.<member>" ("tblAlbum.tblAlbumGetName"); the table-specific ones
// (Create, FillArray, Duplicate ...) are functions that run their body through Trace().
//
// Tables always have the AutoNumber "ID" and the unique index "ByID" on it.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <QDateTime>

#include "frame/modCallStack.h"
#include "platform/db/DbEngine.h"

// One item of a list the caller shows: the text and its item datum (a row's ID).
struct ListItem {
    std::string name;
    int32_t itemData = 0;

    bool operator==(const ListItem&) const = default;
};

// A field value as Get members hand it out: the type's zero value when the field is Null.
template <class T>
T FieldValueOrZero(const vldb::Value& value, bool& isNull)
{
    isNull = value.isNull();
    if constexpr (std::is_same_v<T, bool>) {
        return isNull ? false : value.toBool();
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return isNull ? int16_t{0} : value.toInt16();
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return isNull ? 0 : value.toInt32();
    } else if constexpr (std::is_same_v<T, double>) {
        return isNull ? 0.0 : value.toDouble();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return isNull ? std::string() : value.toString();
    } else {
        static_assert(std::is_same_v<T, QDateTime>, "record fields are Boolean, Integer, Long, Double, text or date");
        return isNull ? vldb::ZeroDate() : value.toDateTime();
    }
}

class RecordModule {
public:
    explicit RecordModule(const char* tableName) : name_(tableName) {}
    RecordModule(const RecordModule&) = delete;
    RecordModule& operator=(const RecordModule&) = delete;

    const char* Name() const { return name_; }
    bool IsOpen() const { return cursor_.isOpen(); }

    // "<table><verb><what>", as "tblAlbumGetName".
    std::string Member(std::string_view verb, std::string_view what = {}) const;

    // Runs body as the traced member "<table>.<member>".
    template <class Body>
    auto Trace(const std::string& member, Body&& body) -> std::invoke_result_t<Body>
    {
        const std::string routineId = std::string(name_) + "." + member;
        return Traced(routineId.c_str(), std::forward<Body>(body));
    }

    // The pattern's members.
    void Init(vldb::Database& db);
    // While the fatal path runs: untraced, and a failure to close is passed over.
    void Finit();
    // Makes the row current; no seek when it already is. A missing row is fatal.
    void GoToID(int32_t id);
    // Always seeks; a missing row is fatal; afterwards no row is current.
    void DeleteByID(int32_t id);
    // Seek "=" on the index; True when a row matched (then current).
    bool FindBy(std::string_view indexName, const std::vector<vldb::Value>& key);

    template <class T>
    T Get(std::string_view field, bool& isNull, std::string_view memberField = {})
    {
        return Trace(Member("Get", memberField.empty() ? field : memberField),
                     [&] { return FieldValueOrZero<T>(Read(field), isNull); });
    }
    // The Get member of a field for table-driven callers: the value with its Null.
    vldb::Value GetValue(std::string_view field)
    {
        return Trace(Member("Get", field), [&] { return Read(field); });
    }
    // Edit, set, Update on the current row.
    void Put(std::string_view field, const vldb::Value& value, std::string_view memberField = {});

    // Pieces for the bodies of table-specific members (untraced; they run inside the
    // member's own trace).
    vldb::TableCursor& Cursor() { return cursor_; }
    vldb::Value Read(std::string_view field) const;
    void Write(std::string_view field, const vldb::Value& value);
    // The current row's ID, or -1 when no row is current.
    int32_t CurrentID() const;
    // Seek "=" on the index; a missing row goes to the central error handler with number -1,
    // the text and the source "<table><sourceVerb>".
    void SeekOrFail(const char* indexName, int32_t key, const std::string& missingText, std::string_view sourceVerb);
    // The same on ByID with "Record with ID = <id> not found.".
    void SeekIDOrFail(int32_t id, std::string_view sourceVerb);
    // AddNew, the fields in the given order, Update; the row last modified, the new one,
    // becomes current and its ID is returned.
    int32_t AddRow(const std::vector<std::pair<std::string_view, vldb::Value>>& fields);
    // Walks every row in the order of the index, visit() on each, and ends on the first row
    // again; an empty table is not walked (nothing is current afterwards).
    template <class Visit>
    void ForEachRow(const char* indexName, Visit&& visit)
    {
        cursor_.setIndex(indexName);
        if (cursor_.recordCount() == 0)
            return;
        cursor_.moveFirst();
        while (!cursor_.eof()) {
            visit();
            cursor_.moveNext();
        }
        cursor_.moveFirst();
    }
    // The rows of one owner in the order of an index on (owner, position), from the row at
    // position `from` on: their IDs in ids[1..] (ids[0] is unused), visit() on each while it
    // is current. No row at `from` lists nothing. Answers whether the walk ran past the end
    // of the table.
    template <class Visit>
    bool ListOwnedRows(const char* indexName, std::string_view ownerField, int32_t owner, int32_t from,
                       std::vector<int32_t>& ids, Visit&& visit)
    {
        cursor_.setIndex(indexName);
        ids.assign(1, 0);
        cursor_.seek(vldb::Value(owner), vldb::Value(from));
        if (cursor_.noMatch())
            return false;
        const vldb::Value key(owner);
        for (;;) {
            ids.push_back(cursor_.field("ID").toInt32());
            visit();
            cursor_.moveNext();
            if (cursor_.eof())
                return true;
            if (!(cursor_.field(ownerField) == key))
                return false;
        }
    }
    // The rows of a query over the module's database, read at once.
    vldb::Recordset Select(const std::string& sql, const std::vector<vldb::Value>& params) const
    {
        return cursor_.openRecordset(sql, params, vldb::RecordsetType::Snapshot);
    }
    // A copy of the current row's values of the named fields, Nulls included.
    std::vector<std::pair<std::string_view, vldb::Value>> ReadFields(const std::vector<std::string_view>& fields) const;
    // Adds a copy of the current row for another owner: ownerField takes the owner, the
    // place fields (top, left) move by offset twips, the copied fields keep their values. A
    // Null is copied as Null. The copy becomes current; its ID is returned.
    int32_t DuplicateCurrentRow(std::string_view ownerField, int32_t owner, std::string_view topField,
                                std::string_view leftField, double offset,
                                const std::vector<std::string_view>& copiedFields);

private:
    const char* name_;
    vldb::TableCursor cursor_;
};

// The distance by which a duplicated element lies lower and further right than its source.
constexpr double kDuplicateOffsetTwips = 300.0;

// "Record with ID = 7 not found."
std::string RecordNotFoundText(int32_t id);

// The plain members as named callable objects.

// A member that is the module's own operation of that name (Init, Finit, GoToID, DeleteByID).
template <auto Operation>
class ModuleMember {
public:
    constexpr explicit ModuleMember(RecordModule& m) : m_(&m) {}
    template <class... Args>
    void operator()(Args&&... args) const
    {
        (m_->*Operation)(std::forward<Args>(args)...);
    }

private:
    RecordModule* m_;
};

using InitMember = ModuleMember<&RecordModule::Init>;
using FinitMember = ModuleMember<&RecordModule::Finit>;
using GoToIDMember = ModuleMember<&RecordModule::GoToID>;
using DeleteByIDMember = ModuleMember<&RecordModule::DeleteByID>;

// FindBy<index>: one argument per key field of the index, in key order.
template <class... Keys>
class FindByMember {
public:
    constexpr FindByMember(RecordModule& m, const char* indexName) : m_(&m), index_(indexName) {}
    bool operator()(const Keys&... keys) const { return m_->FindBy(index_, {vldb::Value(keys)...}); }

private:
    RecordModule* m_;
    const char* index_;
};

// Get<field>: the field of the current row; isNull reports a Null (the value is then the
// type's zero). memberField names the member when it differs from the field
// ("tblAlbumGetWithDate" reads "PrintDate").
template <class T>
class GetMember {
public:
    constexpr GetMember(RecordModule& m, const char* field, const char* memberField = "")
        : m_(&m), field_(field), memberField_(memberField)
    {
    }
    T operator()(bool& isNull) const { return m_->Get<T>(field_, isNull, memberField_); }

private:
    RecordModule* m_;
    const char* field_;
    const char* memberField_;
};

template <class T>
class PutMember {
public:
    constexpr PutMember(RecordModule& m, const char* field, const char* memberField = "")
        : m_(&m), field_(field), memberField_(memberField)
    {
    }
    void operator()(const T& value) const { m_->Put(field_, vldb::Value(value), memberField_); }

private:
    RecordModule* m_;
    const char* field_;
    const char* memberField_;
};
