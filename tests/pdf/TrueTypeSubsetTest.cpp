// Subsets of TrueType fonts: which glyphs they keep and in what order, composite glyphs whose
// components follow them renumbered, a valid table directory, and subsets of installed fonts
// that FreeType draws with the same outlines as the whole font, at a fraction of its size.
#include "pdf/TrueTypeSubset.h"
#include "platform/FontFinder.h"
#include "tests/pdf/SyntheticFont.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

using namespace DOC_PDF;

namespace {

// 0 .notdef, 1 "A", 2 "B", 3 an acute accent, 4 "A acute" = 1 + 3, 5 "A ring acute" = 4 + 6
// (a composite of a composite), 6 a ring, 7 "C", 8 a damaged composite that contains itself.
SyntheticFont AccentFont()
{
    // Each glyph's number is its place in this vector, so the four squares here are glyphs 0 to 3
    // and the insert below appends glyphs 4 to 8 in that order.
    SyntheticFont font;
    font.glyphs = {SquareGlyph(50, 400, 500), SquareGlyph(10, 100, 600), SquareGlyph(20, 200, 650),
                   SquareGlyph(30, 50, 0)};
    SyntheticGlyph aAcute;
    // The first value of each part is the component glyph, here 1 and 3, as in the header's 4 = 1
    // + 3.
    aAcute.parts = {{1, 0, 0}, {3, 100, 600, true}};
    aAcute.advance = 600;
    SyntheticGlyph aRingAcute;
    aRingAcute.parts = {{4, 0, 0}, {6, 0, 700}};
    aRingAcute.advance = 610;
    // A nonzero left side bearing on a composite, which the second test compares between the font
    // and its subset.
    aRingAcute.leftSideBearing = 7;
    SyntheticGlyph selfContaining;
    // Glyph 8 names itself as its first part, so a walk over components must stop at glyphs it has
    // already met; the expected order {0, 8, 1} shows it stops after adding 1.
    selfContaining.parts = {{8, 0, 0}, {1, 10, 0}};
    font.glyphs.insert(font.glyphs.end(), {aAcute, aRingAcute, SquareGlyph(40, 60, 0),
                                           SquareGlyph(15, 300, 620), selfContaining});
    // Glyphs 3 and 6 have no character, so they can enter a subset only as components; 'D' reaches
    // the damaged glyph 8.
    font.characters = {{U'A', 1}, {U'B', 2}, {U'C', 7}, {U'D', 8}, {U'\u00C1', 4}, {U'\u01FA', 5}};
    return font;
}

// Sums the bytes as consecutive 32-bit words read by ReadU32, wrapping modulo 2^32 as unsigned
// arithmetic does. Four zero bytes are appended before each read, so a short last word is padded:
// 6 bytes give two words, the second being its 2 bytes followed by two zeros.
uint32_t SumOfWords(std::string_view bytes)
{
    uint32_t sum = 0;
    for (size_t at = 0; at < bytes.size(); at += 4)
        sum += ReadU32(std::string(bytes.substr(at, 4)) + std::string(4, '\0'), 0);
    return sum;
}

// Reads the whole file as bytes; a path that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A FreeType face over bytes that outlive it.
struct Face {
    // Stays null when FreeType cannot open the bytes, which the test checks before use and the
    // destructor skips.
    FT_Face face = nullptr;
    Face(FT_Library library, const std::string& bytes, int index)
    {
        // The return code is not kept; a failure shows only as a null face.
        FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), index, &face);
    }
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

