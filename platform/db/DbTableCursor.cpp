// The table-type recordset. Its position is a row of the table in the order of the selected
// index; ties in the key are broken by the row id, so every row has one place in the order and
// walking never skips or repeats a row. A move is one indexed query from the position it
// leaves ("the first row after this key and row id"), so rows written meanwhile, by this cursor
// or another, are seen where they now belong. The current row's values are cached and read
// again only when the table changed since they were read.

#include "platform/VLError.h"
#include "platform/db/DbInternal.h"

namespace vldb {

namespace detail {

namespace {
const char* const kSrc = "VLDB.Recordset";
const char* const kSrcField = "VLDB.Field";
}  // namespace

struct TableCursorState {
    std::shared_ptr<Connection> conn;
    std::shared_ptr<TableInfo> info;

    std::string indexName;
    std::vector<int> keyCols;  // positions of the index's fields in the table
    bool ignoreNulls = false;
    uint64_t plannedSchema = 0;
    // The queries of the selected index, made once per index and schema.
    std::string head, filter, orderAsc, orderDesc, firstSql, lastSql, nextSql, byRowidSql;
    std::vector<std::string> seekSql;  // by number of key values given

    bool current = false;  // a row is current
    bool anchor = false;   // rowid and row hold a position to move on from
    bool bof = false, eof = false, noMatch = false;
    int64_t rowid = 0;
    std::vector<Value> row;
    uint64_t rowData = 0, rowSchema = 0;
    // The current row was just added through this cursor and not read back: row holds the
    // values written (the auto-number is rowid), read from the file at the first use that
    // needs the stored row. Adding rows one after another reads none of them back.
    bool rowUnread = false;

    // The statements of the last Edit and the last AddNew, kept while the same fields are
    // written in the same schema, so that writing row after row builds no SQL.
    struct WriteStatement {
        std::vector<int> cols;
        uint64_t schema = 0;
        sqlite3_stmt* stmt = nullptr;
    };
    WriteStatement lastUpdate, lastInsert;

    bool hasLastModified = false;
    int64_t lastModified = 0;

    TableCursor::EditMode mode = TableCursor::EditMode::None;
    std::vector<Value> buffer;
    std::vector<char> dirty;

    const std::vector<FieldDef>& fields() const { return info->fields; }

    void requireOpen() const { RequireConnection(conn, kSrc); }

    void plan()
    {
        if (plannedSchema == info->schemaVersion)
            return;
        keyCols.clear();
        ignoreNulls = false;
        if (!indexName.empty()) {
            const IndexDef* idx = info->index(indexName);
            if (!idx)
                RaiseDbError(kErrNotAnIndex, kSrc, indexName);
            indexName = idx->name;
            ignoreNulls = idx->ignoreNulls;
            for (const auto& f : idx->fields) {
                const int col = info->fieldIndex(f);
                if (col < 0)
                    RaiseDbError(kErrItemNotFound, kSrc);
                keyCols.push_back(col);
            }
        }
        head = "SELECT rowid, * FROM " + Quoted(info->name);
        filter.clear();
        std::string asc, desc, keys, marks;
        for (size_t i = 0; i < keyCols.size(); ++i) {
            const std::string col = Quoted(fields()[keyCols[i]].name);
            if (ignoreNulls)
                filter += (filter.empty() ? "" : " AND ") + col + " IS NOT NULL";
            asc += col + ", ";
            desc += col + " DESC, ";
            keys += col + ", ";
            marks += "?, ";
        }
        orderAsc = " ORDER BY " + asc + "rowid LIMIT 1";
        orderDesc = " ORDER BY " + desc + "rowid DESC LIMIT 1";
        const std::string where = filter.empty() ? " WHERE " : " WHERE " + filter + " AND ";
        firstSql = head + (filter.empty() ? "" : " WHERE " + filter) + orderAsc;
        lastSql = head + (filter.empty() ? "" : " WHERE " + filter) + orderDesc;
        nextSql = head + where + "(" + keys + "rowid) > (" + marks + "?)" + orderAsc;
        byRowidSql = head + " WHERE rowid = ?";
        seekSql.assign(keyCols.size() + 1, std::string());
        plannedSchema = info->schemaVersion;
    }

    void loadFrom(sqlite3_stmt* s)
    {
        rowid = sqlite3_column_int64(s, 0);
        const int columns = sqlite3_column_count(s) - 1;
        row.resize(fields().size());
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<int>(i) < columns ? Column(s, static_cast<int>(i) + 1, fields()[i].type) : Value();
        rowData = info->dataVersion;
        rowSchema = info->schemaVersion;
        current = anchor = true;
        bof = eof = false;
        rowUnread = false;
    }

