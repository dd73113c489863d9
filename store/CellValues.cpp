/*
 * Converts between engine cells and CFieldValue. Reading takes the cell's storage class and the
 * variant kind that ColumnKind derives from the declared type, and coerces the cell to that kind
 * where it fits. Binding maps a value's kind back to an integer, real, text, blob or null
 * parameter.
 */
#include "store/CellValues.h"

#include "store/JetSql.h"
#include "store/TextRules.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Infinity and NaN count as not whole.
bool IsWhole(double value) { return std::isfinite(value) && std::trunc(value) == value; }

// 3.0 gives Long 3, 3.5 gives Double 3.5, and 3e9 gives Double because it exceeds the 32-bit
// range.
CFieldValue IntegerOrDouble(double value)
{
    if (IsWhole(value) && value >= -2147483648.0 && value <= 2147483647.0)
        return CFieldValue::Long(static_cast<int32_t>(value));
    return CFieldValue::Double(value);
}

// A number stored in a column of `kind`.
CFieldValue FromNumber(double value, VariantKind kind)
{
    // A number too large or fractional for a narrow kind widens rather than being cut. 300 in a
    // VT_UI1 column becomes Long 300.
    switch (kind) {
    case VT_I2:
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
    // Currency is stored scaled by 10000 and rounded: 1.2345 becomes 12345.
    case VT_CY: return CFieldValue::Currency(std::llround(value * 10000.0));
    case VT_DATE: return CFieldValue::Date(value);
    default: return IntegerOrDouble(value);
    }
}

std::string TextOfNumber(double value) { return CFieldValue::Double(value).ToText(); }

}  // namespace

// A column with no declared type, such as an expression, gives VT_EMPTY, which ReadColumnValue
// treats as "no kind to coerce to".
VariantKind ColumnKind(const DbCursor& statement, int column)
{
    const char* declared = statement.DeclaredType(column);
    return declared ? KindForDeclaredType(declared) : VT_EMPTY;
}

CFieldValue ReadColumnValue(const DbCursor& statement, int column, VariantKind kind)
{
    switch (statement.CellAt(column)) {
    case CellKind::Null: return CFieldValue::Null();
    case CellKind::Integer: {
        const int64_t value = statement.Integer(column);
        if (kind == VT_BSTR)
            return CFieldValue::Text(std::to_string(value));
        return FromNumber(static_cast<double>(value), kind);
    }
    case CellKind::Real: {
        const double value = statement.Real(column);
        if (kind == VT_BSTR)
            return CFieldValue::Text(TextOfNumber(value));
        // With no kind, a real stays Double. An integer cell with no kind instead goes through
        // FromNumber's default and may become Long.
        return kind == VT_EMPTY ? CFieldValue::Double(value) : FromNumber(value, kind);
    }
    case CellKind::Text: {
        std::string text = ColumnText(statement, column);
        if (kind == VT_BSTR || kind == VT_EMPTY)
            return CFieldValue::Text(std::move(text));
        double number = 0.0;
        // Numeric text takes the column's kind; "12" in a VT_I2 column becomes Short 12.
        if (CFieldValue::Text(text).ToNumber(number))
            return FromNumber(number, kind);
        if (kind == VT_DATE) {
            // A date another program wrote as ISO text ("2007-01-31 10:30:00").
            std::string body = text;
            // Turns the ISO form "2007-01-31T10:30:00" into "2007-01-31 10:30:00" before parsing.
            std::replace(body.begin(), body.end(), 'T', ' ');
            if (ParseJetDateLiteral(body, number))
                return CFieldValue::Date(number);
        }
        // Text that fits no number or date is kept as text rather than lost.
        return CFieldValue::Text(std::move(text));
    }
    case CellKind::Blob: {
        std::string data(statement.Blob(column));
        if (kind == VT_BSTR)
            return CFieldValue::Text(std::string(TextBeforeNul(data)));
        // A blob in a non-text column keeps its bytes under VT_UNKNOWN.
        return CFieldValue::Other(VT_UNKNOWN, std::move(data));
    }
    }
    return CFieldValue::Null();
}

std::string ColumnText(const DbCursor& statement, int column)
{
    return std::string(TextBeforeNul(statement.Text(column)));
}

bool BindFieldValue(DbCursor& statement, int index, const CFieldValue& value)
{
    switch (value.Kind()) {
    case VT_EMPTY:
    case VT_NULL: return statement.BindNull(index);
    case VT_I2:
    case VT_I4:
    case VT_BOOL:
    case VT_UI1: return statement.BindInteger(index, static_cast<int64_t>(value.ToDouble()));
    case VT_R4:
        // Rounding through float first stores the value as a single-precision column holds it.
        return statement.BindReal(index, static_cast<double>(static_cast<float>(value.ToDouble())));
    case VT_R8:
    case VT_DATE:
    case VT_CY: return statement.BindReal(index, value.ToDouble());
    case VT_BSTR: return statement.BindText(index, value.Bytes(), false);
    // Every other kind is bound as a blob of its bytes.
    default: return statement.BindBlob(index, value.Bytes());
    }
}
