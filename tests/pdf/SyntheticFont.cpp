// Writing the tables of a synthetic TrueType font: glyf and loca from the glyph descriptions,
// hmtx, a character map, head, hhea, maxp (version 1.0), name and post.
#include "tests/pdf/SyntheticFont.h"

#include <algorithm>
#include <map>

namespace {

// TrueType fields are big-endian, so the high byte goes first: 0x1234 appends 0x12, then 0x34.
void U16(std::string& out, uint16_t value)
{
    out += static_cast<char>(value >> 8);
    out += static_cast<char>(value & 0xFF);
}

void U32(std::string& out, uint32_t value)
{
    U16(out, static_cast<uint16_t>(value >> 16));
    U16(out, static_cast<uint16_t>(value & 0xFFFF));
}

// Appends zeros up to the next multiple of 4. The outer % 4 turns 4 into 0, so size 10 gets 2
// bytes and size 12 gets none.
void Pad(std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); }

// Encodes one glyf entry. When parts exist, the glyph is a composite and its points are ignored.
// With neither parts nor points, the result is empty. Otherwise it is a simple glyph with one
// contour.
std::string GlyphBytes(const SyntheticGlyph& glyph)
{
    std::string out;
    if (!glyph.parts.empty()) {
        U16(out, 0xFFFF);  // numberOfContours -1: composite
        // Eight zero bytes fill the composite's bounding box (xMin, yMin, xMax, yMax).
        out.append(8, '\0');
        for (size_t i = 0; i < glyph.parts.size(); ++i) {
            const SyntheticGlyph::Part& part = glyph.parts[i];
            uint16_t flags = 0x0001 | 0x0002;  // 16-bit arguments, x and y offsets
            // Flag 0x0020 marks that more components follow. Every record but the last carries it,
            // so a reader stops after the final part.
            if (i + 1 < glyph.parts.size())
                flags |= 0x0020;
            // Flag 0x0008 adds one 2.14 scale after the offsets, which makes that record 10 bytes
            // instead of 8.
            if (part.scaled)
                flags |= 0x0008;
            U16(out, flags);
            U16(out, part.glyph);
            // The offsets are written as 16-bit words, as flag 0x0001 announces. Negative offsets
            // keep their two's-complement bits through the cast.
            U16(out, static_cast<uint16_t>(part.dx));
            U16(out, static_cast<uint16_t>(part.dy));
            if (part.scaled)
                U16(out, 0x4000);  // 1.0 in 2.14
        }
        return out;
    }
    // A glyph with no outline writes zero bytes, so its loca entry and the next one are equal.
    if (glyph.points.empty())
        return out;
    int16_t xMin = glyph.points[0].first, xMax = xMin, yMin = glyph.points[0].second, yMax = yMin;
    for (const auto& [x, y] : glyph.points) {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    // numberOfContours 1, followed by the box just computed.
    U16(out, 1);
    for (const int16_t value : {xMin, yMin, xMax, yMax})
        U16(out, static_cast<uint16_t>(value));
    // The index of the contour's last point, e.g. 3 for four points.
    U16(out, static_cast<uint16_t>(glyph.points.size() - 1));  // end point of the contour
    U16(out, 0);                                               // no instructions
    // With only the on-curve bit set, neither the short-vector nor the same bits apply, so every x
    // and y delta takes two bytes.
    out.append(glyph.points.size(), '\x01');                   // on curve, 16-bit deltas
    // Coordinates are stored as differences from the previous point, starting from 0, and all x
    // deltas come before all y deltas. Points (10,10) and (10,110) give x deltas 10, 0 and y
    // deltas 10, 100.
    int16_t last = 0;
    for (const auto& point : glyph.points) {
        U16(out, static_cast<uint16_t>(point.first - last));
        last = point.first;
    }
    last = 0;
    for (const auto& point : glyph.points) {
        U16(out, static_cast<uint16_t>(point.second - last));
        last = point.second;
    }
    return out;
}

std::string CharacterMap(const SyntheticFont& font)
{
    std::string subtable;
    // Platform 1 uses encoding 0. Any other platform uses 1 for format 4 and 10 for format 12, the
    // Windows pairs for the basic plane and for full Unicode.
    uint16_t encoding = font.cmapPlatform == 1 ? 0 : 1;
    if (font.cmapFormat == 12) {
        encoding = font.cmapPlatform == 1 ? 0 : 10;
        U16(subtable, 12);
        U16(subtable, 0);
        // The length is a 16-byte header plus 12 bytes per group. Each character forms its own
        // group with equal start and end, so 4 characters give 64.
        U32(subtable, static_cast<uint32_t>(16 + 12 * font.characters.size()));
        U32(subtable, 0);
        U32(subtable, static_cast<uint32_t>(font.characters.size()));
        for (const auto& [character, glyph] : font.characters) {
            U32(subtable, character);
            U32(subtable, character);
            U32(subtable, glyph);
        }
    } else {
        std::vector<std::pair<char32_t, uint16_t>> segments;
        for (const auto& entry : font.characters) {
            // Format 4 holds only 16-bit codes, so characters beyond the basic plane are left out
            // here and their lookup finds no segment.
            if (entry.first <= 0xFFFF)
                segments.push_back(entry);
        }
        // Format 4 must end with a segment at 0xFFFF. Its delta of 1 maps 0xFFFF to glyph 0,
        // because the sum wraps modulo 65536.
        segments.emplace_back(0xFFFF, 0);
        const auto count = static_cast<uint16_t>(segments.size());
        std::string ends, starts, deltas, ranges, glyphArray;
        for (size_t i = 0; i < segments.size(); ++i) {
            const auto [character, glyph] = segments[i];
            U16(ends, static_cast<uint16_t>(character));
            U16(starts, static_cast<uint16_t>(character));
            const bool last = i + 1 == segments.size();
            // The glyph-array path sets idDelta to 0 and points idRangeOffset into the glyph array
            // that follows the idRangeOffset array. From entry i, the rest of that array takes
            // 2*(count - i) bytes, then come the earlier glyph entries: count 4 and i 1 give 6 + 2
            // = 8.
            if (font.cmapUsesGlyphArray && !last) {
                U16(deltas, 0);
                // From this entry of idRangeOffset to this segment's entry of the glyph array.
                U16(ranges, static_cast<uint16_t>(2 * (count - i) + glyphArray.size()));
                U16(glyphArray, glyph);
            } else {
                // Otherwise idDelta is glyph minus character modulo 65536, e.g. 0x41 to glyph 1
                // gives 0xFFC0.
                U16(deltas, static_cast<uint16_t>(last ? 1 : glyph - character));
                U16(ranges, 0);
            }
        }
        U16(subtable, 4);
        // The length is a 14-byte header plus the 2-byte reservedPad (16), then four arrays of
        // 2*count bytes each (8*count), then the glyph array.
        U16(subtable, static_cast<uint16_t>(16 + 8 * count + glyphArray.size()));
        U16(subtable, 0);
        // segCountX2, which counts the closing segment.
        U16(subtable, static_cast<uint16_t>(2 * count));
        U16(subtable, 0);  // searchRange and the rest are not read
        U16(subtable, 0);
        U16(subtable, 0);
        subtable += ends;
        // reservedPad, which sits between the endCode and startCode arrays.
        U16(subtable, 0);
        subtable += starts + deltas + ranges + glyphArray;
    }
    std::string cmap;
    // The cmap header is version 0 with one encoding record. That record's subtable starts at 12:
    // the 4-byte header plus the 8-byte record.
    U16(cmap, 0);
    U16(cmap, 1);
    U16(cmap, font.cmapPlatform);
    U16(cmap, encoding);
    U32(cmap, 12);
    return cmap + subtable;
}

// Builds a name table with one record: name ID 6 for platform 3, encoding 1, language 0x409. Its
// string is in UTF-16BE, with each byte widened to one 16-bit unit, which is the UTF-16BE form of
// ASCII.
std::string NameTable(const std::string& postScriptName)
{
    std::string text;
    for (const char c : postScriptName)
        U16(text, static_cast<unsigned char>(c));
    std::string name;
    U16(name, 0);
    U16(name, 1);
    // stringOffset: the 6-byte header plus one 12-byte record.
    U16(name, 6 + 12);
    for (const uint16_t value : {3, 1, 0x409, 6})
        U16(name, static_cast<uint16_t>(value));
    U16(name, static_cast<uint16_t>(text.size()));
    U16(name, 0);
    return name + text;
}

// std::map iterates its tags in sorted order, which is the ascending order a TrueType table
// directory needs.
std::string WriteTables(const std::map<std::string, std::string>& tables)
{
    std::string file;
    U32(file, 0x00010000);
    U16(file, static_cast<uint16_t>(tables.size()));
    U16(file, 0);
    U16(file, 0);
    U16(file, 0);
    // Table data starts after the 12-byte offset table and one 16-byte record per table, so nine
    // tables start at 156. Each offset then advances by the length rounded up to 4, matching the
    // Pad below, while the recorded length stays unpadded.
    size_t offset = 12 + 16 * tables.size();
    for (const auto& [tag, bytes] : tables) {
        file += tag;
        U32(file, 0);  // checksums are not read
        U32(file, static_cast<uint32_t>(offset));
        U32(file, static_cast<uint32_t>(bytes.size()));
        offset += (bytes.size() + 3) / 4 * 4;
    }
    for (const auto& entry : tables) {
        file += entry.second;
        Pad(file);
    }
    return file;
}

}  // namespace