// The unscaled, unhinted outline of a glyph and its advance, as one comparable text.
std::string OutlineOf(FT_Face face, unsigned glyph)
{
    // NO_SCALE keeps font units and NO_HINTING leaves points unmoved, so the whole font and its
    // subset give numbers that compare exactly. A glyph that fails to load yields a fixed text
    // that never equals a loaded outline.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return "cannot load";
    const FT_Outline& outline = face->glyph->outline;
    // With FT_LOAD_NO_SCALE the advance is in font units, so a glyph 600 units wide reads "advance
    // 600:".
    std::string text = "advance " + std::to_string(face->glyph->advance.x) + ":";
    for (int i = 0; i < outline.n_points; ++i) {
        // Each point is written as x,y/on, where the low bit of its tag is 1 for a point on the
        // curve and 0 for a control point.
        text += " " + std::to_string(outline.points[i].x) + "," +
                std::to_string(outline.points[i].y) + "/" + std::to_string(outline.tags[i] & 1);
    }
    // Each contour end is the index of its last point, so the same points split into other
    // contours still give a different text.
    for (int i = 0; i < outline.n_contours; ++i)
        text += " end" + std::to_string(outline.contours[i]);
    return text;
}

}  // namespace

TEST(TrueTypeSubset, UsedGlyphsComeFirstAndComponentsFollowThem)
{
    const auto font = CTrueTypeFont::Load(BuildFont(AccentFont()), 0);
    ASSERT_TRUE(font);
    // Every order starts with .notdef at 0, then the used glyphs in order of first use, then the
    // components they bring.
    const struct {
        const char* why;
        std::vector<GlyphId> used;
        std::vector<GlyphId> order;
    } cases[] = {
        {"simple glyphs keep the order of use", {2, 1}, {0, 2, 1}},
        {"repeats and .notdef are left out", {2, 0, 2, 1, 2}, {0, 2, 1}},
        {"a composite of a composite brings every level", {5, 2}, {0, 5, 2, 4, 6, 1, 3}},
        {"a component used directly keeps its place", {1, 4}, {0, 1, 4, 3}},
        {"a composite containing itself ends", {8}, {0, 8, 1}},
        {"nothing used: .notdef alone", {}, {0}},
    };
    // The third case traced: after 0 come the used 5 and 2, then 5's parts 4 and 6, and only then
    // 4's parts 1 and 3, giving {0, 5, 2, 4, 6, 1, 3}.
    for (const auto& c : cases)
        EXPECT_EQ(SubsetGlyphOrder(*font, c.used), c.order) << c.why;
}

TEST(TrueTypeSubset, TheSubsetHoldsExactlyTheOrderedGlyphsWithRenumberedComponents)
{
    const auto font = CTrueTypeFont::Load(BuildFont(AccentFont()), 0);
    ASSERT_TRUE(font);
    // As in the first test, this order is {0, 5, 2, 4, 6, 1, 3}.
    const std::vector<GlyphId> order = SubsetGlyphOrder(*font, {5, 2});
    // Glyph i of the subset is the font's glyph order[i].
    const std::string bytes = WriteTrueTypeSubset(*font, order);
    std::string why;
    // Loading the written bytes with the same parser checks the table directory; `why` then holds
    // the parser's reason for a refusal.
    const auto subset = CTrueTypeFont::Load(bytes, 0, &why);
    ASSERT_TRUE(subset) << why;

    // The seven glyphs of the order: 0, 5, 2, 4, 6, 1 and 3.
    ASSERT_EQ(subset->GlyphCount(), 7) << "glyph 7 (C) and 8 are not used";
    for (size_t i = 0; i < order.size(); ++i) {
        const auto glyph = static_cast<GlyphId>(i);
        EXPECT_EQ(subset->AdvanceOf(glyph), font->AdvanceOf(order[i])) << i;
        EXPECT_EQ(subset->LeftSideBearingOf(glyph), font->LeftSideBearingOf(order[i])) << i;
        // Only simple glyphs are compared byte for byte, because a composite's data holds
        // component numbers that the subset renumbers.
        if (font->ComponentsOf(order[i]).empty()) {
            EXPECT_EQ(subset->GlyphData(glyph), font->GlyphData(order[i])) << i;
        }
    }
    // Old 5 (now 1) is built from old 4 and 6 (now 3 and 4); old 4 from old 1 and 3 (5 and 6).
    EXPECT_EQ(subset->ComponentsOf(1), (std::vector<GlyphId>{3, 4}));
    EXPECT_EQ(subset->ComponentsOf(3), (std::vector<GlyphId>{5, 6}));
    EXPECT_EQ(subset->GlyphOf(U'A'), 0) << "a subset has no character map";
    EXPECT_EQ(subset->Tables().count("name"), 0u) << "tables the PDF does not read are dropped";

    // Every table's checksum is right, and head's adjustment makes the file sum 0xB1B0AFBA.
    for (const auto& [tag, table] : subset->Tables()) {
        // Head's checksum is taken with its adjustment field, at offset 8, counted as zero, so
        // that field's value is subtracted from the sum of head's words.
        uint32_t sum = SumOfWords(table);
        if (tag == "head")
            sum -= ReadU32(table, 8);
        // A table record holds the 4-byte tag first, so its checksum is 4 bytes into the record.
        EXPECT_EQ(ReadU32(bytes, FindTable(bytes, tag).record + 4), sum) << tag;
    }
    EXPECT_EQ(SumOfWords(bytes), 0xB1B0AFBAu);
}

