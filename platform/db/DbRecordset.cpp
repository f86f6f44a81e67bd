// SQL recordsets: the rows of a query, read in full when it is opened. A dynaset over one table
// also reads each row's row id (the query is asked for it in front of its own columns), so that
// an edited row is written back to exactly that row.

#include <cctype>
#include <optional>

#include "platform/VLError.h"
#include "platform/db/DbInternal.h"

namespace vldb {

namespace detail {

namespace {
const char* const kSrc = "VLDB.Recordset";

// Owns a statement prepared for one use, outside the connection's cache. The destructor runs on
// every way out, raised errors included, and finalizing a null pointer does nothing, so an
// unfilled one is fine.
struct Finalizer {
    sqlite3_stmt* s = nullptr;
    ~Finalizer() { sqlite3_finalize(s); }
};

// The query with the row id asked for first, or empty when the query does not start with a
// plain SELECT of columns (DISTINCT rows or compound forms stand for no single row).
std::string WithRowid(const std::string& sql)
{
    size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    // Seven characters are needed because the one after the word is read too: a bare "SELECT" has
    // six and is refused here.
    if (sql.size() < i + 7 || !EqualsNoCase(std::string_view(sql).substr(i, 6), "SELECT") ||
        !std::isspace(static_cast<unsigned char>(sql[i + 6])))
        return {};
    size_t word = i + 6;
    while (word < sql.size() && std::isspace(static_cast<unsigned char>(sql[word])))
        ++word;
    // ALL is refused as well, since the row id goes in right after SELECT and "SELECT rowid, ALL
    // a" is no valid SQL. The character after the word is checked so that a column named
    // "Alliance" is not taken for ALL.
    for (const char* kw : {"DISTINCT", "ALL"}) {
        const size_t n = std::char_traits<char>::length(kw);
        if (EqualsNoCase(std::string_view(sql).substr(word, n), kw) &&
            (word + n == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[word + n]))))
            return {};
    }
    // "SELECT Name FROM T" becomes "SELECT rowid, Name FROM T". The added text holds no parameter,
    // so the caller's parameters keep their numbers.
    return sql.substr(0, i + 6) + " rowid," + sql.substr(i + 6);
}
}  // namespace

// On a row, pos is 0 to rows.size() - 1 and both flags are false. Before the first row pos is -1
// with bof set; after the last it is rows.size() with eof set. With no rows both flags are set
// from the start.
struct RecordsetState {
    std::shared_ptr<Connection> conn;
    std::vector<std::string> names;
    std::vector<std::vector<Value>> rows;
    // Runs parallel to rows; filled with zeros when the query ran without the row id.
    std::vector<int64_t> rowids;
    std::shared_ptr<TableInfo> table;  // the one table an updatable recordset writes
    std::vector<int> origin;           // per column: its field in that table, -1 when none
    int pos = 0;
    bool bof = false, eof = false;
    bool editing = false;
    // A copy of the current row while editing. dirty has one flag per column, set by setField, and
    // tells update which columns to write.
    std::vector<Value> buffer;
    std::vector<char> dirty;

    bool hasCurrent() const { return pos >= 0 && pos < static_cast<int>(rows.size()) && !bof && !eof; }

    // Names are compared without regard to case, and when two columns share a name the first one
    // is found.
    int column(std::string_view name) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (EqualsNoCase(names[i], name))
                return static_cast<int>(i);
        RaiseDbError(kErrItemNotFound, "VLDB.Field");
    }
};

}  // namespace detail

using detail::RecordsetState;

