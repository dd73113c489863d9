// A subset of a TrueType font for embedding: a standalone font that holds only the glyphs a
// document shows, renumbered from 0 in a given order, so that a PDF's glyph codes can be the
// subset's glyph numbers. The subset keeps the tables a PDF viewer needs to draw TrueType glyphs
// (head, hhea, maxp, hmtx, loca, glyf and the hinting tables cvt, fpgm and prep when present) and
// drops the rest: character maps, names, kerning and layout tables are not read from an embedded
// font whose glyphs are addressed by number.
#pragma once

#include "pdf/TrueTypeFont.h"

#include <string>
#include <vector>

namespace DOC_PDF {

// The glyph order of a subset: .notdef (glyph 0) first, then `used` in their order (repeats and
// 0 left out), then every glyph a composite among them is built from, at any depth, each once.
// A used glyph's number in the subset is therefore its position in `used` + 1 whatever the
// components turn out to be.
std::vector<GlyphId> SubsetGlyphOrder(const CTrueTypeFont& font, const std::vector<GlyphId>& used);

// The bytes of a font whose glyph i is glyph order[i] of `font`, with its outline, instructions
// and horizontal metrics; the components of composite glyphs are renumbered into the subset (a
// component outside `order` becomes .notdef). `order` comes from SubsetGlyphOrder.
std::string WriteTrueTypeSubset(const CTrueTypeFont& font, const std::vector<GlyphId>& order);

}  // namespace DOC_PDF
