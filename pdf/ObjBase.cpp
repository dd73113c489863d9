// Writing the PDF values. Numbers go through std::to_chars, so the text never depends on the
// process locale (the program runs with the user's locale, which may use a decimal comma).
#include "pdf/ObjBase.h"

#include "pdf/TextEncoding.h"

#include <charconv>
#include <cmath>

namespace DOC_PDF {

void AppendInteger(_buffer& out, long long value)
{
    // A long long has at most 19 digits plus a sign, so 24 bytes are always enough and to_chars
    // cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

void AppendReal(_buffer& out, double value)
{
    if (!std::isfinite(value))
        value = 0;  // PDF has no infinities; a broken value must not break the file
    // The largest finite double has 309 digits before the point; with the sign, the point and six
    // decimals it fits in 400 bytes. For example, 0.5 writes "0.500000".
    char digits[400];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    out.append(digits, result.ptr);
}

// ---- OBJ_NAME --------------------------------------------------------------------------------

namespace {

bool IsRegularNameByte(unsigned char byte)
{
    // Space, control bytes and every byte from 0x80 up fall outside '!'..'~'; the delimiters and
    // '#' below are escaped as well, so a reader cannot take them as the end of the name.
    if (byte < '!' || byte > '~')
        return false;
    switch (byte) {
    case '#':
    case '%':
    case '(':
    case ')':
    case '/':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}': return false;
    default: return true;
    }
}

}  // namespace

void OBJ_NAME::Write(_buffer& out) const
{
    static const char hex[] = "0123456789ABCDEF";
    out += '/';
    for (const char c : name_) {
        // The unsigned cast keeps bytes above 0x7F from sign-extending before the shift. For
        // example, a space (0x20) becomes "#20" and the UTF-8 lead byte 0xC3 becomes "#C3".
        const auto byte = static_cast<unsigned char>(c);
        if (IsRegularNameByte(byte)) {
            out += c;
        } else {
            out += '#';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
}

// ---- OBJ_STRING, OBJ_NUMERIC, OBJ_BOOLEAN, OBJ_POINTER, OBJ_STREAM --------------------------

OBJ_STRING OBJ_STRING::FromText(const std::string& utf8)
{
    // PDFDocEncoding is tried first, so text that fits keeps one byte per character; only other
    // text pays for the two-byte form.
    return OBJ_STRING(FitsPdfDocEncoding(utf8) ? ToPdfDocEncoding(utf8) : ToUtf16Text(utf8));
}

void OBJ_STRING::Write(_buffer& out) const { AppendEscapedString(out, bytes_); }

long long OBJ_NUMERIC::Integer() const
{
    if (!isReal_)
        return integer_;
    if (!std::isfinite(real_))
        return 0;
    // Truncation toward zero, held inside the range of the type.
    const double truncated = std::trunc(static_cast<double>(real_));
    // The limit is below the largest long long (about 9.22e18), so casting the clamped value stays
    // defined. For example, 1e20 gives 9.2e18 and -3.7 gives -3.
    constexpr double limit = 9.2e18;
    if (truncated > limit)
        return static_cast<long long>(limit);
    if (truncated < -limit)
        return static_cast<long long>(-limit);
    return static_cast<long long>(truncated);
}

void OBJ_NUMERIC::Write(_buffer& out) const
{
    if (isReal_)
        AppendReal(out, real_);
    else
        AppendInteger(out, integer_);
}

void OBJ_BOOLEAN::Write(_buffer& out) const { out += value_ ? "true" : "false"; }

void OBJ_POINTER::Write(_buffer& out) const
{
    // The generation number is always written as 0.
    AppendInteger(out, number_);
    out += " 0 R";
}

void OBJ_STREAM::Write(_buffer& out) const
{
    // The stream bytes are appended unchanged between the keywords.
    out += "\r\nstream\r\n";
    out += bytes_;
    out += "\r\nendstream";
}

// ---- OBJ_PDF ---------------------------------------------------------------------------------

OBJ_PDF::OBJ_PDF(Type type, std::unique_ptr<OBJ_BASE> value) : type_(type), value_(std::move(value))
{}

OBJ_PDF::OBJ_PDF(OBJ_BOOLEAN value) : OBJ_PDF(tpBoolean, std::make_unique<OBJ_BOOLEAN>(value)) {}
OBJ_PDF::OBJ_PDF(OBJ_NUMERIC value) : OBJ_PDF(tpNumeric, std::make_unique<OBJ_NUMERIC>(value)) {}
OBJ_PDF::OBJ_PDF(OBJ_STRING value)
    : OBJ_PDF(tpString, std::make_unique<OBJ_STRING>(std::move(value)))
{}
OBJ_PDF::OBJ_PDF(OBJ_NAME value) : OBJ_PDF(tpName, std::make_unique<OBJ_NAME>(std::move(value))) {}
OBJ_PDF::OBJ_PDF(OBJ_ARRAY value) : OBJ_PDF(tpArray, std::make_unique<OBJ_ARRAY>(std::move(value)))
{}
OBJ_PDF::OBJ_PDF(OBJ_POINTER value) : OBJ_PDF(tpPointer, std::make_unique<OBJ_POINTER>(value)) {}
OBJ_PDF::OBJ_PDF(OBJ_INDIRECT value)
    : OBJ_PDF(tpDictionary, std::make_unique<OBJ_INDIRECT>(std::move(value)))
{}

OBJ_PDF::OBJ_PDF(OBJ_PDF&& other) noexcept : type_(other.type_), value_(std::move(other.value_))
{
    // The moved-from value is left as tpEmpty with a null pointer, so it writes nothing and every
    // As accessor returns null for it.
    other.type_ = tpEmpty;
}

OBJ_PDF& OBJ_PDF::operator=(OBJ_PDF&& other) noexcept
{
    // Without this check, a self-move would end by marking the value tpEmpty while it still holds
    // its object.
    if (this != &other) {
        type_ = other.type_;
        value_ = std::move(other.value_);
        other.type_ = tpEmpty;
    }
    return *this;
}

OBJ_PDF::~OBJ_PDF() = default;

const OBJ_NAME* OBJ_PDF::AsName() const
{
    // The static_cast relies on type_ matching the kind of value_, a pairing that only the private
    // constructor makes (for example, tpName always holds an OBJ_NAME).
    return type_ == tpName ? static_cast<const OBJ_NAME*>(value_.get()) : nullptr;
}

const OBJ_NUMERIC* OBJ_PDF::AsNumeric() const
{
    return type_ == tpNumeric ? static_cast<const OBJ_NUMERIC*>(value_.get()) : nullptr;
}

OBJ_ARRAY* OBJ_PDF::AsArray()
{
    return type_ == tpArray ? static_cast<OBJ_ARRAY*>(value_.get()) : nullptr;
}

const OBJ_ARRAY* OBJ_PDF::AsArray() const
{
    return type_ == tpArray ? static_cast<const OBJ_ARRAY*>(value_.get()) : nullptr;
}

OBJ_INDIRECT* OBJ_PDF::AsDictionary()
{
    return type_ == tpDictionary ? static_cast<OBJ_INDIRECT*>(value_.get()) : nullptr;
}

const OBJ_INDIRECT* OBJ_PDF::AsDictionary() const
{
    return type_ == tpDictionary ? static_cast<const OBJ_INDIRECT*>(value_.get()) : nullptr;
}

void OBJ_PDF::Write(_buffer& out) const
{
    if (value_)
        value_->Write(out);
}

// ---- OBJ_ARRAY -------------------------------------------------------------------------------

OBJ_ARRAY::OBJ_ARRAY(std::initializer_list<int> integers)
{
    items_.reserve(integers.size());
    for (const int value : integers)
        items_.emplace_back(OBJ_NUMERIC(value));
}

bool OBJ_ARRAY::ContainsName(const std::string& name) const
{
    for (const OBJ_PDF& item : items_) {
        // Only items that hold a name are compared, so a string with the same bytes does not
        // match.
        if (const OBJ_NAME* itemName = item.AsName(); itemName && itemName->Name() == name)
            return true;
    }
    return false;
}

void OBJ_ARRAY::Write(_buffer& out) const
{
    // For example, {0, 0, 612, 792} writes "[ 0 0 612 792 ]", and an empty array writes "[ ]".
    out += "[ ";
    for (const OBJ_PDF& item : items_) {
        item.Write(out);
        out += ' ';
    }
    out += ']';
}

// ---- OBJ_INDIRECT ----------------------------------------------------------------------------

void OBJ_INDIRECT::Set(const std::string& key, OBJ_PDF value)
{
    // An existing key gets the new value, and the value it held before is freed.
    entries_.insert_or_assign(key, std::move(value));
}

OBJ_PDF* OBJ_INDIRECT::Find(const std::string& key)
{
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

const OBJ_PDF* OBJ_INDIRECT::Find(const std::string& key) const
{
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

void OBJ_INDIRECT::Write(_buffer& out) const
{
    out += "<<\r\n";
    for (const auto& [key, value] : entries_) {
        // Keys are escaped like any other name; the map's order puts them in ascending byte order.
        OBJ_NAME(key).Write(out);
        out += ' ';
        value.Write(out);
        out += "\r\n";
    }
    out += ">>";
}

}  // namespace DOC_PDF
