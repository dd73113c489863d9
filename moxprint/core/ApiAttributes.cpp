// Exported functions of the Attributes family: reading and changing the current attribute block
// and the named attribute sets. Values are stored at the width of their field.
#include "moxprint/core/ApiGuard.h"

#include <algorithm>
#include <cstring>

namespace {

// Hands the document's current attribute block to `edit` inside MoxCall. Every setter of this file
// that touches the block goes through it, and the lambdas capture their arguments by reference,
// which holds because `edit` runs within this call.
template <class Edit>
void Change(HMOXDOC doc, Edit edit)
{
    MoxCall(doc, [&](MoxDocument& d) { edit(d.attributes); });
}

// The result type comes from the getter, int or MoxColor, and Result{} is passed to MoxCall as its
// default result.
template <class Getter>
auto Read(HMOXDOC doc, Getter get)
{
    using Result = decltype(get(std::declval<const MoxAttributes&>()));
    return MoxCall(doc, Result{}, [&](MoxDocument& d) { return get(d.attributes); });
}

// Any nonzero value becomes 1, so the flag fields hold only 0 or 1: MoxSetBold(doc, 5) stores 1
// and MoxGetBold then returns 1.
uint8_t Flag(int on) { return on ? 1 : 0; }

}  // namespace

extern "C" {

// ---- Pen --------------------------------------------------------------------------------------

void MoxSetPen(HMOXDOC doc, int size, int style, MoxColor color)
{
    Change(doc, [&](MoxAttributes& a) {
        // Narrowed to the 16-bit field: a size of 70000 is stored as 4464 (70000 - 65536), and -1
        // as 65535.
        a.penSize = uint16_t(size);
        // Only the low 8 bits are kept: a style of 300 is stored as 44.
        a.penStyle = uint8_t(style);
        a.penColor = color;
    });
}

void MoxSetPenSize(HMOXDOC doc, int size)
{
    Change(doc, [&](MoxAttributes& a) { a.penSize = uint16_t(size); });
}
// An alias of MoxSetPenSize; the other short names below forward the same way.
void MoxPenSize(HMOXDOC doc, int size) { MoxSetPenSize(doc, size); }
// No pen is a pen of size zero.
void MoxNoPen(HMOXDOC doc) { MoxSetPenSize(doc, 0); }
int MoxGetPenSize(HMOXDOC doc)
{
    // Read back unsigned and widened, so a size set as -1 returns 65535.
    return Read(doc, [](const MoxAttributes& a) { return int(a.penSize); });
}

void MoxSetPenStyle(HMOXDOC doc, int style)
{
    Change(doc, [&](MoxAttributes& a) { a.penStyle = uint8_t(style); });
}
void MoxPenStyle(HMOXDOC doc, int style) { MoxSetPenStyle(doc, style); }
int MoxGetPenStyle(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.penStyle); });
}

void MoxSetPenColor(HMOXDOC doc, MoxColor color)
{
    Change(doc, [&](MoxAttributes& a) { a.penColor = color; });
}
void MoxPenColor(HMOXDOC doc, MoxColor color) { MoxSetPenColor(doc, color); }
MoxColor MoxGetPenColor(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return MoxColor(a.penColor); });
}

// ---- Font -------------------------------------------------------------------------------------

void MoxSetFontName(HMOXDOC doc, const char* face)
{
    // A null face is ignored and the current font name stays.
    if (!face)
        return;
    Change(doc, [&](MoxAttributes& a) { a.fontName = FontName::Intern(face); });
}

void MoxSetFontSize(HMOXDOC doc, int size)
{
    Change(doc, [&](MoxAttributes& a) { a.fontSize = uint16_t(size); });
}

void MoxSetFont(HMOXDOC doc, const char* face, int size)
{
    // The name and the size are set separately: a null face still lets the size change, and a size
    // of 0 keeps the current size, so MoxSetFont(doc, "Arial", 0) changes only the name.
    MoxSetFontName(doc, face);
    if (size != 0)
        MoxSetFontSize(doc, size);
}
void MoxSelectFont(HMOXDOC doc, const char* face, int size) { MoxSetFont(doc, face, size); }