// The corners are listed clockwise from (x, x). For x 10 and size 100 they are (10,10), (10,110),
// (110,110), (110,10). The left side bearing equals x, which is the outline's xMin.
SyntheticGlyph SquareGlyph(int16_t x, int16_t size, uint16_t advance)
{
    SyntheticGlyph glyph;
    const auto far = static_cast<int16_t>(x + size);
    glyph.points = {{x, x}, {x, far}, {far, far}, {far, x}};
    glyph.advance = advance;
    glyph.leftSideBearing = x;
    return glyph;
}

// loca gets one entry before each glyph's bytes and one closing entry, so glyph i spans entries i
// and i+1. Short offsets store half the byte offset; Pad keeps every glyph start a multiple of 4,
// so the halving is exact.
std::string BuildFont(const SyntheticFont& font)
{
    std::string glyf, loca, hmtx;
    for (const SyntheticGlyph& glyph : font.glyphs) {
        font.shortOffsets ? U16(loca, static_cast<uint16_t>(glyf.size() / 2))
                          : U32(loca, static_cast<uint32_t>(glyf.size()));
        glyf += GlyphBytes(glyph);
        Pad(glyf);
        U16(hmtx, glyph.advance);
        U16(hmtx, static_cast<uint16_t>(glyph.leftSideBearing));
    }
    font.shortOffsets ? U16(loca, static_cast<uint16_t>(glyf.size() / 2))
                      : U32(loca, static_cast<uint32_t>(glyf.size()));
    const auto glyphCount = static_cast<uint16_t>(font.glyphs.size());

    std::string head;
    U32(head, 0x00010000);
    U32(head, 0x00010000);
    U32(head, 0);           // checkSumAdjustment
    U32(head, 0x5F0F3CF5);  // magic
    U16(head, 0x000B);
    U16(head, font.unitsPerEm);
    head.append(16, '\0');  // created, modified
    // The font bounding box, xMin, yMin, xMax, yMax, as signed values.
    for (const int16_t value : {0, -200, 1000, 800})
        U16(head, static_cast<uint16_t>(value));
    U16(head, 0);  // macStyle
    U16(head, 8);  // lowestRecPPEM
    U16(head, 2);  // fontDirectionHint
    // indexToLocFormat sits at offset 50 of head: 0 for short loca entries, 1 for long ones.
    // unitsPerEm sits at offset 18.
    U16(head, font.shortOffsets ? 0 : 1);
    U16(head, 0);

    // hhea holds ascender 800, descender -200, lineGap 0 and advanceWidthMax 1000.
    // numberOfHMetrics ends up at offset 34.
    std::string hhea;
    U32(hhea, 0x00010000);
    U16(hhea, 800);
    U16(hhea, static_cast<uint16_t>(-200));
    U16(hhea, 0);
    U16(hhea, 1000);
    hhea.append(6, '\0');
    U16(hhea, 1);  // caretSlopeRise
    hhea.append(14, '\0');
    // numberOfHMetrics equals the glyph count, so hmtx holds a full 4-byte advance and bearing
    // pair for every glyph.
    U16(hhea, glyphCount);  // numberOfHMetrics

    std::string maxp;
    U32(maxp, 0x00010000);
    // numGlyphs sits at offset 4 of maxp, right after the version.
    U16(maxp, glyphCount);
    for (const uint16_t value : {64, 4, 64, 4, 2, 0, 0, 0, 0, 64, 0, 4, 2})
        U16(maxp, value);

    std::string post;
    // Version 3.0 carries no glyph names. The two 16-bit fields after italicAngle are
    // underlinePosition and underlineThickness.
    U32(post, 0x00030000);
    U32(post, 0);  // italicAngle
    U16(post, static_cast<uint16_t>(-100));
    U16(post, 50);
    post.append(20, '\0');  // isFixedPitch 0 and the memory fields

    return WriteTables({{"cmap", CharacterMap(font)},
                        {"glyf", glyf},
                        {"head", head},
                        {"hhea", hhea},
                        {"hmtx", hmtx},
                        {"loca", loca},
                        {"maxp", maxp},
                        {"name", NameTable(font.postScriptName)},
                        {"post", post}});
}

