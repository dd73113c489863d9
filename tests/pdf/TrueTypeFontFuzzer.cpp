// libFuzzer target for the TrueType reader and subsetter (font files come from the system, not
// from the program): every input is loaded as a font and as each of the first faces of a
// collection; a font that loads gives the glyphs of a few characters and of its first glyphs,
// and a subset of them. Beyond "no crash, no hang", the subset must load again with exactly the
// glyphs it was given, each simple glyph's outline unchanged.
#include "pdf/TrueTypeFont.h"
#include "pdf/TrueTypeSubset.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckFace(const std::string& bytes, int face)
{
    const auto font = DOC_PDF::CTrueTypeFont::Load(bytes, face);
    if (!font)
        return;
    std::vector<DOC_PDF::GlyphId> used;
    for (const char32_t character :
         {U' ', U'A', U'?', U'\u00E9', U'\u01D0', U'\u03A9', U'\u9F99', U'\U0001F600'}) {
        font->Draws(character);
        used.push_back(font->GlyphOf(character));
    }
    for (int glyph = 0; glyph < std::min(font->GlyphCount(), 64); ++glyph)
        used.push_back(static_cast<DOC_PDF::GlyphId>(glyph));

    const std::vector<DOC_PDF::GlyphId> order = DOC_PDF::SubsetGlyphOrder(*font, used);
    const auto subset = DOC_PDF::CTrueTypeFont::Load(DOC_PDF::WriteTrueTypeSubset(*font, order), 0);
    Require(subset && subset->GlyphCount() == static_cast<int>(order.size()));
    for (size_t i = 0; i < order.size(); ++i) {
        const auto glyph = static_cast<DOC_PDF::GlyphId>(i);
        Require(subset->AdvanceOf(glyph) == font->AdvanceOf(order[i]));
        if (font->ComponentsOf(order[i]).empty())
            Require(subset->GlyphData(glyph) == font->GlyphData(order[i]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int face = 0; face < 3; ++face)
        CheckFace(bytes, face);
    return 0;
}
