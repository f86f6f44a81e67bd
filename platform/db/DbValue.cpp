#include "platform/db/DbValue.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/Rounding.h"
#include "platform/VLError.h"
#include "platform/db/DbErrors.h"
#include "platform/db/DbInternal.h"

namespace vldb {

using detail::EqualsNoCase;

namespace {

const char* const kSource = "VLDB.Value";

[[noreturn]] void Raise(int32_t number)
{
    RaiseDbError(number, kSource);
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A number written as text, the whole text; 13 otherwise.
double ParseNumber(std::string_view text)
{
    std::string_view s = Trimmed(text);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    double d = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        Raise(kErrTypeMismatch);
    return d;
}

const char* const kDateFormat = "yyyy-MM-dd HH:mm:ss";
const char* const kDateFormatMs = "yyyy-MM-dd HH:mm:ss.zzz";

}  // namespace

QDateTime ZeroDate()
{
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0, 0));
}

bool Value::toBool() const
{
    switch (kind()) {
    case Kind::Null: Raise(kErrInvalidUseOfNull);
    case Kind::Boolean: return std::get<bool>(v_);
    case Kind::Integer: return std::get<int16_t>(v_) != 0;
    case Kind::Long: return std::get<int32_t>(v_) != 0;
    case Kind::Double: return std::get<double>(v_) != 0.0;
    case Kind::Text: {
        const std::string_view s = Trimmed(std::get<std::string>(v_));
        if (EqualsNoCase(s, "True") || EqualsNoCase(s, "Yes"))
            return true;
        if (EqualsNoCase(s, "False") || EqualsNoCase(s, "No"))
            return false;
        return ParseNumber(s) != 0.0;
    }
    case Kind::Date: break;
    }
    Raise(kErrTypeMismatch);
}

int16_t Value::toInt16() const
{
    return static_cast<int16_t>(RoundInRange(toDouble(), std::numeric_limits<int16_t>::min(),
                                             std::numeric_limits<int16_t>::max(), kSource));
}

int32_t Value::toInt32() const
{
    if (kind() == Kind::Long)
        return std::get<int32_t>(v_);
    return RoundToInt32(toDouble(), kSource);
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Null: Raise(kErrInvalidUseOfNull);
    case Kind::Boolean: return std::get<bool>(v_) ? -1.0 : 0.0;
    case Kind::Integer: return std::get<int16_t>(v_);
    case Kind::Long: return std::get<int32_t>(v_);
    case Kind::Double: return std::get<double>(v_);
    case Kind::Text: return ParseNumber(std::get<std::string>(v_));
    case Kind::Date: break;
    }
    Raise(kErrTypeMismatch);
}

std::string Value::toString() const
{
    switch (kind()) {
    case Kind::Null: Raise(kErrInvalidUseOfNull);
    case Kind::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case Kind::Integer: return std::to_string(std::get<int16_t>(v_));
    case Kind::Long: return std::to_string(std::get<int32_t>(v_));
    case Kind::Double: {
        char buf[64];
        const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::get<double>(v_));
        return std::string(buf, ec == std::errc() ? end : buf);
    }
    case Kind::Text: return std::get<std::string>(v_);
    case Kind::Date: {
        const QDateTime& d = std::get<QDateTime>(v_);
        return d.toString(d.time().msec() != 0 ? kDateFormatMs : kDateFormat).toStdString();
    }
    }
    Raise(kErrTypeMismatch);
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::Null: Raise(kErrInvalidUseOfNull);
    case Kind::Date: return std::get<QDateTime>(v_);
    case Kind::Text: {
        const QString s = QString::fromStdString(std::string(Trimmed(std::get<std::string>(v_))));
        for (const char* format : {kDateFormat, kDateFormatMs}) {
            const QDateTime d = QDateTime::fromString(s, format);
            if (d.isValid())
                return d;
        }
        const QDateTime iso = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (iso.isValid())
            return iso;
        break;
    }
    default: break;
    }
    Raise(kErrTypeMismatch);
}

Value Value::convertedTo(FieldType type) const
{
    if (isNull())
        return {};
    try {
        switch (type) {
        case FieldType::Boolean: return Value(toBool());
        case FieldType::Integer: return Value(toInt16());
        case FieldType::Long: return Value(toInt32());
        case FieldType::Double: return Value(toDouble());
        case FieldType::Date: return Value(toDateTime());
        case FieldType::Text:
        case FieldType::Memo: return kind() == Kind::Text ? *this : Value(toString());
        }
    } catch (const VLError& e) {
        RaiseDbError(e.number == kErrOverflow ? kErrNumericOverflow : kErrConversion, "VLDB.Field");
    }
    RaiseDbError(kErrConversion, "VLDB.Field");
}

}  // namespace vldb