namespace {
const char* const kSrc = "VLDB.Recordset";

// The gate the methods pass before they touch the state: a null state (after close, or in a
// recordset not yet opened) and a closed connection both raise.
RecordsetState& Open(const std::unique_ptr<RecordsetState>& s)
{
    if (!s)
        RaiseDbError(kErrObjectClosed, kSrc);
    detail::RequireConnection(s->conn, kSrc);
    return *s;
}

// One query that only reads: a recordset never changes data by being opened, and text after
// the statement is refused rather than ignored.
sqlite3_stmt* PrepareOnce(detail::Connection& c, const std::string& sql, bool raiseOnError)
{
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(c.db, sql.c_str(), static_cast<int>(sql.size()), &s, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        if (raiseOnError)
            c.raise(rc, kSrc);
        return nullptr;
    }
    // Trailing blanks and semicolons are accepted: "SELECT a FROM t; " passes, while a second
    // statement after the semicolon is refused. The loop ends at the string's terminating zero at
    // the latest.
    while (tail && (std::isspace(static_cast<unsigned char>(*tail)) || *tail == ';'))
        ++tail;
    // SQLite reports success with a null statement for text that is empty or only a comment, hence
    // the first test. The column count is tested too because statements such as BEGIN count as
    // read-only but yield no rows.
    int refusal = 0;
    if (!s)
        refusal = kErrSyntax;
    else if (tail && *tail)
        refusal = kErrCharactersAfterEnd;
    else if (!sqlite3_stmt_readonly(s) || sqlite3_column_count(s) == 0)
        refusal = kErrInvalidOperation;
    if (refusal == 0)
        return s;
    sqlite3_finalize(s);
    if (raiseOnError)
        RaiseDbError(refusal, kSrc, sql);
    return nullptr;
}

// Empty for an expression such as count(*), for which SQLite names no table.
std::string ColumnTable(sqlite3_stmt* s, int col)
{
    const char* t = sqlite3_column_table_name(s, col);
    return t ? t : "";
}
}  // namespace

Recordset::Recordset() = default;
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;

Recordset Database::openRecordset(const std::string& sql, const std::vector<Value>& params, RecordsetType type)
{
    return Recordset::open(conn_, sql, params, type);
}

// The query is first prepared as written, which checks it and counts its columns, and then perhaps
// again with the row id in front. Only one of the two is bound and stepped, and both are finalized
// on return, so an open recordset holds no statement.
Recordset Recordset::open(const std::shared_ptr<detail::Connection>& conn, const std::string& sql,
                          const std::vector<Value>& params, RecordsetType type)
{
    const std::shared_ptr<detail::Connection>& conn_ = conn;
    detail::RequireConnection(conn_, kSrc);
    detail::Connection& c = *conn_;
    detail::Finalizer plain;
    plain.s = PrepareOnce(c, sql, true);
    // Too many values are refused with the same error as too few; the error carries the number
    // expected.
    const int expected = sqlite3_bind_parameter_count(plain.s);
    if (expected != static_cast<int>(params.size()))
        RaiseDbError(kErrTooFewParameters, kSrc, std::to_string(expected));
    const int columns = sqlite3_column_count(plain.s);

    Recordset r;
    r.s_ = std::make_unique<RecordsetState>();
    RecordsetState& s = *r.s_;
    s.conn = conn_;

    // One table behind every column: the recordset can write its rows back.
    std::string tableName = columns > 0 ? ColumnTable(plain.s, 0) : "";
    // One expression or one column of another table empties the name, and the recordset is then
    // read-only.
    for (int i = 1; i < columns && !tableName.empty(); ++i)
        if (!detail::EqualsNoCase(ColumnTable(plain.s, i), tableName))
            tableName.clear();
    detail::Finalizer withRowid;
    if (type == RecordsetType::Dynaset && !tableName.empty() && !c.readOnly) {
        const std::string rewritten = detail::WithRowid(sql);
        // A failure here is not raised: the row id can be ambiguous in a join of a table with
        // itself, for example. The query then runs as written and its rows cannot be edited.
        if (!rewritten.empty())
            withRowid.s = PrepareOnce(c, rewritten, false);
        if (withRowid.s && (sqlite3_column_count(withRowid.s) != columns + 1 ||
                            !detail::EqualsNoCase(ColumnTable(withRowid.s, 0), tableName))) {
            sqlite3_finalize(withRowid.s);
            withRowid.s = nullptr;
        }
        // Set only when the row ids are read as well; edit relies on this to decide whether the
        // rows can be written.
        if (withRowid.s)
            s.table = c.table(tableName, kSrc);
    }
    sqlite3_stmt* st = withRowid.s ? withRowid.s : plain.s;
    // Column i of the caller is column i + first of the statement, which skips the added row id.
    const int first = withRowid.s ? 1 : 0;

    std::vector<std::optional<FieldType>> types(columns);
    s.origin.assign(columns, -1);
    for (int i = 0; i < columns; ++i) {
        s.names.emplace_back(sqlite3_column_name(st, i + first));
        const std::string t = ColumnTable(st, i + first);
        const char* originName = sqlite3_column_origin_name(st, i + first);
        if (t.empty() || !originName)
            continue;
        try {
            const auto info = c.table(t, kSrc);
            const int f = info->fieldIndex(originName);
            if (f >= 0) {
                types[i] = info->fields[f].type;
                // Comparing pointers is enough, because the connection keeps one TableInfo per
                // table.
                if (s.table && s.table == info)
                    s.origin[i] = f;
            } else if (info->autoIncField >= 0 && detail::EqualsNoCase(originName, "rowid")) {
                // The row id is not among the table's fields, so its type is given here. Its
                // origin stays -1, which makes setField refuse it.
                types[i] = FieldType::Long;
            }
        } catch (const VLError&) {
            // A table of SQLite's own: its values are read as stored.
        }
    }

    for (size_t i = 0; i < params.size(); ++i)
        detail::Bind(st, static_cast<int>(i) + 1, params[i]);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Value> row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = types[i] ? detail::Column(st, i + first, *types[i]) : detail::ColumnAsStored(st, i + first);
        s.rows.push_back(std::move(row));
        s.rowids.push_back(first ? sqlite3_column_int64(st, 0) : 0);
    }
    // Anything but a normal end raises, and the rows read so far go with the local recordset.
    if (rc != SQLITE_DONE)
        c.raise(rc, kSrc);
    s.pos = 0;
    s.bof = s.eof = s.rows.empty();
    return r;
}

