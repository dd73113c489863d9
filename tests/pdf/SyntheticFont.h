// Small TrueType fonts built in the tests from a description: a few glyphs (simple one-contour
// outlines or composites of other glyphs), a Unicode character map in format 4 or 12, a
// PostScript name, and the tables a TrueType font needs. They let the tests of the font reader
// and the subsetter say exactly which glyphs and components exist, and damage one table at a
// time.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SyntheticGlyph {
    // A composite glyph's part: glyph `glyph` moved by (dx, dy), optionally with a scale entry
    // (which makes the component record longer).
    struct Part {
        uint16_t glyph;
        int16_t dx = 0;
        int16_t dy = 0;
        bool scaled = false;
    };
    // A simple glyph: one closed contour through these on-curve points (none and no parts: a
    // glyph without an outline, like a space).
    std::vector<std::pair<int16_t, int16_t>> points;
    std::vector<Part> parts;  // not empty: a composite glyph
    uint16_t advance = 500;
    int16_t leftSideBearing = 0;
};

struct SyntheticFont {
    std::vector<SyntheticGlyph> glyphs;                     // glyph 0 is .notdef
    std::vector<std::pair<char32_t, uint16_t>> characters;  // ascending by character
    int cmapFormat = 4;                                     // 4 or 12
    bool cmapUsesGlyphArray = false;  // format 4: glyphs through idRangeOffset, not idDelta
    uint16_t cmapPlatform = 3;        // 3 Windows (encoding 1 or 10 by format), 1 Macintosh
    std::string postScriptName = "TestSans-Regular";
    bool shortOffsets = false;  // loca format 0
    uint16_t unitsPerEm = 1000;
};

// A glyph with a square outline of side `size` at (x, x), advancing `advance`.
SyntheticGlyph SquareGlyph(int16_t x, int16_t size, uint16_t advance);

// The bytes of a .ttf file of `font`.
std::string BuildFont(const SyntheticFont& font);
// The bytes of a .ttc collection of the given .ttf files, in order.
std::string BuildCollection(const std::vector<std::string>& fonts);

// The offset and length of table `tag` in a .ttf built by BuildFont (npos when absent), and
// the offset of its directory record, for tests that damage a table.
struct TableSpot {
    size_t record = std::string::npos;
    size_t offset = std::string::npos;
    size_t length = 0;
};
TableSpot FindTable(const std::string& file, const std::string& tag);

// Big-endian writes into bytes that exist already.
void PutU16At(std::string& bytes, size_t offset, uint16_t value);
void PutU32At(std::string& bytes, size_t offset, uint32_t value);
