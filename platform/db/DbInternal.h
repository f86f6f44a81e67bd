#pragma once
// What the parts of the engine share inside the layer: the connection with its statement
// cache and catalogue, and the helpers that move values in and out of SQLite.

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/DbEngine.h"
#include "platform/db/DbErrors.h"

namespace vldb::detail {

bool EqualsNoCase(std::string_view a, std::string_view b);

struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// "name" quoted as an SQL identifier.
std::string Quoted(std::string_view name);

// One table as the catalogue describes it. A connection keeps one per table for its whole
// life and refreshes it in place when the schema changes, so cursors may hold on to it.
struct TableInfo {
    std::string name;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
    int autoIncField = -1;      // position of the auto-number field, -1 when none
    uint64_t dataVersion = 1;   // changes with every write to the table through this layer
    uint64_t schemaVersion = 1; // changes with every change of its definition
    bool exists = true;

    int fieldIndex(std::string_view fieldName) const;  // -1 when absent
    const IndexDef* index(std::string_view indexName) const;
};

// A statement of the cache in use: reset and unbound when the use ends, so the same statement
// can serve the next caller.
class StmtUse {
public:
    explicit StmtUse(sqlite3_stmt* s) : s_(s) {}
    ~StmtUse()
    {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StmtUse(const StmtUse&) = delete;
    StmtUse& operator=(const StmtUse&) = delete;
    sqlite3_stmt* get() const { return s_; }
    operator sqlite3_stmt*() const { return s_; }

private:
    sqlite3_stmt* s_;
};

struct Connection {
    sqlite3* db = nullptr;
    int lockFd = -1;
    std::string path;
    bool readOnly = false;
    bool walActive = false;  // the write-ahead log is on and is folded back on close
    int32_t transDepth = 0;
    std::unordered_map<std::string, sqlite3_stmt*> stmts;
    std::map<std::string, std::shared_ptr<TableInfo>, NoCaseLess> tables;

    ~Connection();
    bool isOpen() const { return db != nullptr; }
    void requireOpen(const char* source) const;

    // A cached prepared statement; a failure raises the mapped engine error.
    sqlite3_stmt* prepare(const std::string& sql, const char* source);
    void exec(const std::string& sql, const char* source);
    // The error SQLite reported for rc, as the engine's number.
    [[noreturn]] void raise(int rc, const char* source, std::string_view object = {});

    // The catalogue entry of a table, read on first use; 3078 when there is no such table.
    std::shared_ptr<TableInfo> table(const std::string& name, const char* source);
    void reloadTable(TableInfo& info);
    // After a rollback every table may hold other rows and another definition.
    void invalidateAll();

    void close();
};

// The declared SQLite column type of a field definition, and back.
std::string DeclaredType(const FieldDef& f);
void ParseDeclaredType(std::string_view declared, FieldDef& f);

void Bind(sqlite3_stmt* s, int index, const Value& v);
Value Column(sqlite3_stmt* s, int col, FieldType type);
// A column of a query that does not come from a known field: typed by what SQLite holds.
Value ColumnAsStored(sqlite3_stmt* s, int col);

// The value converted and checked for a field: type, text size, required is left to SQLite.
Value ValueForField(const FieldDef& f, const Value& v, const char* source);

// Raises 3420 when the connection is gone or closed.
void RequireConnection(const std::shared_ptr<Connection>& c, const char* source);

}  // namespace vldb::detail