bool Recordset::isOpen() const
{
    return s_ && s_->conn && s_->conn->isOpen();
}

void Recordset::close()
{
    Open(s_);
    s_.reset();
}

void Recordset::moveFirst()
{
    RecordsetState& s = Open(s_);
    // A move drops a pending edit without writing it, even when the move itself then fails.
    s.editing = false;
    if (s.rows.empty())
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    s.pos = 0;
    s.bof = s.eof = false;
}

void Recordset::moveLast()
{
    RecordsetState& s = Open(s_);
    s.editing = false;
    if (s.rows.empty())
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    s.pos = static_cast<int>(s.rows.size()) - 1;
    s.bof = s.eof = false;
}

void Recordset::moveNext()
{
    RecordsetState& s = Open(s_);
    s.editing = false;
    if (s.eof)
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    // With three rows, a move from position 2 gives position 3 and sets eof without an error; only
    // the next call raises. From before the first row it lands on position 0.
    s.pos = s.bof ? 0 : s.pos + 1;
    s.bof = false;
    s.eof = s.pos >= static_cast<int>(s.rows.size());
}

void Recordset::movePrevious()
{
    RecordsetState& s = Open(s_);
    s.editing = false;
    if (s.bof)
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    // The mirror of moveNext: from the end it returns to the last row, and from position 0 it goes
    // to -1 and sets bof.
    s.pos = s.eof ? static_cast<int>(s.rows.size()) - 1 : s.pos - 1;
    s.eof = false;
    s.bof = s.pos < 0;
}

void Recordset::moveTo(int32_t position)
{
    RecordsetState& s = Open(s_);
    s.editing = false;
    if (position < 0 || position >= static_cast<int32_t>(s.rows.size()))
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    s.pos = position;
    s.bof = s.eof = false;
}

bool Recordset::bof() const
{
    return Open(s_).bof;
}

bool Recordset::eof() const
{
    return Open(s_).eof;
}

int32_t Recordset::recordCount() const
{
    return static_cast<int32_t>(Open(s_).rows.size());
}

int32_t Recordset::fieldCount() const
{
    return static_cast<int32_t>(Open(s_).names.size());
}