    // Runs a positioning query; its first row, when there is one, becomes current.
    bool fetch(const std::string& sql, const std::vector<Value>& params)
    {
        sqlite3_stmt* s = conn->prepare(sql, kSrc);
        StmtUse use(s);
        for (size_t i = 0; i < params.size(); ++i)
            Bind(s, static_cast<int>(i) + 1, params[i]);
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            loadFrom(s);
            return true;
        }
        if (rc != SQLITE_DONE)
            conn->raise(rc, kSrc);
        return false;
    }

    bool fetchRowid(int64_t id)
    {
        plan();
        return fetch(byRowidSql, {Value(static_cast<int32_t>(id))});
    }

    void noRow()
    {
        current = anchor = false;
        rowUnread = false;
    }

    bool rowUpToDate() const
    {
        return !rowUnread && rowData == info->dataVersion && rowSchema == info->schemaVersion;
    }

    // The cached row, read again when the table changed since or when it was added and not
    // read back yet; 3167 when it is gone.
    void refresh()
    {
        if (rowUpToDate())
            return;
        if (!fetchRowid(rowid)) {
            current = false;  // the old values stay as the position to move on from
            RaiseDbError(kErrRecordDeleted, kSrc);
        }
    }

    // Before a move: the position is the row as it now stands, when it still exists.
    void refreshAnchor()
    {
        if (!current || rowUpToDate())
            return;
        const std::vector<Value> old = row;
        const int64_t oldRowid = rowid;
        if (!fetchRowid(rowid)) {
            row = old;
            rowid = oldRowid;
            current = false;
            rowUnread = false;
        }
    }

    // The prepared statement for writing these fields, made when they differ from the last
    // write of its kind.
    sqlite3_stmt* writeStatement(WriteStatement& last, const std::vector<int>& cols, bool insert)
    {
        if (last.stmt && last.schema == info->schemaVersion && last.cols == cols)
            return last.stmt;
        const std::string table = Quoted(info->name);
        std::string sql;
        if (insert && cols.empty()) {
            sql = "INSERT INTO " + table + " DEFAULT VALUES";
        } else if (insert) {
            std::string names, marks;
            for (size_t k = 0; k < cols.size(); ++k) {
                names += (k ? ", " : "") + Quoted(fields()[cols[k]].name);
                marks += k ? ", ?" : "?";
            }
            sql = "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")";
        } else {
            sql = "UPDATE " + table + " SET ";
            for (size_t k = 0; k < cols.size(); ++k)
                sql += (k ? ", " : "") + Quoted(fields()[cols[k]].name) + " = ?";
            sql += " WHERE rowid = ?";
        }
        last.stmt = conn->prepare(sql, kSrc);
        last.cols = cols;
        last.schema = info->schemaVersion;
        return last.stmt;
    }

    std::vector<Value> anchorParams() const
    {
        std::vector<Value> p;
        for (int col : keyCols)
            p.push_back(row[col]);
        p.emplace_back(static_cast<int32_t>(rowid));
        return p;
    }

    bool anchorHasNull() const
    {
        for (int col : keyCols)
            if (row[col].isNull())
                return true;
        return false;
    }

    // The first row after (or before) the position in index order, Nulls sorting first.
    bool step(bool forward)
    {
        plan();
        std::vector<Value> params;
        std::string sql;
        if (forward && !anchorHasNull()) {
            sql = nextSql;
            params = anchorParams();
        } else {
            std::string ors;
            for (size_t i = 0; i <= keyCols.size(); ++i) {
                std::string term;
                std::vector<Value> termParams;
                for (size_t j = 0; j < i; ++j) {
                    term += Quoted(fields()[keyCols[j]].name) + " IS ? AND ";
                    termParams.push_back(row[keyCols[j]]);
                }
                if (i == keyCols.size()) {
                    term += forward ? "rowid > ?" : "rowid < ?";
                    termParams.emplace_back(static_cast<int32_t>(rowid));
                } else {
                    const std::string col = Quoted(fields()[keyCols[i]].name);
                    const Value& a = row[keyCols[i]];
                    if (forward && a.isNull()) {
                        term += col + " IS NOT NULL";
                    } else if (forward) {
                        term += col + " > ?";
                        termParams.push_back(a);
                    } else if (a.isNull()) {
                        continue;  // nothing sorts before Null
                    } else {
                        term += "(" + col + " < ? OR " + col + " IS NULL)";
                        termParams.push_back(a);
                    }
                }
                ors += (ors.empty() ? "(" : " OR (") + term + ")";
                params.insert(params.end(), termParams.begin(), termParams.end());
            }
            sql = head + " WHERE " + (filter.empty() ? "" : filter + " AND ") + "(" + ors + ")" +
                  (forward ? orderAsc : orderDesc);
        }
        // Row ids are auto-numbers, 32-bit like the ID fields they stand for.
        return fetch(sql, params);
    }