// Returns the full length of the name whatever the buffer holds, and copies at most size - 1
// characters with a terminating zero. For "Arial" with size 4 the buffer gets "Ari" and the result
// is 5, so a result not less than `size` means the name was cut. A null buffer or a size of 0 or
// less only asks for the length.
int MoxGetFontName(HMOXDOC doc, char* buffer, int size)
{
    // 0 is the length returned when MoxCall does not run the body.
    return MoxCall(doc, 0, [&](MoxDocument& d) {
        const std::string& name = d.attributes.fontName.Text();
        if (buffer && size > 0) {
            const size_t copied = std::min(name.size(), size_t(size) - 1);
            std::memcpy(buffer, name.data(), copied);
            buffer[copied] = '\0';
        }
        return int(name.size());
    });
}

int MoxGetFontSize(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.fontSize); });
}

void MoxSetCharset(HMOXDOC doc, int charset)
{
    Change(doc, [&](MoxAttributes& a) { a.charset = uint8_t(charset); });
}
int MoxGetCharset(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.charset); });
}

// Sets the alignment, narrowed to 8 bits, and the four style flags, each stored as 0 or 1, in one
// change.
void MoxSetFontAttr(HMOXDOC doc, int alignment, int bold, int underlined, int italic, int strikeOut)
{
    Change(doc, [&](MoxAttributes& a) {
        a.alignment = uint8_t(alignment);
        a.bold = Flag(bold);
        a.underlined = Flag(underlined);
        a.italic = Flag(italic);
        a.strikeOut = Flag(strikeOut);
    });
}

void MoxSetTextAlignment(HMOXDOC doc, int alignment)
{
    Change(doc, [&](MoxAttributes& a) { a.alignment = uint8_t(alignment); });
}
void MoxSetAlign(HMOXDOC doc, int alignment) { MoxSetTextAlignment(doc, alignment); }
int MoxGetTextAlignment(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.alignment); });
}

void MoxSetBold(HMOXDOC doc, int on)
{
    Change(doc, [&](MoxAttributes& a) { a.bold = Flag(on); });
}
int MoxGetBold(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.bold); });
}

void MoxSetUnderlined(HMOXDOC doc, int on)
{
    Change(doc, [&](MoxAttributes& a) { a.underlined = Flag(on); });
}
void MoxSetUnderline(HMOXDOC doc, int on) { MoxSetUnderlined(doc, on); }
int MoxGetUnderlined(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.underlined); });
}
int MoxGetUnderline(HMOXDOC doc) { return MoxGetUnderlined(doc); }

void MoxSetItalic(HMOXDOC doc, int on)
{
    Change(doc, [&](MoxAttributes& a) { a.italic = Flag(on); });
}
int MoxGetItalic(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.italic); });
}

void MoxSetStrikeOut(HMOXDOC doc, int on)
{
    Change(doc, [&](MoxAttributes& a) { a.strikeOut = Flag(on); });
}
int MoxGetStrikeOut(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.strikeOut); });
}

void MoxSetTextColor(HMOXDOC doc, MoxColor color)
{
    Change(doc, [&](MoxAttributes& a) { a.textColor = color; });
}
MoxColor MoxGetTextColor(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return MoxColor(a.textColor); });
}

// A 16-bit field: a rotation of -90 is stored and read back as 65446.
void MoxSetRotation(HMOXDOC doc, int rotation)
{
    Change(doc, [&](MoxAttributes& a) { a.rotation = uint16_t(rotation); });
}
int MoxGetRotation(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.rotation); });
}

// ---- Background -------------------------------------------------------------------------------

void MoxSetBkgColor(HMOXDOC doc, MoxColor color)
{
    Change(doc, [&](MoxAttributes& a) { a.backgroundColor = color; });
}
MoxColor MoxGetBkgColor(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return MoxColor(a.backgroundColor); });
}

