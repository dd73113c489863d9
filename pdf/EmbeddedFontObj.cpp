// The objects of an embedded TrueType subset and the text of its ToUnicode map.
#include "pdf/EmbeddedFontObj.h"

#include "pdf/TrueTypeSubset.h"

#include <algorithm>
#include <cmath>

namespace DOC_PDF {

namespace {

// Code 0 and glyph 0: CodeOf answers it when the font has no glyph even for '?' and once every
// code is taken, and it gets no ToUnicode entry.
constexpr uint16_t kNotdef = 0;
// Codes are two bytes; 0 is .notdef, so at most 0xFFFF glyphs more.
constexpr size_t kMostCodes = 0xFFFF;

// A length in font units as thousandths of the em, the unit of widths and descriptor values.
long long Thousandths(double fontUnits, int unitsPerEm)
{
    // Rounds to the nearest thousandth, halves away from zero: an advance of 1229 units in a
    // 2048-unit em gives 600.1, written 600, and a descent of -434 gives -212.
    return std::lround(fontUnits * 1000.0 / unitsPerEm);
}

void AppendHex4(_buffer& out, uint32_t value)
{
    static const char hex[] = "0123456789ABCDEF";
    // Four hex digits, most significant first, so only the low 16 bits count: 0x20AC gives "20AC".
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(value >> shift) & 0xF];
}

// The character as UTF-16 code units in hexadecimal, as a ToUnicode map writes it.
void AppendUtf16Hex(_buffer& out, char32_t character)
{
    if (character < 0x10000) {
        AppendHex4(out, character);
    } else {
        // Above U+FFFF a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D
        // give D83D and whose low ten bits 0x200 give DE00.
        AppendHex4(out, 0xD800 + ((character - 0x10000) >> 10));
        AppendHex4(out, 0xDC00 + ((character - 0x10000) & 0x3FF));
    }
}

OBJ_NUMERIC WholeOrReal(double value)
{
    // Whole values are written as integers, so an upright font's angle is 0 while -12.5 stays a
    // real.
    return value == std::floor(value) ? OBJ_NUMERIC(static_cast<long long>(value))
                                      : OBJ_NUMERIC(static_cast<float>(value));
}

}  // namespace

