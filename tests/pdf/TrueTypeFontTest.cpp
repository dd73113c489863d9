// Reading TrueType fonts: the glyph of a character through both kinds of character map, the
// faces of a collection, and files that must be refused rather than read past their end.
#include "pdf/TrueTypeFont.h"
#include "tests/pdf/SyntheticFont.h"

#include <gtest/gtest.h>

using namespace DOC_PDF;

namespace {

// Glyphs: 0 .notdef, 1 "A", 2 Omega, 3 a CJK character, 4 an emoji (outside the basic plane).
SyntheticFont FourCharacterFont(int cmapFormat, bool glyphArray = false)
{
    // Every glyph has its own advance (500, 600, 700, 1000, 1100) and square position, so metric
    // checks can tell glyphs apart: glyph 3 advances 1000 and glyph 2 has bearing 20.
    SyntheticFont font;
    font.glyphs = {SquareGlyph(50, 400, 500), SquareGlyph(10, 100, 600), SquareGlyph(20, 200, 700),
                   SquareGlyph(30, 300, 1000), SquareGlyph(40, 400, 1100)};
    // The characters are in ascending order, as SyntheticFont needs. Format 4 builds drop U+1F600,
    // so it stays unmapped there.
    font.characters = {{U'A', 1}, {U'\u03A9', 2}, {U'\u9F99', 3}, {U'\U0001F600', 4}};
    font.cmapFormat = cmapFormat;
    font.cmapUsesGlyphArray = glyphArray;
    return font;
}

}  // namespace

// Glyph 0 is the expected answer for any character without a mapping. That includes one lying
// between two mapped ones, because each mapped character forms its own one-character group or
// segment.
TEST(TrueTypeFont, CharacterMapsGiveTheGlyphOfEachCharacter)
{
    const struct {
        const char* why;
        SyntheticFont font;
        char32_t character;
        GlyphId glyph;
    } cases[] = {
        {"format 4 through idDelta", FourCharacterFont(4), U'\u03A9', 2},
        {"format 4 through the glyph array", FourCharacterFont(4, true), U'\u9F99', 3},
        {"format 4 cannot reach beyond the basic plane", FourCharacterFont(4), U'\U0001F600', 0},
        {"format 12 in the basic plane", FourCharacterFont(12), U'A', 1},
        {"format 12 beyond the basic plane", FourCharacterFont(12), U'\U0001F600', 4},
        {"a character the font lacks, format 4", FourCharacterFont(4), U'B', 0},
        {"a character the font lacks, format 12", FourCharacterFont(12), U'\u4E95', 0},
        {"a character between two mapped ones", FourCharacterFont(12), U'\u03AA', 0},
    };
    for (const auto& c : cases) {
        std::string why;
        // `why` receives the reader's reason for a refusal and is printed if the load fails.
        const auto font = CTrueTypeFont::Load(BuildFont(c.font), 0, &why);
        ASSERT_TRUE(font) << c.why << ": " << why;
        EXPECT_EQ(font->GlyphOf(c.character), c.glyph) << c.why;
    }
}

TEST(TrueTypeFont, AMapEntryPastTheLastGlyphGivesNotdef)
{
    SyntheticFont description = FourCharacterFont(12);
    // 99 lies past the font's glyphs, so the lookup must answer 0 rather than an id beyond
    // GlyphCount.
    description.characters.emplace_back(U'\U0001F601', 99);  // the font has 5 glyphs
    const auto font = CTrueTypeFont::Load(BuildFont(description), 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GlyphOf(U'\U0001F601'), 0);
}

TEST(TrueTypeFont, MetricsAndFactsComeFromTheirTables)
{
    SyntheticFont description = FourCharacterFont(4);
    // The blank and the parentheses must be removed: "Test Sans(Bold)" is expected back as
    // "TestSansBold".
    description.postScriptName = "Test Sans(Bold)";
    const auto font = CTrueTypeFont::Load(BuildFont(description), 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->GlyphCount(), 5);
    EXPECT_EQ(font->AdvanceOf(3), 1000);
    EXPECT_EQ(font->LeftSideBearingOf(2), 20);
    EXPECT_EQ(font->UnitsPerEm(), 1000);
    EXPECT_EQ(font->Ascent(), 800);
    EXPECT_EQ(font->Descent(), -200);
    EXPECT_EQ(font->CapHeight(), 800) << "without OS/2 the ascent stands in";
    // A PDF name cannot carry blanks or parentheses.
    EXPECT_EQ(font->PostScriptName(), "TestSansBold");
}

TEST(TrueTypeFont, ACollectionGivesTheFaceAskedFor)
{
    SyntheticFont first = FourCharacterFont(4);
    first.postScriptName = "First";
    SyntheticFont second = FourCharacterFont(12);
    second.postScriptName = "Second";
    // Face 1 maps only B, to glyph 3. A wrong face choice therefore shows in GlyphOf as well as in
    // the name.
    second.characters = {{U'B', 3}};
    const std::string collection = BuildCollection({BuildFont(first), BuildFont(second)});

    const auto face0 = CTrueTypeFont::Load(collection, 0);
    const auto face1 = CTrueTypeFont::Load(collection, 1);
    ASSERT_TRUE(face0 && face1);
    EXPECT_EQ(face0->PostScriptName(), "First");
    EXPECT_EQ(face0->GlyphOf(U'A'), 1);
    EXPECT_EQ(face1->PostScriptName(), "Second");
    EXPECT_EQ(face1->GlyphOf(U'A'), 0);
    EXPECT_EQ(face1->GlyphOf(U'B'), 3);
    // Face index 2 is one past the two faces.
    EXPECT_FALSE(CTrueTypeFont::Load(collection, 2)) << "the collection has two faces";
}