TEST(TrueTypeSubset, SubsetsOfInstalledFontsDrawTheSameOutlinesAtAFractionOfTheSize)
{
    const struct {
        const char* why;
        const char* family;
        std::u32string text;
    } cases[] = {
        {"accented Latin", "Arial", U"L\u00F3ng J\u01D0ng \u00C5\u01FA"},
        {"Greek", "Times New Roman", U"\u03A9\u03BC\u03AD\u03B3\u03B1"},
        {"Cyrillic", "Courier New", U"\u0401\u043B\u043A\u0430"},
        {"Chinese, from a face of a collection", "Courier New",
         U"L\u00F3ng J\u01D0ng \u9F99\u4E95"},
    };
    FT_Library library = nullptr;
    // One library serves every face; each case's faces are destroyed at the end of its loop pass,
    // before FT_Done_FreeType runs.
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const auto& c : cases) {
        const std::optional<FontFileMatch> match = FindTrueTypeFont({c.family}, c.text);
        ASSERT_TRUE(match) << c.why << ": no installed font (scripts/common.sh installs them)";
        const std::string file = ReadFile(match->path);
        const auto font = CTrueTypeFont::Load(file, match->faceIndex);
        ASSERT_TRUE(font) << c.why << ": " << match->path;

        std::vector<GlyphId> used;
        // One glyph per character, repeats included; SubsetGlyphOrder leaves the repeats out.
        for (const char32_t character : c.text)
            used.push_back(font->GlyphOf(character));
        const std::vector<GlyphId> order = SubsetGlyphOrder(*font, used);
        const std::string subset = WriteTrueTypeSubset(*font, order);
        // The subset must be under a twentieth of the file: for a 1,000,000-byte file, less than
        // 50,000 bytes.
        EXPECT_LT(subset.size() * 20, file.size()) << c.why << ": " << match->path;

        const Face whole(library, file, match->faceIndex);
        // The subset is a single font, so its face index is 0 whatever face it came from.
        const Face part(library, subset, 0);
        ASSERT_TRUE(whole.face && part.face) << c.why;
        EXPECT_EQ(part.face->num_glyphs, static_cast<FT_Long>(order.size())) << c.why;
        for (size_t i = 0; i < c.text.size(); ++i) {
            // Glyph 0 means the font lacks the character, which would make the outline comparison
            // meaningless.
            ASSERT_NE(used[i], 0) << c.why << ": the font lacks character " << i;
            // A glyph's number in the subset is its position in the order.
            const auto inSubset = std::find(order.begin(), order.end(), used[i]) - order.begin();
            // Composites are drawn through their renumbered components, so equal texts show that
            // the renumbering kept the drawing.
            EXPECT_EQ(OutlineOf(part.face, static_cast<unsigned>(inSubset)),
                      OutlineOf(whole.face, used[i]))
                << c.why << ": character " << i;
        }
    }
    FT_Done_FreeType(library);
}