std::string SubsetTag(const std::string& fontName, const std::vector<GlyphId>& order)
{
    // FNV-1a over the name and the glyph numbers, spelled in base 26.
    uint64_t hash = 0xCBF29CE484222325ull;
    // Each byte is XORed in and then multiplied by the FNV prime, so the tag depends on the order
    // of the bytes as well as their values.
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    };
    for (const char c : fontName)
        mix(static_cast<unsigned char>(c));
    for (const GlyphId glyph : order) {
        // High byte first, so each glyph number adds exactly two bytes whatever its value.
        mix(static_cast<unsigned char>(glyph >> 8));
        mix(static_cast<unsigned char>(glyph & 0xFF));
    }
    std::string tag;
    for (int i = 0; i < 6; ++i) {
        // The six lowest base-26 digits of the hash, least significant first, each picking a
        // letter from A to Z.
        tag += static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

CEmbeddedFontObj::CEmbeddedFontObj(CObjectCounter& counter, int serial,
                                   std::unique_ptr<CTrueTypeFont> font, FontFileRef file)
    : CFontResource(counter, serial), font_(std::move(font)), file_(std::move(file))
{
    // The owned objects take their numbers here, right after the Type0 font's, so these numbers
    // stay fixed whatever objects are made later.
    cidFont_ = std::make_unique<CFileObj>(counter);
    descriptor_ = std::make_unique<CFileObj>(counter);
    fontFile_ = std::make_unique<CFileObj>(counter);
    fontFile_->SetStream({});  // numbers its length object now; the subset comes at saving
    toUnicode_ = std::make_unique<CFileObj>(counter);
    toUnicode_->SetStream({});
}

CEmbeddedFontObj::~CEmbeddedFontObj() = default;

bool CEmbeddedFontObj::ShowsAll(const std::u32string& characters) const
{
    // Empty input answers true here, while ShowsAny answers false for it.
    for (const char32_t character : characters) {
        if (!font_->Draws(character))
            return false;
    }
    return true;
}

bool CEmbeddedFontObj::ShowsAny(const std::u32string& characters) const
{
    for (const char32_t character : characters) {
        if (font_->Draws(character))
            return true;
    }
    return false;
}

std::string CEmbeddedFontObj::Encode(const std::u32string& characters)
{
    std::string codes;
    codes.reserve(2 * characters.size());
    for (const char32_t character : characters) {
        const uint16_t code = CodeOf(character);
        // Big-endian: code 3 gives the bytes 0x00 0x03, so n characters give 2n bytes.
        codes += static_cast<char>(code >> 8);
        codes += static_cast<char>(code & 0xFF);
    }
    return codes;
}

uint16_t CEmbeddedFontObj::CodeOf(char32_t character)
{
    if (!font_->Draws(character))
        character = U'?';
    const GlyphId glyph = font_->GlyphOf(character);
    if (glyph == kNotdef)
        return kNotdef;
    // Characters that share a glyph share its code; the ToUnicode map keeps only the first
    // character seen for it.
    if (const auto known = codeOf_.find(glyph); known != codeOf_.end())
        return known->second;
    // Codes must fit in 16 bits, so after 0xFFFF glyphs any new glyph gets code 0.
    if (used_.size() >= kMostCodes)
        return kNotdef;
    used_.push_back(glyph);
    textOf_.push_back(character);
    // The size after the push, so the first glyph gets code 1, and code n belongs to used_[n - 1]
    // and textOf_[n - 1].
    const auto code = static_cast<uint16_t>(used_.size());
    codeOf_.emplace(glyph, code);
    return code;
}

void CEmbeddedFontObj::WriteTo(_buffer& out, CXRefList& xref)
{
    // The dictionaries are filled only now, from the glyphs used by every text encoded before
    // saving; the Type0 font is written first, then the objects it owns.
    FillObjects();
    CFileObj::WriteTo(out, xref);
    for (CFileObj* owned : {cidFont_.get(), descriptor_.get(), fontFile_.get(), toUnicode_.get()})
        owned->WriteTo(out, xref);
}

void CEmbeddedFontObj::FillObjects()
{
    const std::vector<GlyphId> order = SubsetGlyphOrder(*font_, used_);
    std::string subset = WriteTrueTypeSubset(*font_, order);
    const std::string name =
        font_->PostScriptName().empty() ? std::string("Embedded") : font_->PostScriptName();
    const OBJ_NAME baseFont(SubsetTag(name, order) + "+" + name);
    const int em = font_->UnitsPerEm();

    // Taken before the move; Length1 is the size of the font program itself.
    const auto subsetBytes = static_cast<long long>(subset.size());
    fontFile_->SetStream(std::move(subset));
    fontFile_->Set("Length1", OBJ_NUMERIC(subsetBytes));

    OBJ_ARRAY box;
    for (const int value : {font_->XMin(), font_->YMin(), font_->XMax(), font_->YMax()})
        box.Add(OBJ_NUMERIC(Thousandths(value, em)));
    // Flag bits of the descriptor: 1 is fixed pitch, 4 symbolic and 64 italic, so a slanted
    // monospaced font gets 69.
    int flags = 4;  // symbolic: glyphs outside the standard Latin set
    if (font_->IsFixedPitch())
        flags |= 1;
    if (font_->ItalicAngle() != 0)
        flags |= 64;
    descriptor_->Set("Ascent", OBJ_NUMERIC(Thousandths(font_->Ascent(), em)));
    descriptor_->Set("CapHeight", OBJ_NUMERIC(Thousandths(font_->CapHeight(), em)));
    descriptor_->Set("Descent", OBJ_NUMERIC(Thousandths(font_->Descent(), em)));
    descriptor_->Set("Flags", OBJ_NUMERIC(flags));
    descriptor_->Set("FontBBox", std::move(box));
    descriptor_->Set("FontFile2", fontFile_->Reference());
    descriptor_->Set("FontName", baseFont);
    descriptor_->Set("ItalicAngle", WholeOrReal(font_->ItalicAngle()));
    descriptor_->Set("StemV", OBJ_NUMERIC(80));
    descriptor_->Set("Type", OBJ_NAME("FontDescriptor"));

    // One run of widths from code 0: the subset's glyph numbers are consecutive.
    OBJ_ARRAY widths;
    for (const GlyphId glyph : order)
        widths.Add(OBJ_NUMERIC(Thousandths(font_->AdvanceOf(glyph), em)));
    OBJ_ARRAY widthRuns;
    // The W array [0 [w0 w1 ...]] gives CID 0 the width of order[0] and each following CID the
    // next width.
    widthRuns.Add(OBJ_NUMERIC(0));
    widthRuns.Add(std::move(widths));
    OBJ_INDIRECT systemInfo;
    systemInfo.Set("Ordering", OBJ_STRING("Identity"));
    systemInfo.Set("Registry", OBJ_STRING("Adobe"));
    systemInfo.Set("Supplement", OBJ_NUMERIC(0));
    cidFont_->Set("BaseFont", baseFont);
    cidFont_->Set("CIDSystemInfo", std::move(systemInfo));
    cidFont_->Set("CIDToGIDMap", OBJ_NAME("Identity"));
    cidFont_->Set("FontDescriptor", descriptor_->Reference());
    cidFont_->Set("Subtype", OBJ_NAME("CIDFontType2"));
    cidFont_->Set("Type", OBJ_NAME("Font"));
    cidFont_->Set("W", std::move(widthRuns));

    // Made once the codes are final, from textOf_, so it maps each code used to its character.
    toUnicode_->SetStream(ToUnicodeMap());

    OBJ_ARRAY descendants;
    descendants.Add(cidFont_->Reference());
    Set("BaseFont", baseFont);
    Set("DescendantFonts", std::move(descendants));
    Set("Encoding", OBJ_NAME("Identity-H"));
    Set("Name", OBJ_NAME(Name()));
    Set("Subtype", OBJ_NAME("Type0"));
    Set("ToUnicode", toUnicode_->Reference());
    Set("Type", OBJ_NAME("Font"));
}

_buffer CEmbeddedFontObj::ToUnicodeMap() const
{
    _buffer map = "/CIDInit /ProcSet findresource begin\r\n"
                  "12 dict begin\r\n"
                  "begincmap\r\n"
                  "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\r\n"
                  "/CMapName /Adobe-Identity-UCS def\r\n"
                  "/CMapType 2 def\r\n"
                  "1 begincodespacerange\r\n"
                  "<0000> <FFFF>\r\n"
                  "endcodespacerange\r\n";
    // A map lists at most 100 entries per block.
    for (size_t first = 0; first < textOf_.size(); first += 100) {
        // Blocks of at most 100: 250 codes give blocks of 100, 100 and 50.
        const size_t count = std::min<size_t>(100, textOf_.size() - first);
        AppendInteger(map, static_cast<long long>(count));
        map += " beginbfchar\r\n";
        for (size_t i = first; i < first + count; ++i) {
            map += '<';
            // Code i + 1 because textOf_[0] belongs to code 1; code 0 is not listed.
            AppendHex4(map, static_cast<uint32_t>(i + 1));
            map += "> <";
            AppendUtf16Hex(map, textOf_[i]);
            map += ">\r\n";
        }
        map += "endbfchar\r\n";
    }
    map += "endcmap\r\n"
           "CMapName currentdict /CMap defineresource pop\r\n"
           "end\r\n"
           "end";
    return map;
}

}  // namespace DOC_PDF