TEST(TrueTypeFont, RefusesWhatIsNotAUsableTrueTypeFont)
{
    const std::string good = BuildFont(FourCharacterFont(4));
    // Copies the valid font and applies one change, so each case breaks exactly one thing.
    const auto changed = [&good](auto change) {
        std::string bytes = good;
        change(bytes);
        return bytes;
    };
    // The offsets in the cases follow BuildFont's layout: record + 12 is a table's length, head +
    // 18 is unitsPerEm and head + 50 is indexToLocFormat. hhea + 34 is numberOfHMetrics and maxp +
    // 4 is numGlyphs, which is raised to 900 against 6 loca entries.
    const struct {
        const char* why;
        std::string bytes;
        int face;
    } cases[] = {
        {"no bytes at all", "", 0},
        {"a text file", "This is not a font, just some words in a file.", 0},
        {"CFF outlines (OpenType with an OTTO header)",
         changed([](std::string& b) { b.replace(0, 4, "OTTO"); }), 0},
        {"the table directory cut off", good.substr(0, 40), 0},
        {"a table reaching past the end of the file",
         changed([](std::string& b) { PutU32At(b, FindTable(b, "glyf").record + 12, 0x7FFFFFF0); }),
         0},
        {"no glyf table (its tag renamed)",
         changed([](std::string& b) { b.replace(FindTable(b, "glyf").record, 4, "glyx"); }), 0},
        {"face 1 of a single font", good, 1},
        {"a negative face", good, -1},
        {"an em of 0 units",
         changed([](std::string& b) { PutU16At(b, FindTable(b, "head").offset + 18, 0); }), 0},
        {"an unknown glyph location format",
         changed([](std::string& b) { PutU16At(b, FindTable(b, "head").offset + 50, 7); }), 0},
        {"no horizontal metrics",
         changed([](std::string& b) { PutU16At(b, FindTable(b, "hhea").offset + 34, 0); }), 0},
        {"more glyphs than locations",
         changed([](std::string& b) { PutU16At(b, FindTable(b, "maxp").offset + 4, 900); }), 0},
        {"no Unicode character map (a Macintosh Roman one only)", changed([](std::string& b) {
             // cmap + 4 and + 6 hold the only encoding record's platform and encoding. Setting
             // them to (1, 0) leaves no Unicode map.
             PutU16At(b, FindTable(b, "cmap").offset + 4, 1);
             PutU16At(b, FindTable(b, "cmap").offset + 6, 0);
         }),
         0},
        {"a character map whose subtable lies outside the table",
         changed([](std::string& b) { PutU32At(b, FindTable(b, "cmap").offset + 8, 0xFFFF); }), 0},
    };
    // Every refusal must also fill `why`, not just return nothing.
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(CTrueTypeFont::Load(c.bytes, c.face, &why)) << c.why;
        EXPECT_FALSE(why.empty()) << c.why;
    }
}

TEST(TrueTypeFont, DamagedGlyphsReadAsEmptyOrShortenedNotPastTheirTable)
{
    SyntheticFont description = FourCharacterFont(4);
    SyntheticGlyph composite;
    // Glyph 1 is unmoved, glyph 2 is moved 100 right with a scale entry, and glyph 3 is moved 50
    // up. The records take 8, 10 and 8 bytes.
    composite.parts = {{1, 0, 0}, {2, 100, 0, true}, {3, 0, 50}};
    description.glyphs.push_back(composite);  // glyph 5
    const std::string good = BuildFont(description);
    const TableSpot loca = FindTable(good, "loca");

    {
        std::string bytes = good;
        // loca is long, 4 bytes per entry, so entry 2 is glyph 1's end. Pushing it past glyf's
        // length must leave glyph 1 empty.
        PutU32At(bytes, loca.offset + 4 * 2, 0x00FFFFFF);  // glyph 1 ends far past glyf
        const auto font = CTrueTypeFont::Load(bytes, 0);
        ASSERT_TRUE(font);
        EXPECT_TRUE(font->GlyphData(1).empty()) << "its end lies past the table";
        EXPECT_FALSE(font->GlyphData(3).empty()) << "the other glyphs still read";
    }
    {
        const auto font = CTrueTypeFont::Load(good, 0);
        ASSERT_TRUE(font);
        // The component ids come back in record order.
        EXPECT_EQ(font->ComponentsOf(5), (std::vector<GlyphId>{1, 2, 3}));
        EXPECT_TRUE(font->ComponentsOf(4).empty()) << "a simple glyph has no components";
        EXPECT_TRUE(font->GlyphData(77).empty()) << "no such glyph";
    }
    {
        // The composite's last component record is cut in half: the list ends before it.
        const auto font = CTrueTypeFont::Load(good, 0);  // the glyph's bytes live in the font
        ASSERT_TRUE(font);
        const std::string_view composite5 = font->GlyphData(5);
        // The composite is 10 + 8 + 10 + 8 = 36 bytes. Cutting 3 leaves only 5 bytes of the last
        // 8-byte record.
        const std::string cut(composite5.substr(0, composite5.size() - 3));
        const std::vector<GlyphComponent> components = ComponentsOfGlyphData(cut);
        ASSERT_EQ(components.size(), 2u);
        EXPECT_EQ(components[1].glyph, 2);
        // 20 = the 10-byte glyph header + the 8-byte first record + the 2-byte flags of the second
        // record, which puts it at that record's glyph index.
        EXPECT_EQ(components[1].offset, 10u + 8u + 2u) << "after the first 8-byte record";
    }
}