    // moveFirst (first) or moveLast; 3021 on an empty table.
    void moveToEnd(bool first)
    {
        cancelEdit();
        plan();
        if (!fetch(first ? firstSql : lastSql, {})) {
            noRow();
            bof = eof = true;
            RaiseDbError(kErrNoCurrentRecord, kSrc);
        }
    }

    // moveNext (forward) or movePrevious: past the end the cursor stands at EOF (BOF), and
    // from there it moves only back in.
    void move(bool forward)
    {
        cancelEdit();
        plan();
        bool& passedEnd = forward ? eof : bof;
        bool& otherEnd = forward ? bof : eof;
        if (current || anchor) {
            refreshAnchor();
            if (!step(forward)) {
                noRow();
                passedEnd = true;
                otherEnd = false;
            }
        } else if (otherEnd && !passedEnd) {
            if (!fetch(forward ? firstSql : lastSql, {}))
                passedEnd = true;
        } else {
            RaiseDbError(kErrNoCurrentRecord, kSrc);
        }
    }

    void cancelEdit()
    {
        mode = TableCursor::EditMode::None;
        buffer.clear();
        dirty.clear();
    }

    int fieldIndex(std::string_view name) const
    {
        const int i = info->fieldIndex(name);
        if (i < 0)
            RaiseDbError(kErrItemNotFound, kSrcField);
        return i;
    }

    void startEdit(TableCursor::EditMode m)
    {
        if (conn->readOnly)
            RaiseDbError(kErrReadOnly, kSrc);
        mode = m;
        dirty.assign(fields().size(), 0);
        if (m == TableCursor::EditMode::Edit) {
            buffer = row;
        } else {
            buffer.assign(fields().size(), Value());
            for (size_t i = 0; i < buffer.size(); ++i)
                buffer[i] = fields()[i].defaultValue;
        }
    }
};

}  // namespace detail

using detail::TableCursorState;

namespace {
const char* const kSrc = "VLDB.Recordset";

TableCursorState& Open(const std::unique_ptr<TableCursorState>& s)
{
    if (!s)
        RaiseDbError(kErrObjectClosed, kSrc);
    s->requireOpen();
    return *s;
}
}  // namespace

TableCursor::TableCursor() = default;
TableCursor::~TableCursor() = default;
TableCursor::TableCursor(TableCursor&&) noexcept = default;
TableCursor& TableCursor::operator=(TableCursor&&) noexcept = default;

TableCursor Database::openTable(const std::string& table)
{
    detail::RequireConnection(conn_, kSrc);
    TableCursor t;
    t.s_ = std::make_unique<TableCursorState>();
    TableCursorState& s = *t.s_;
    s.conn = conn_;
    s.info = conn_->table(table, kSrc);
    s.plan();
    if (!s.fetch(s.firstSql, {}))
        s.bof = s.eof = true;
    return t;
}

bool TableCursor::isOpen() const
{
    return s_ && s_->conn && s_->conn->isOpen();
}

void TableCursor::close()
{
    Open(s_);
    s_.reset();
}

const std::string& TableCursor::tableName() const
{
    return Open(s_).info->name;
}

void TableCursor::setIndex(const std::string& indexName)
{
    TableCursorState& s = Open(s_);
    const detail::TableInfo& info = *s.info;
    const IndexDef* idx = info.index(indexName);
    if (!idx)
        RaiseDbError(kErrNotAnIndex, kSrc, indexName);
    if (s.indexName == idx->name)
        return;
    s.indexName = idx->name;
    s.plannedSchema = 0;
    s.plan();
}

const std::string& TableCursor::index() const
{
    return Open(s_).indexName;
}

