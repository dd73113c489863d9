// A TrueType font embedded as a subset, for text the standard fonts cannot show: a Type0 font
// with Identity-H encoding over a CIDFontType2 descendant, its font descriptor with the subset
// font file (FontFile2), glyph widths (W) and a ToUnicode map, so that viewers draw the glyphs
// and text extraction, search and copy give the characters back.
//
// The text of a page names glyphs by two-byte codes that are glyph numbers of the subset
// (CIDToGIDMap Identity). A glyph gets its number when a text first uses it (1, 2, ...; 0 is
// .notdef), so page content written early stays right however many glyphs come later; the
// subset itself, its widths and its ToUnicode map are made when the document is saved. The
// subset's name carries a tag of six capital letters derived from the glyphs it holds (no
// random value: the same document gives the same bytes).
#pragma once

#include "pdf/FontObj.h"
#include "pdf/FontSource.h"
#include "pdf/TrueTypeFont.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace DOC_PDF {

class CEmbeddedFontObj final : public CFontResource {
public:
    // Takes the next object numbers: the Type0 font, its CIDFont, the font descriptor, the font
    // file stream and the ToUnicode stream (each stream's length object right after it).
    CEmbeddedFontObj(CObjectCounter& counter, int serial, std::unique_ptr<CTrueTypeFont> font,
                     FontFileRef file);
    ~CEmbeddedFontObj() override;

    const FontFileRef& File() const { return file_; }
    // Whether the font draws each of `characters` / any of them (CTrueTypeFont::Draws).
    bool Draws(char32_t character) const { return font_->Draws(character); }
    bool ShowsAll(const std::u32string& characters) const;
    bool ShowsAny(const std::u32string& characters) const;

    // The two-byte codes of `characters` in the page content, big-endian; a character the font
    // does not draw is shown as its "?" (as the standard fonts show it).
    std::string Encode(const std::u32string& characters);
    // The number of glyphs the text has used so far.
    size_t UsedGlyphCount() const { return used_.size(); }

    // Makes the subset and writes the font and the objects it owns.
    void WriteTo(_buffer& out, CXRefList& xref) override;

private:
    uint16_t CodeOf(char32_t character);
    void FillObjects();
    _buffer ToUnicodeMap() const;

    std::unique_ptr<CTrueTypeFont> font_;
    FontFileRef file_;
    std::vector<GlyphId> used_;     // font glyphs in order of first use; code = index + 1
    std::vector<char32_t> textOf_;  // the character of each code from 1, in the same order
    std::unordered_map<GlyphId, uint16_t> codeOf_;
    std::unique_ptr<CFileObj> cidFont_;
    std::unique_ptr<CFileObj> descriptor_;
    std::unique_ptr<CFileObj> fontFile_;
    std::unique_ptr<CFileObj> toUnicode_;
};

// The subset tag ("ABCDEF") of a subset of `fontName` holding the glyphs `order`.
std::string SubsetTag(const std::string& fontName, const std::vector<GlyphId>& order);

}  // namespace DOC_PDF