std::string Recordset::fieldName(int32_t index) const
{
    const RecordsetState& s = Open(s_);
    if (index < 0 || index >= static_cast<int32_t>(s.names.size()))
        RaiseDbError(kErrItemNotFound, "VLDB.Field");
    return s.names[index];
}

Value Recordset::field(int32_t index) const
{
    const RecordsetState& s = Open(s_);
    if (index < 0 || index >= static_cast<int32_t>(s.names.size()))
        RaiseDbError(kErrItemNotFound, "VLDB.Field");
    if (!s.hasCurrent())
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    // During an edit the buffer answers, so values given to setField are seen before update writes
    // them.
    return s.editing ? s.buffer[index] : s.rows[s.pos][index];
}

Value Recordset::field(std::string_view fieldName) const
{
    return field(Open(s_).column(fieldName));
}

void Recordset::edit()
{
    RecordsetState& s = Open(s_);
    if (!s.table || s.conn->readOnly)
        RaiseDbError(kErrReadOnly, kSrc);
    if (!s.hasCurrent())
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    // Calling edit again during an edit starts over from the row as held, and the values set so
    // far are lost.
    s.buffer = s.rows[s.pos];
    s.dirty.assign(s.buffer.size(), 0);
    s.editing = true;
}

void Recordset::setField(std::string_view fieldName, const Value& value)
{
    RecordsetState& s = Open(s_);
    const int col = s.column(fieldName);
    if (!s.editing)
        RaiseDbError(kErrUpdateWithoutEdit, kSrc);
    // An origin of -1 means the column is no field of the table. The table pointer is set here,
    // since editing can only begin when edit found one.
    if (s.origin[col] < 0 || s.origin[col] == s.table->autoIncField)
        RaiseDbError(kErrFieldCantBeUpdated, "VLDB.Field", s.names[col]);
    // A value that cannot be converted raises before anything is assigned, so the buffer and the
    // flag stay as they were.
    s.buffer[col] = detail::ValueForField(s.table->fields[s.origin[col]], value, "VLDB.Field");
    s.dirty[col] = 1;
}

void Recordset::update()
{
    RecordsetState& s = Open(s_);
    if (!s.editing)
        RaiseDbError(kErrUpdateWithoutEdit, kSrc);
    std::string sets;
    std::vector<int> cols;
    for (size_t i = 0; i < s.dirty.size(); ++i) {
        if (!s.dirty[i])
            continue;
        // Only changed columns are written, by their names in the table rather than the query's
        // aliases. setField marks no column without an origin, so the lookup stays in range.
        sets += (sets.empty() ? "" : ", ") + detail::Quoted(s.table->fields[s.origin[i]].name) + " = ?";
        cols.push_back(static_cast<int>(i));
    }
    if (!cols.empty()) {
        const std::string sql = "UPDATE " + detail::Quoted(s.table->name) + " SET " + sets + " WHERE rowid = ?";
        sqlite3_stmt* st = s.conn->prepare(sql, kSrc);
        detail::StmtUse use(st);
        for (size_t k = 0; k < cols.size(); ++k)
            detail::Bind(st, static_cast<int>(k) + 1, s.buffer[cols[k]]);
        // The row id follows the values: with two changed columns it is parameter 3.
        sqlite3_bind_int64(st, static_cast<int>(cols.size()) + 1, s.rowids[s.pos]);
        const int rc = sqlite3_step(st);
        // After a failed write the edit is still open with its buffer, so the caller can change a
        // value and update again, or cancel.
        if (rc != SQLITE_DONE)
            s.conn->raise(rc, kSrc);
        // Table cursors on this connection share the TableInfo and compare this number, so they
        // read their cached row again.
        ++s.table->dataVersion;
        s.rows[s.pos] = s.buffer;
    }
    s.editing = false;
}

void Recordset::cancelUpdate()
{
    RecordsetState& s = Open(s_);
    if (!s.editing)
        RaiseDbError(kErrUpdateWithoutEdit, kSrc);
    // The held row is replaced only by a successful update, so ending the edit is enough to undo
    // it.
    s.editing = false;
}

}  // namespace vldb