void TableCursor::seek(const std::vector<Value>& key)
{
    TableCursorState& s = Open(s_);
    s.cancelEdit();
    s.plan();
    if (s.indexName.empty())
        RaiseDbError(kErrNoCurrentIndex, kSrc);
    if (key.empty() || key.size() > s.keyCols.size())
        RaiseDbError(kErrInvalidArgument, kSrc);
    std::vector<Value> params;
    bool anyNull = false;
    for (size_t i = 0; i < key.size(); ++i) {
        try {
            params.push_back(key[i].convertedTo(s.fields()[s.keyCols[i]].type));
        } catch (const VLError&) {
            RaiseDbError(kErrCriteriaMismatch, kSrc);
        }
        anyNull = anyNull || params.back().isNull();
    }
    std::string built;
    std::string& cached = s.seekSql[key.size()];
    const std::string* sql = &cached;
    if (anyNull || cached.empty()) {
        std::string where = s.filter;
        std::vector<Value> bound;
        for (size_t i = 0; i < key.size(); ++i) {
            const std::string col = detail::Quoted(s.fields()[s.keyCols[i]].name);
            where += (where.empty() ? "" : " AND ") + col + (params[i].isNull() ? " IS NULL" : " = ?");
            if (!params[i].isNull())
                bound.push_back(params[i]);
        }
        built = s.head + " WHERE " + where + s.orderAsc;
        if (!anyNull)
            cached = built;
        else
            sql = &built;
        params = std::move(bound);
    }
    if (s.fetch(*sql, params)) {
        s.noMatch = false;
    } else {
        s.noMatch = true;
        s.noRow();
        s.eof = true;
        s.bof = false;
    }
}

bool TableCursor::noMatch() const
{
    return Open(s_).noMatch;
}

void TableCursor::moveFirst()
{
    Open(s_).moveToEnd(true);
}

void TableCursor::moveLast()
{
    Open(s_).moveToEnd(false);
}

void TableCursor::moveNext()
{
    Open(s_).move(true);
}

void TableCursor::movePrevious()
{
    Open(s_).move(false);
}

void TableCursor::moveToLastModified()
{
    TableCursorState& s = Open(s_);
    s.cancelEdit();
    if (!s.hasLastModified)
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    // Right after an update the row written is current and read already: nothing to read again.
    if (s.current && s.rowid == s.lastModified && s.rowData == s.info->dataVersion &&
        s.rowSchema == s.info->schemaVersion) {
        s.anchor = true;
        s.bof = s.eof = false;
        return;
    }
    if (!s.fetchRowid(s.lastModified)) {
        s.noRow();
        RaiseDbError(kErrRecordDeleted, kSrc);
    }
}

bool TableCursor::bof() const
{
    return Open(s_).bof;
}

bool TableCursor::eof() const
{
    return Open(s_).eof;
}

bool TableCursor::hasCurrent() const
{
    return Open(s_).current;
}

int32_t TableCursor::recordCount() const
{
    TableCursorState& s = Open(s_);
    sqlite3_stmt* st = s.conn->prepare("SELECT count(*) FROM " + detail::Quoted(s.info->name), kSrc);
    detail::StmtUse use(st);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW)
        s.conn->raise(rc, kSrc);
    return sqlite3_column_int(st, 0);
}

Value TableCursor::field(std::string_view fieldName) const
{
    TableCursorState& s = Open(s_);
    const int i = s.fieldIndex(fieldName);
    if (s.mode != EditMode::None)
        return s.buffer[i];
    if (!s.current)
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    // The auto-number of a row just added is its row id (the field is SQLite's INTEGER
    // PRIMARY KEY): no read while nothing was written to the table since.
    if (s.rowUnread && i == s.info->autoIncField && s.rowData == s.info->dataVersion &&
        s.rowSchema == s.info->schemaVersion)
        return s.row[i];
    s.refresh();
    return s.row[i];
}

std::vector<FieldDef> TableCursor::fields() const
{
    return Open(s_).info->fields;
}

void TableCursor::edit()
{
    TableCursorState& s = Open(s_);
    if (!s.current)
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    s.refresh();
    s.startEdit(EditMode::Edit);
}

void TableCursor::addNew()
{
    TableCursorState& s = Open(s_);
    s.startEdit(EditMode::AddNew);
}

void TableCursor::setField(std::string_view fieldName, const Value& value)
{
    setField(Open(s_).fieldIndex(fieldName), value);
}