void MoxSetBkgMode(HMOXDOC doc, int mode)
{
    Change(doc, [&](MoxAttributes& a) { a.backgroundMode = uint8_t(mode); });
}
void MoxSetTransparentMode(HMOXDOC doc, int mode) { MoxSetBkgMode(doc, mode); }
int MoxGetBkgMode(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.backgroundMode); });
}
int MoxGetTransparentMode(HMOXDOC doc) { return MoxGetBkgMode(doc); }

void MoxSetHatchStyle(HMOXDOC doc, int style)
{
    Change(doc, [&](MoxAttributes& a) { a.hatchStyle = uint8_t(style); });
}
int MoxGetHatchStyle(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.hatchStyle); });
}

void MoxSetHatchColor(HMOXDOC doc, MoxColor color)
{
    Change(doc, [&](MoxAttributes& a) { a.hatchColor = color; });
}
MoxColor MoxGetHatchColor(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return MoxColor(a.hatchColor); });
}

void MoxSetBkgGradientStartColor(HMOXDOC doc, MoxColor color)
{
    Change(doc, [&](MoxAttributes& a) { a.gradientStartColor = color; });
}
MoxColor MoxGetBkgGradientStartColor(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return MoxColor(a.gradientStartColor); });
}

void MoxSetBkgGradientEndColor(HMOXDOC doc, MoxColor color)
{
    Change(doc, [&](MoxAttributes& a) { a.gradientEndColor = color; });
}
MoxColor MoxGetBkgGradientEndColor(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return MoxColor(a.gradientEndColor); });
}

void MoxSetBkgGradientRotation(HMOXDOC doc, int rotation)
{
    Change(doc, [&](MoxAttributes& a) { a.gradientRotation = uint16_t(rotation); });
}
int MoxGetBkgGradientRotation(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.gradientRotation); });
}

// Unlike the attribute block, the gradient print mode and its solid color live in the document
// options, so MoxStoreSet and MoxUseSet neither save nor restore them.
void MoxSetBkgGradientPrint(HMOXDOC doc, int mode)
{
    MoxCall(doc, [&](MoxDocument& d) { d.options.gradientPrintMode = uint8_t(mode); });
}

void MoxSetBkgGradientPrintSolidColor(HMOXDOC doc, MoxColor color)
{
    MoxCall(doc, [&](MoxDocument& d) { d.options.gradientPrintSolidColor = color; });
}

// ---- Page breaking ----------------------------------------------------------------------------

void MoxSetAutoBreak(HMOXDOC doc, int mode)
{
    // A mode outside On..Full is ignored and the block keeps its previous break mode.
    if (mode < int(AutoBreakMode::On) || mode > int(AutoBreakMode::Full))
        return;  // no such mode
    Change(doc, [&](MoxAttributes& a) { a.autoBreak = AutoBreakMode(mode); });
}
int MoxGetAutoBreak(HMOXDOC doc)
{
    return Read(doc, [](const MoxAttributes& a) { return int(a.autoBreak); });
}

// ---- Attribute sets ---------------------------------------------------------------------------

void MoxRemoveSet(HMOXDOC doc, int32_t key)
{
    // Removes every set with this key; an unknown key changes nothing.
    MoxCall(doc, [&](MoxDocument& d) {
        d.attributeSets.remove_if([&](const auto& set) { return set.first == key; });
    });
}

void MoxStoreSet(HMOXDOC doc, int32_t key)
{
    MoxCall(doc, [&](MoxDocument& d) {
        // Any earlier set of this key is removed first, so each key has at most one entry. The
        // current block is stored as it stands at this call.
        d.attributeSets.remove_if([&](const auto& set) { return set.first == key; });
        d.attributeSets.emplace_front(key, d.attributes);
    });
}

void MoxUseSet(HMOXDOC doc, int32_t key)
{
    MoxCall(doc, [&](MoxDocument& d) {
        // The first set with the key replaces the whole current block; an unknown key leaves the
        // block unchanged.
        for (const auto& set : d.attributeSets) {
            if (set.first == key) {
                d.attributes = set.second;
                return;
            }
        }
    });
}

}  // extern "C"
