/*
 * Converts values between SQLite columns and CFieldValue. Reading starts from the value's storage
 * class and a wanted kind, usually ColumnKind of the declared column type, and narrows numbers to
 * that kind through FromNumber. Text is tried as a number and, in a date column, as a date
 * literal. BindFieldValue goes the other way, choosing one SQLite bind call per value kind, and
 * ColumnText cuts every text it reads at its first NUL.
 */
#include "store/SqliteValues.h"

#include "store/JetSql.h"
#include "store/TextRules.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

bool IsWhole(double value) { return std::isfinite(value) && std::trunc(value) == value; }

// A whole number in 32-bit signed range becomes a Long; a fraction, an out-of-range value, NaN or
// infinity stays a Double. For example, 3.0 gives Long 3, while 2.5 and 3000000000.0 give Doubles.
CFieldValue IntegerOrDouble(double value)
{
    // The range is checked before the cast because casting an out-of-range double to int32_t is
    // undefined behaviour.
    if (IsWhole(value) && value >= -2147483648.0 && value <= 2147483647.0)
        return CFieldValue::Long(static_cast<int32_t>(value));
    return CFieldValue::Double(value);
}

// A number stored in a column of `kind`.
CFieldValue FromNumber(double value, VariantKind kind)
{
    switch (kind) {
    case VT_I2:
        // A value that does not fit the narrow kind is not truncated: 40000 in a VT_I2 column
        // comes back as Long 40000, and 1.5 comes back as a Double.
        if (IsWhole(value) && value >= -32768.0 && value <= 32767.0)
            return CFieldValue::Short(static_cast<int16_t>(value));
        return IntegerOrDouble(value);
    case VT_UI1:
        if (IsWhole(value) && value >= 0.0 && value <= 255.0)
            return CFieldValue::Byte(static_cast<uint8_t>(value));
        return IntegerOrDouble(value);
    case VT_BOOL: return CFieldValue::Bool(value != 0.0);
    case VT_R4: return CFieldValue::Single(static_cast<float>(value));
    case VT_R8: return CFieldValue::Double(value);
    // Currency is held scaled by 10000 and rounded, so 12.34567 becomes 123456.7 and then 123457.
    case VT_CY: return CFieldValue::Currency(std::llround(value * 10000.0));
    case VT_DATE: return CFieldValue::Date(value);
    default: return IntegerOrDouble(value);
    }
}

std::string TextOfNumber(double value) { return CFieldValue::Double(value).ToText(); }

}  // namespace

VariantKind ColumnKind(sqlite3_stmt* statement, int column)
{
    const char* declared = sqlite3_column_decltype(statement, column);
    // An expression column has no declared type. VT_EMPTY then means no wanted kind, which
    // ReadColumnValue reads as keeping what SQLite stored.
    return declared ? KindForDeclaredType(declared) : VT_EMPTY;
}

CFieldValue ReadColumnValue(sqlite3_stmt* statement, int column, VariantKind kind)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return CFieldValue::Null();
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(statement, column);
        // An integer goes to text in its full 64-bit form, not through a double.
        if (kind == VT_BSTR)
            return CFieldValue::Text(std::to_string(value));
        return FromNumber(static_cast<double>(value), kind);
    }
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, column);
        if (kind == VT_BSTR)
            return CFieldValue::Text(TextOfNumber(value));
        // With no wanted kind a float stays a Double (3.0 stays 3.0), whereas an integer goes
        // through FromNumber's default case and may become a Long.
        return kind == VT_EMPTY ? CFieldValue::Double(value) : FromNumber(value, kind);
    }
    case SQLITE_TEXT: {
        std::string text = ColumnText(statement, column);
        // Text in a text or untyped column is kept as it is, with no attempt to read a number.
        if (kind == VT_BSTR || kind == VT_EMPTY)
            return CFieldValue::Text(std::move(text));
        double number = 0.0;
        // When the text reads as a number it takes the column's kind, so "12" in a VT_I2 column
        // gives Short 12.
        if (CFieldValue::Text(text).ToNumber(number))
            return FromNumber(number, kind);
        if (kind == VT_DATE) {
            // A date another program wrote as ISO text ("2007-01-31 10:30:00").
            std::string body = text;
            std::replace(body.begin(), body.end(), 'T', ' ');
            if (ParseJetDateLiteral(body, number))
                return CFieldValue::Date(number);
        }
        // Text that is neither a number nor a date stays text, even in a numeric column.
        return CFieldValue::Text(std::move(text));
    }
    default: {
        // sqlite3_column_blob gives a null pointer for a zero-length blob, and the "" keeps the
        // string constructor off that pointer.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        std::string data(bytes ? bytes : "",
                         static_cast<size_t>(sqlite3_column_bytes(statement, column)));
        if (kind == VT_BSTR)
            return CFieldValue::Text(std::string(TextBeforeNul(data)));
        return CFieldValue::Other(VT_UNKNOWN, std::move(data));
    }
    }
}

// An SQL NULL has no text pointer and reads as an empty string. The byte count is asked after the
// text call, so it counts the text form.
std::string ColumnText(sqlite3_stmt* statement, int column)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!bytes)
        return {};
    const auto size = static_cast<size_t>(sqlite3_column_bytes(statement, column));
    return std::string(TextBeforeNul({bytes, size}));
}

int BindFieldValue(sqlite3_stmt* statement, int index, const CFieldValue& value)
{
    switch (value.Kind()) {
    case VT_EMPTY:
    case VT_NULL: return sqlite3_bind_null(statement, index);
    case VT_I2:
    case VT_I4:
    case VT_BOOL:
    case VT_UI1:
        return sqlite3_bind_int64(statement, index, static_cast<sqlite3_int64>(value.ToDouble()));
    case VT_R4:
        return sqlite3_bind_double(statement, index,
                                   static_cast<double>(static_cast<float>(value.ToDouble())));
    case VT_R8:
    case VT_DATE:
    case VT_CY: return sqlite3_bind_double(statement, index, value.ToDouble());
    case VT_BSTR:
        return sqlite3_bind_text(statement, index, value.Bytes().data(),
                                 static_cast<int>(value.Bytes().size()), SQLITE_TRANSIENT);
    default:
        return sqlite3_bind_blob(statement, index, value.Bytes().data(),
                                 static_cast<int>(value.Bytes().size()), SQLITE_TRANSIENT);
    }
}