void TableCursor::setField(int i, const Value& value)
{
    TableCursorState& s = Open(s_);
    if (i < 0 || i >= static_cast<int>(s.fields().size()))
        RaiseDbError(kErrItemNotFound, "VLDB.Field");
    if (s.mode == EditMode::None)
        RaiseDbError(kErrUpdateWithoutEdit, kSrc);
    const FieldDef& f = s.fields()[i];
    if (f.autoIncrement)
        RaiseDbError(kErrFieldCantBeUpdated, "VLDB.Field", f.name);
    s.buffer[i] = detail::ValueForField(f, value, "VLDB.Field");
    s.dirty[i] = 1;
}

void TableCursor::update()
{
    TableCursorState& s = Open(s_);
    if (s.mode == EditMode::None)
        RaiseDbError(kErrUpdateWithoutEdit, kSrc);
    std::vector<int> cols;
    for (size_t i = 0; i < s.dirty.size(); ++i)
        if (s.dirty[i])
            cols.push_back(static_cast<int>(i));

    if (s.mode == EditMode::Edit) {
        if (cols.empty()) {
            s.cancelEdit();
            return;
        }
        sqlite3_stmt* st = s.writeStatement(s.lastUpdate, cols, false);
        int changed;
        {
            detail::StmtUse use(st);
            for (size_t k = 0; k < cols.size(); ++k)
                detail::Bind(st, static_cast<int>(k) + 1, s.buffer[cols[k]]);
            sqlite3_bind_int64(st, static_cast<int>(cols.size()) + 1, s.rowid);
            const int rc = sqlite3_step(st);
            if (rc != SQLITE_DONE)
                s.conn->raise(rc, kSrc);
            changed = sqlite3_changes(s.conn->db);
        }
        ++s.info->dataVersion;
        if (changed == 0) {
            s.cancelEdit();
            s.current = false;
            RaiseDbError(kErrRecordDeleted, kSrc);
        }
        s.row = std::move(s.buffer);
        s.rowData = s.info->dataVersion;
        s.lastModified = s.rowid;
        s.hasLastModified = true;
        s.cancelEdit();
        return;
    }

    sqlite3_stmt* st = s.writeStatement(s.lastInsert, cols, true);
    {
        detail::StmtUse use(st);
        for (size_t k = 0; k < cols.size(); ++k)
            detail::Bind(st, static_cast<int>(k) + 1, s.buffer[cols[k]]);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE)
            s.conn->raise(rc, kSrc);
    }
    const int64_t id = sqlite3_last_insert_rowid(s.conn->db);
    ++s.info->dataVersion;
    // The new row is current, held as written until a use needs it as stored.
    s.row = std::move(s.buffer);
    if (s.info->autoIncField >= 0)
        s.row[s.info->autoIncField] = Value(static_cast<int32_t>(id));
    s.rowid = id;
    s.rowData = s.info->dataVersion;
    s.rowSchema = s.info->schemaVersion;
    s.current = s.anchor = true;
    s.bof = s.eof = false;
    s.rowUnread = true;
    s.cancelEdit();
    s.lastModified = id;
    s.hasLastModified = true;
}

void TableCursor::cancelUpdate()
{
    TableCursorState& s = Open(s_);
    if (s.mode == EditMode::None)
        RaiseDbError(kErrUpdateWithoutEdit, kSrc);
    s.cancelEdit();
}

TableCursor::EditMode TableCursor::editMode() const
{
    return Open(s_).mode;
}

void TableCursor::deleteRow()
{
    TableCursorState& s = Open(s_);
    s.cancelEdit();
    if (!s.current)
        RaiseDbError(kErrNoCurrentRecord, kSrc);
    if (s.conn->readOnly)
        RaiseDbError(kErrReadOnly, kSrc);
    if (s.rowUnread)
        s.refresh();
    sqlite3_stmt* st = s.conn->prepare("DELETE FROM " + detail::Quoted(s.info->name) + " WHERE rowid = ?", kSrc);
    int changed;
    {
        detail::StmtUse use(st);
        sqlite3_bind_int64(st, 1, s.rowid);
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE)
            s.conn->raise(rc, kSrc);
        changed = sqlite3_changes(s.conn->db);
    }
    ++s.info->dataVersion;
    s.current = false;  // the deleted row's key stays the position for moveNext
    if (changed == 0)
        RaiseDbError(kErrRecordDeleted, kSrc);
}

Recordset TableCursor::openRecordset(const std::string& sql, const std::vector<Value>& params, RecordsetType type) const
{
    return Recordset::open(s_ ? s_->conn : nullptr, sql, params, type);
}

}  // namespace vldb
