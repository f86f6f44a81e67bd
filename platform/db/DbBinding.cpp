// SQL binding: values into statements and back, field definitions into column definitions
// and back, names quoted and compared as the engine compares them.

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/VLError.h"
#include "platform/db/DbInternal.h"

namespace vldb::detail {

namespace {

// SQL literal of a default value, already converted to its field's type.
std::string SqlLiteral(const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Boolean: return v.toBool() ? "1" : "0";
    case Value::Kind::Integer:
    case Value::Kind::Long: return std::to_string(v.toInt32());
    case Value::Kind::Double: {
        // SQL has no literal for an infinity or a NaN, so such a default is refused here.
        if (!std::isfinite(v.toDouble()))
            RaiseDbError(kErrInvalidArgument, kSrcTableDef);
        std::string s = v.toString();
        // SQLite reads a number with neither point nor exponent as an integer: "5" becomes "5.0"
        // to stay a real, while "1e20" is left alone.
        if (s.find_first_of(".eE") == std::string::npos)
            s += ".0";
        return s;
    }
    case Value::Kind::Text:
    case Value::Kind::Date: {
        std::string out = "'";
        for (char ch : v.toString()) {
            // A quote inside the text is doubled so that it doesn't end the literal: O'Hara
            // becomes 'O''Hara'. ParseDefault undoes this.
            if (ch == '\'')
                out += '\'';
            out += ch;
        }
        return out + "'";
    }
    }
    return "NULL";
}

}  // namespace

// Reads back what SqlLiteral wrote, from the default's SQL text as the engine reports it. A null
// pointer, an empty text and NULL in either case all mean that the field has no default.
Value ParseDefault(const char* literal, FieldType type)
{
    if (!literal)
        return {};
    std::string_view s(literal);
    if (s.empty() || EqualsNoCase(s, "NULL"))
        return {};
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (s.front() == '\'' && s.size() >= 2 && s.back() == '\'') {
        std::string text;
        for (size_t i = 1; i + 1 < s.size(); ++i) {
            text += s[i];
            // Skips the second quote of a doubled pair. In 'O''Hara' (9 bytes) the quote at 2 is
            // kept and the one at 3 skipped; the bound i + 2 keeps the closing quote from being
            // taken for half of a pair.
            if (s[i] == '\'' && i + 2 < s.size() && s[i + 1] == '\'')
                ++i;
        }
        try {
            return Value(text).convertedTo(type);
        } catch (const VLError&) {
            // A quoted text that doesn't convert to the field's type is kept as text, whereas an
            // unquoted one that doesn't convert (below) counts as no default.
            return Value(text);
        }
    }
    try {
        return Value(std::string(s)).convertedTo(type);
    } catch (const VLError&) {
        return {};
    }
}

std::string ColumnDefinition(const FieldDef& f)
{
    std::string sql = Quoted(f.name) + " " + DeclaredType(f);
    // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER, which DeclaredType
    // gives for a Long field. Required, default and collation are not written for such a field.
    if (f.autoIncrement)
        return sql + " PRIMARY KEY AUTOINCREMENT";
    if (f.required)
        sql += " NOT NULL";
    // ValueForField converts the default and checks its length first, so a default that doesn't
    // fit its own field raises here, before any SQL is run.
    if (!f.defaultValue.isNull())
        sql += " DEFAULT " + SqlLiteral(ValueForField(f, f.defaultValue, kSrcTableDef));
    // The collation is where case sensitivity is kept: Connection::reloadTable takes a text column
    // without NOCASE as case-sensitive.
    if ((f.type == FieldType::Text || f.type == FieldType::Memo) && !f.caseSensitive)
        sql += " COLLATE NOCASE";
    return sql;
}

// Names are joined unescaped, so SplitFields gives back the same list only if no name holds a
// semicolon.
std::string JoinFields(const std::vector<std::string>& fields)
{
    std::string out;
    for (const auto& f : fields)
        out += (out.empty() ? "" : ";") + f;
    return out;
}