// The header is "ttcf", version 1.0 and the face count, then one 32-bit offset per face. The faces
// follow back to back, so with two faces the first starts at 20 and the second 20 bytes later plus
// the first's size.
std::string BuildCollection(const std::vector<std::string>& fonts)
{
    std::string file = "ttcf";
    U32(file, 0x00010000);
    U32(file, static_cast<uint32_t>(fonts.size()));
    size_t start = 12 + 4 * fonts.size();
    for (const std::string& font : fonts) {
        U32(file, static_cast<uint32_t>(start));
        start += font.size();
    }
    // The loop variable is a copy, so each font's directory can be rewritten without touching
    // `fonts`.
    for (std::string font : fonts) {
        // A collection's table offsets count from the start of the collection.
        const size_t base = file.size();
        // numTables, from bytes 4 and 5 of this font's offset table.
        const uint16_t count = static_cast<uint16_t>((uint8_t(font[4]) << 8) | uint8_t(font[5]));
        for (size_t i = 0; i < count; ++i) {
            // The offset field of record i: a 12-byte header, then 16-byte records, 8 bytes in
            // after the tag and checksum.
            const size_t field = 12 + 16 * i + 8;
            uint32_t offset = 0;
            for (size_t b = 0; b < 4; ++b)
                offset = (offset << 8) | uint8_t(font[field + b]);
            // `file` holds everything before this font, so `base` is where the font will start in
            // the collection.
            PutU32At(font, field, static_cast<uint32_t>(offset + base));
        }
        file += font;
    }
    return file;
}

