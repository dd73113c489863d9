// A TrueType font read from the bytes of a font file (a .ttf, or one face of a .ttc collection):
// what the PDF writer needs to show text in it and to embed a subset of it. The font file comes
// from outside the program, so every read is bounds-checked: a file that is damaged or not a
// TrueType font fails to load, and a single damaged glyph reads as an empty one. Only fonts with
// TrueType outlines (a "glyf" table) load; OpenType fonts with CFF outlines are refused, as the
// writer embeds glyf outlines only. A font without a character map (a subset) loads too; it
// shows no character, only glyphs by number. A character map without a usable Unicode subtable
// refuses the font.
//
// Units: font units (UnitsPerEm() to the em) unless a comment says otherwise.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace DOC_PDF {

using GlyphId = uint16_t;

// The tables of a font by their four-letter tag ("head", "glyf", "cvt ", ...).
using FontTables = std::map<std::string, std::string_view>;

class CTrueTypeFont {
public:
    // The face `faceIndex` of `bytes` (0 for a plain .ttf); null when the bytes are not a
    // usable TrueType font, with the reason in `why` when given.
    static std::unique_ptr<CTrueTypeFont> Load(std::string bytes, int faceIndex,
                                               std::string* why = nullptr);

    // ---- Characters and glyphs ---------------------------------------------------------------
    // The glyph the font's Unicode character map gives `codePoint`; 0 (.notdef) when none.
    GlyphId GlyphOf(char32_t codePoint) const;
    // Whether the font draws `codePoint`: it maps it to a glyph with an outline, or to any glyph
    // for a blank (a space). Some fonts map characters they do not draw to empty glyphs.
    bool Draws(char32_t codePoint) const;
    int GlyphCount() const { return glyphCount_; }
    uint16_t AdvanceOf(GlyphId glyph) const;
    int16_t LeftSideBearingOf(GlyphId glyph) const;
    // The glyph's bytes in the glyf table; empty for a glyph without an outline (a space) and
    // for one whose location is damaged.
    std::string_view GlyphData(GlyphId glyph) const;
    // The glyphs a composite glyph is built from, in its order; empty for a simple glyph.
    std::vector<GlyphId> ComponentsOf(GlyphId glyph) const;

    // ---- Facts of the face, for a font descriptor --------------------------------------------
    int UnitsPerEm() const { return unitsPerEm_; }
    int XMin() const { return xMin_; }
    int YMin() const { return yMin_; }
    int XMax() const { return xMax_; }
    int YMax() const { return yMax_; }
    // hhea ascender and descender (the descender is negative).
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // OS/2 sCapHeight when the table has it, else the ascent.
    int CapHeight() const { return capHeight_; }
    // Degrees counter-clockwise from vertical (negative for a font that leans right).
    double ItalicAngle() const { return italicAngle_; }
    bool IsFixedPitch() const { return fixedPitch_; }
    // The PostScript name from the name table; empty when the font has none.
    const std::string& PostScriptName() const { return postScriptName_; }

    // The tables of this face (views into the font's bytes).
    const FontTables& Tables() const { return tables_; }

private:
    CTrueTypeFont() = default;
    bool ReadTables(int faceIndex, std::string& why);
    bool ReadMetrics(std::string& why);
    bool ChooseCharacterMap(std::string& why);
    void ReadDescriptorFacts();
    // Start and end offsets of a glyph in glyf; false when it has none or they are damaged.
    bool GlyphRange(GlyphId glyph, size_t& start, size_t& end) const;

    std::string bytes_;
    FontTables tables_;
    int glyphCount_ = 0;
    int metricCount_ = 0;  // hhea numberOfHMetrics
    bool longOffsets_ = false;
    std::string_view cmap_;  // the chosen Unicode subtable
    int cmapFormat_ = 0;
    int unitsPerEm_ = 1000;
    int xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
    int ascent_ = 0, descent_ = 0, capHeight_ = 0;
    double italicAngle_ = 0;
    bool fixedPitch_ = false;
    std::string postScriptName_;
};

// A component of a composite glyph: the glyph it takes and the offset of that glyph number in
// the composite's bytes (where a subset writes the component's new number).
struct GlyphComponent {
    GlyphId glyph;
    size_t offset;
};

// The components of the glyph whose glyf bytes are `glyph`; empty for a simple glyph. A list
// cut short by the end of the bytes ends with the last complete component.
std::vector<GlyphComponent> ComponentsOfGlyphData(std::string_view glyph);

// ---- Reading big-endian values (0 past the end) ----------------------------------------------
uint16_t ReadU16(std::string_view bytes, size_t offset);
int16_t ReadS16(std::string_view bytes, size_t offset);
uint32_t ReadU32(std::string_view bytes, size_t offset);

}  // namespace DOC_PDF