std::vector<std::string> SplitFields(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // With <= a trailing separator still yields its empty last part: "a;" gives "a" and "". An
    // empty text gives one empty name, not an empty list.
    while (start <= text.size()) {
        const size_t end = text.find(';', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

namespace {
// Folds ASCII letters alone, as SQLite's NOCASE does: "É" and "é" stay different. The unsigned
// result makes UTF-8 bytes above 127 sort after ASCII.
unsigned char FoldAscii(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}
}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Compares folded bytes, and a shorter name goes before a longer one that it begins: "ab" is less
// than "ABC". Names that differ only in ASCII case are equivalent, so an ordered container holds
// them as one key.
bool NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return FoldAscii(a[i]) < FoldAscii(b[i]);
    return a.size() < b.size();
}

std::string Quoted(std::string_view name)
{
    std::string out = "\"";
    for (char ch : name) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

int TableInfo::fieldIndex(std::string_view fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (EqualsNoCase(fields[i].name, fieldName))
            return static_cast<int>(i);
    return -1;
}

// The pointer leads into indexes and is no longer valid once Connection::reloadTable clears that
// list.
const IndexDef* TableInfo::index(std::string_view indexName) const
{
    for (const auto& idx : indexes)
        if (EqualsNoCase(idx.name, indexName))
            return &idx;
    return nullptr;
}

void RequireConnection(const std::shared_ptr<Connection>& c, const char* source)
{
    if (!c || !c->isOpen())
        RaiseDbError(kErrObjectClosed, source);
}

// The declared type is how a field's type is remembered in the database, and ParseDeclaredType
// reads it back, so the two must change together.
std::string DeclaredType(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Boolean: return "BOOLEAN";
    case FieldType::Integer: return "SMALLINT";
    case FieldType::Long: return "INTEGER";
    case FieldType::Double: return "DOUBLE";
    case FieldType::Date: return "DATETIME";
    case FieldType::Text: return "VARCHAR(" + std::to_string(f.size > 0 ? f.size : kDefaultTextSize) + ")";
    case FieldType::Memo: return "TEXT";
    }
    return "TEXT";
}

void ParseDeclaredType(std::string_view declared, FieldDef& f)
{
    f.size = 0;
    if (EqualsNoCase(declared, "BOOLEAN"))
        f.type = FieldType::Boolean;
    else if (EqualsNoCase(declared, "SMALLINT"))
        f.type = FieldType::Integer;
    else if (EqualsNoCase(declared, "INTEGER"))
        f.type = FieldType::Long;
    else if (EqualsNoCase(declared, "DOUBLE"))
        f.type = FieldType::Double;
    else if (EqualsNoCase(declared, "DATETIME"))
        f.type = FieldType::Date;
    else if (declared.size() > 9 && EqualsNoCase(declared.substr(0, 8), "VARCHAR(")) {
        f.type = FieldType::Text;
        int32_t size = 0;
        // Parsing starts after the bracket and stops at the first non-digit: "VARCHAR(50)" gives
        // 50. A failed or overflowing parse leaves size at 0, which becomes the default size.
        std::from_chars(declared.data() + 8, declared.data() + declared.size(), size);
        f.size = size > 0 ? size : kDefaultTextSize;
    } else
        f.type = FieldType::Memo;
}

void Bind(sqlite3_stmt* s, int index, const Value& v)
{
    switch (v.kind()) {
    case Value::Kind::Null: sqlite3_bind_null(s, index); break;
    case Value::Kind::Boolean: sqlite3_bind_int(s, index, v.toBool() ? 1 : 0); break;
    case Value::Kind::Integer:
    case Value::Kind::Long: sqlite3_bind_int(s, index, v.toInt32()); break;
    case Value::Kind::Double: sqlite3_bind_double(s, index, v.toDouble()); break;
    case Value::Kind::Text:
    case Value::Kind::Date: {
        const std::string text = v.toString();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because text is gone before the
        // statement is stepped.
        sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

Value ColumnAsStored(sqlite3_stmt* s, int col)
{
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: {
        const sqlite3_int64 i = sqlite3_column_int64(s, col);
        // An integer beyond 32 bits becomes a double: 3000000000 doesn't fit int32_t. Doubles hold
        // integers exactly up to 2^53.
        if (i >= INT32_MIN && i <= INT32_MAX)
            return Value(static_cast<int32_t>(i));
        return Value(static_cast<double>(i));
    }
    case SQLITE_FLOAT: return Value(sqlite3_column_double(s, col));
    default: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        // The byte count is asked for after sqlite3_column_text, which may convert the value, and
        // it keeps zero bytes inside the text.
        return Value(std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(s, col))));
    }
    }
}

Value Column(sqlite3_stmt* s, int col, FieldType type)
{
    // The storage class is read before any value is fetched, since SQLite leaves it undefined
    // after a conversion.
    const int stored = sqlite3_column_type(s, col);
    if (stored == SQLITE_NULL)
        return {};
    switch (type) {
    case FieldType::Boolean:
        if (stored == SQLITE_INTEGER)
            return Value(sqlite3_column_int64(s, col) != 0);
        break;
    case FieldType::Integer:
        if (stored == SQLITE_INTEGER)
            return Value(static_cast<int16_t>(sqlite3_column_int(s, col)));
        break;
    case FieldType::Long:
        if (stored == SQLITE_INTEGER)
            return Value(static_cast<int32_t>(sqlite3_column_int64(s, col)));
        break;
    case FieldType::Double:
        if (stored == SQLITE_FLOAT || stored == SQLITE_INTEGER)
            return Value(sqlite3_column_double(s, col));
        break;
    case FieldType::Text:
    case FieldType::Memo:
        if (stored == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
            return Value(std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, col))));
        }
        break;
    case FieldType::Date: break;
    }
    // Stored otherwise than this layer writes it (a date is stored as text): convert as a write would.
    const Value raw = ColumnAsStored(s, col);
    try {
        return raw.convertedTo(type);
    } catch (const VLError&) {
        // A value that can't be converted comes back as stored, so a caller may get another kind
        // than type.
        return raw;
    }
}

Value ValueForField(const FieldDef& f, const Value& v, const char* source)
{
    Value converted;
    try {
        converted = v.convertedTo(f.type);
    } catch (const VLError& e) {
        // Raised again with the same number and description, but under the caller's source.
        RaiseError(e.number, e.description, source);
    }
    if (f.type == FieldType::Text && !converted.isNull()) {
        // The limit counts UTF-16 units, not bytes: with a limit of 100, sixty "é" take 120 bytes
        // but 60 units and fit. Memo fields have no limit.
        const int32_t limit = f.size > 0 ? f.size : kDefaultTextSize;
        const std::string text = converted.toString();
        // UTF-8 has at least one byte per UTF-16 unit, so a short text needs no counting.
        if (text.size() > static_cast<size_t>(limit) && QString::fromStdString(text).size() > limit)
            RaiseDbError(kErrFieldTooSmall, source);
    }
    return converted;
}

}  // namespace vldb::detail
