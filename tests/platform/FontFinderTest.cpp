// Finding an installed TrueType font for characters: the family's own face when it has them
// (through fontconfig's aliases), another face when it does not, a face of a collection, the
// face with most of them when none has all, and nothing for characters no font has. Every
// answer is checked with FreeType: a TrueType face that has the characters.
#include "platform/FontFinder.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H

#include <string>

namespace {

// What FreeType says of the face: its format and how many of `characters` it maps.
struct FaceCheck {
    bool opened = false;
    std::string format;
    size_t mapped = 0;
};

FaceCheck CheckFace(const FontFileMatch& match, const std::u32string& characters)
{
    FaceCheck check;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return check;
    FT_Face face = nullptr;
    if (FT_New_Face(library, match.path.c_str(), match.faceIndex, &face) == 0) {
        check.opened = true;
        check.format = FT_Get_Font_Format(face);
        for (const char32_t character : characters)
            check.mapped += FT_Get_Char_Index(face, character) != 0 ? 1 : 0;
        // A TrueType face with CFF outlines has a "CFF " table instead of "glyf".
        FT_ULong length = 0;
        if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('g', 'l', 'y', 'f'), 0, nullptr, &length) != 0)
            check.format += " without glyf";
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return check;
}

}  // namespace

TEST(FontFinder, FindsATrueTypeFaceThatHasTheCharacters)
{
    const struct {
        const char* why;
        FontWish wish;
        std::u32string characters;
        const char* fileHas;  // part of the file name; empty: any face will do
    } cases[] = {
        {"Cyrillic in the metric stand-in for Courier New",
         {"Courier New"},
         U"\u0401\u043B\u043A\u0430",
         "LiberationMono"},
        {"Greek in the serif stand-in, bold",
         {"Times New Roman", true},
         U"\u03A9\u03BC\u03AD",
         "LiberationSerif-Bold"},
        {"Chinese: a CJK face of a collection", {"Courier New"}, U"\u9F99\u4E95", "wqy-microhei"},
        {"a tone mark Liberation lacks: another family", {"Arial"}, U"J\u01D0ng", ""},
    };
    for (const auto& c : cases) {
        const std::optional<FontFileMatch> match = FindTrueTypeFont(c.wish, c.characters);
        ASSERT_TRUE(match) << c.why << " (scripts/common.sh installs the fonts)";
        EXPECT_NE(match->path.find(c.fileHas), std::string::npos) << c.why << ": " << match->path;
        const FaceCheck check = CheckFace(*match, c.characters);
        EXPECT_TRUE(check.opened) << c.why;
        EXPECT_EQ(check.format, "TrueType") << c.why << ": " << match->path;
        EXPECT_EQ(check.mapped, c.characters.size()) << c.why << ": " << match->path;
    }
}

TEST(FontFinder, WithoutAFaceForEveryCharacterTheOneWithMostIsTaken)
{
    // U+10FFFD is a private-use character of the last plane: no installed font has it.
    const std::u32string characters = U"\u03A9A\U0010FFFD";
    const std::optional<FontFileMatch> match = FindTrueTypeFont({"Arial"}, characters);
    ASSERT_TRUE(match);
    EXPECT_EQ(CheckFace(*match, characters).mapped, 2u) << match->path;

    EXPECT_FALSE(FindTrueTypeFont({"Arial"}, U"\U0010FFFD")) << "no face has it";
    EXPECT_FALSE(FindTrueTypeFont({"Arial"}, U"")) << "nothing asked";
}