// Scans the directory in order and returns the first record whose tag matches. The returned length
// is the unpadded one. With no match, it returns the default TableSpot.
TableSpot FindTable(const std::string& file, const std::string& tag)
{
    const auto read32 = [&file](size_t at) {
        uint32_t value = 0;
        for (size_t b = 0; b < 4; ++b)
            value = (value << 8) | uint8_t(file[at + b]);
        return value;
    };
    // numTables is read from bytes 4 and 5, so the file must be a single font, not a collection
    // header.
    const size_t count = (uint8_t(file[4]) << 8) | uint8_t(file[5]);
    for (size_t i = 0; i < count; ++i) {
        const size_t record = 12 + 16 * i;
        if (file.compare(record, 4, tag) == 0)
            return {record, read32(record + 8), read32(record + 12)};
    }
    return {};
}

// Overwrites two bytes in place without growing the string, so offset + 1 must lie inside `bytes`.
void PutU16At(std::string& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<char>(value >> 8);
    bytes[offset + 1] = static_cast<char>(value & 0xFF);
}

// Writes the high half first, so the four bytes come out big-endian.
void PutU32At(std::string& bytes, size_t offset, uint32_t value)
{
    PutU16At(bytes, offset, static_cast<uint16_t>(value >> 16));
    PutU16At(bytes, offset + 2, static_cast<uint16_t>(value & 0xFFFF));
}
