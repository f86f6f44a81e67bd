#pragma once
// Field values of the album database engine: Null or a value of one of the engine's field
// types. Booleans follow the system's convention (16-bit, True = -1, False = 0) whenever they
// are read as numbers. Conversions follow the rules of the language the record modules were
// written for: a Null converted to a value is "Invalid use of Null" (94), a number that does
// not fit is "Overflow" (6), text that is no number is "Type mismatch" (13); doubles become
// whole numbers by rounding halves to the even neighbour.

#include <QDateTime>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vldb {

// The engine's field types, with the engine's type numbers.
enum class FieldType : int16_t {
    Boolean = 1,
    Integer = 3,  // 16-bit signed
    Long = 4,     // 32-bit signed
    Double = 7,
    Date = 8,
    Text = 10,    // with a size in characters
    Memo = 12,    // text without a size limit
};

// The date-time value of a Null date read through a Get member: 30 December 1899, 00:00.
QDateTime ZeroDate();

class Value {
public:
    enum class Kind { Null, Boolean, Integer, Long, Double, Text, Date };

    Value() = default;  // Null
    Value(bool b) : v_(b) {}
    Value(int16_t i) : v_(i) {}
    Value(int32_t l) : v_(l) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const QDateTime& d) : v_(d) {}

    static Value Null() { return Value(); }

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return v_.index() == 0; }

    // Each raises 94 for Null, 13 for text that does not convert, 6 when the value does not fit.
    bool toBool() const;         // numbers: not 0; text: "True"/"False"/"Yes"/"No" or a number
    int16_t toInt16() const;     // a Boolean gives -1 or 0
    int32_t toInt32() const;     // a Boolean gives -1 or 0
    double toDouble() const;
    std::string toString() const;  // a Boolean gives "True"/"False"; a date "yyyy-MM-dd HH:mm:ss"
    QDateTime toDateTime() const;  // text in the form above, or ISO 8601

    // The value converted to a field type, as the engine converts on a write; raises 3421
    // "Data type conversion error." or 3349 "Numeric field overflow." (Null stays Null).
    Value convertedTo(FieldType type) const;

    bool operator==(const Value& other) const { return v_ == other.v_; }

private:
    std::variant<std::monostate, bool, int16_t, int32_t, double, std::string, QDateTime> v_;
};

}  // namespace vldb
