#pragma once
// What the pieces of the album copy engine share: the failure that tells where the copy stood,
// the readers and writers of rows (VLCopyRows.cpp), the destination tables of one copy, and the
// element stage (VLCopyElements.cpp) that the page copy (VLCopyAlbum.cpp) calls.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/VLError.h"
#include "platform/db/DbEngine.h"
#include "utilities/VLCopyAlbum.h"

namespace vlcopy {

using vldb::Database;
using vldb::Recordset;
using vldb::RecordsetType;
using vldb::TableCursor;
using vldb::Value;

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

void LetEventsRun();

// A value the destination field cannot hold: the copy is undone and the program goes on.
bool IsValueRefusal(int32_t number);

std::string TextOf(const Value& v);
int32_t LongOf(const Value& v, int32_t whenNull);
Recordset Select(Database& db, const std::string& sql, const std::vector<Value>& params);
std::string PairsText(const OverridePairs& pairs);
std::string DatabasesText(const Database& src, const Database& dst);

// The rows of a query, looked up by an owner column. A look-up makes the owner's row current
// in the query, so rows are copied straight from the result, never held twice.
class RowsByOwner {
public:
    enum class Keep {
        LastByID,  // each owner's row with the highest ID (what a look-up of the owner ordered
                   // by ID ends on), whatever the query's order: the query needs no sorting
        All,       // each owner's rows in the query's order; the query orders by the owner first
    };

    RowsByOwner(Recordset rows, const char* owner, Keep keep);

    // How many rows the owner has (0 or 1 for LastByID).
    int32_t Count(int32_t owner) const;
    // The owner's row number i (from 0), made current; nullptr when there is none.
    Recordset* Find(int32_t owner, int32_t i = 0);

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

    int32_t copy(const Recordset& src, const OverridePairs& pairs);
    int32_t make(const OverridePairs& pairs);

private:
    struct Column {
        int32_t index;
        std::string name;
        int position;  // of the destination's field of exactly this name; -1 when it has none
    };

    void map(const Recordset& src);
    // A refused value cancels the row and names the field in the report.
    template <class Write>
    void guarded(const std::string& field, Write&& write);
    void set(const Column& c, const Value& v);
    void set(const std::string& field, const Value& v);
    int32_t store();

    TableCursor& dst_;
    std::vector<Column> columns_;
};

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

// The elements of the pages being copied and the rows they own, read with one query per
// table. `pages` is a condition on the element's page e.PageID with its parameters.
struct OwnedRows {
    RowsByOwner elements;  // by PageID, in ZOrder order
    RowsByOwner clips;     // by PageElementID
    RowsByOwner frames;    // by ImageClipID
    RowsByOwner captions;  // by PageElementID
    RowsByOwner extras;    // by CaptionID

    OwnedRows(Database& src, const std::string& pages, const std::vector<Value>& params);
};

// Copies the elements of page srcPageID, with the rows they own, onto page newPageID.
int32_t CopyElementsIn(CopySession& s, OwnedRows& owned, int32_t srcPageID, int32_t newPageID,
                       int32_t& errorCount);
// The destination tblSourceImage row for the source's row sourceImageID (ImageSourceCopyRobot).
int32_t RobotIn(CopySession& s, int32_t sourceImageID, int32_t& errorCount);

}  // namespace vlcopy
