// Reading a TrueType font: the table directory (of a plain font or of one face of a
// collection), the metrics, the Unicode character map (formats 4 and 12), glyph locations and
// composite glyphs, and the few facts a font descriptor states. Offsets are checked against the
// end of the bytes before every read.
#include "pdf/TrueTypeFont.h"

#include <algorithm>

namespace DOC_PDF {

// Checks the offset before subtracting, so a large offset cannot wrap the size difference around.
uint16_t ReadU16(std::string_view bytes, size_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < 2)
        return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + offset);
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Two's-complement reinterpretation: for example, 0xFFFF reads as -1.
int16_t ReadS16(std::string_view bytes, size_t offset)
{
    return static_cast<int16_t>(ReadU16(bytes, offset));
}

uint32_t ReadU32(std::string_view bytes, size_t offset)
{
    // Each half is bounds-checked on its own, so a value straddling the end keeps its real high
    // half and gets 0 as its low half.
    return (static_cast<uint32_t>(ReadU16(bytes, offset)) << 16) | ReadU16(bytes, offset + 2);
}

namespace {

// The flags of a composite glyph's component record.
constexpr uint16_t kArgsAreWords = 0x0001;
// Each of these flags sets the size of the transform after the arguments: 2, 4 or 8 bytes, which
// ComponentsOfGlyphData skips.
constexpr uint16_t kHasScale = 0x0008;
constexpr uint16_t kMoreComponents = 0x0020;
constexpr uint16_t kHasXYScale = 0x0040;
constexpr uint16_t kHasTwoByTwo = 0x0080;

// One 16-bit contour count plus four 16-bit box values.
constexpr size_t kGlyphHeaderSize = 10;  // numberOfContours and the bounding box

bool Fits(std::string_view bytes, size_t offset, size_t length)
{
    // Written without offset + length, so values taken from the file cannot overflow the sum.
    return offset <= bytes.size() && bytes.size() - offset >= length;
}

std::string_view Tag(std::string_view bytes, size_t offset)
{
    // An empty view when cut off, so comparisons with "ttcf" and the version tags simply fail.
    return Fits(bytes, offset, 4) ? bytes.substr(offset, 4) : std::string_view();
}

// Returns false so a caller can write return Fail(...), or end a condition with || Fail(...).
bool Fail(std::string& why, const char* reason)
{
    why = reason;
    return false;
}

// A name as a PDF font name may carry it: letters, digits, '-', '_' and '.', at most 63.
std::string PlainFontName(const std::string& name)
{
    std::string plain;
    for (const char c : name) {
        // Other characters are dropped, not replaced, and so is anything past 63 kept characters.
        // For example, "Foo Bar-Bold" becomes "FooBar-Bold".
        const bool letterOrDigit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if ((letterOrDigit || c == '-' || c == '_' || c == '.') && plain.size() < 63)
            plain += c;
    }
    return plain;
}

}  // namespace

std::vector<GlyphComponent> ComponentsOfGlyphData(std::string_view glyph)
{
    std::vector<GlyphComponent> components;
    // A negative contour count marks a composite glyph; a simple or too-short glyph gives no
    // components.
    if (glyph.size() < kGlyphHeaderSize || ReadS16(glyph, 0) >= 0)
        return components;
    size_t pos = kGlyphHeaderSize;
    while (Fits(glyph, pos, 4)) {
        const uint16_t flags = ReadU16(glyph, pos);
        // The glyph number follows the 16-bit flags; its offset is kept so a subset can rewrite it
        // in place.
        const GlyphComponent component{ReadU16(glyph, pos + 2), pos + 2};
        pos += 4;
        // The two arguments take 2 bytes each with kArgsAreWords, else 1 byte each. For example,
        // flags 0x0021 make an 8-byte record.
        pos += (flags & kArgsAreWords) ? 4 : 2;
        if (flags & kHasScale)
            pos += 2;
        else if (flags & kHasXYScale)
            pos += 4;
        else if (flags & kHasTwoByTwo)
            pos += 8;
        // A record that runs past the end is dropped, and the walk stops there.
        if (pos > glyph.size())
            break;
        components.push_back(component);
        if (!(flags & kMoreComponents))
            break;
    }
    return components;
}

std::unique_ptr<CTrueTypeFont> CTrueTypeFont::Load(std::string bytes, int faceIndex,
                                                   std::string* why)
{
    // bytes_ is stored before the tables are read, because tables_, cmap_ and every later read are
    // views into it.
    std::unique_ptr<CTrueTypeFont> font(new CTrueTypeFont());
    font->bytes_ = std::move(bytes);
    std::string reason;
    // The order matters: ReadTables fills tables_, ReadMetrics needs head, hhea and maxp and sets
    // glyphCount_, and the character map relies on both. ReadDescriptorFacts cannot fail.
    if (font->ReadTables(faceIndex, reason) && font->ReadMetrics(reason) &&
        font->ChooseCharacterMap(reason)) {
        font->ReadDescriptorFacts();
        return font;
    }
    if (why)
        *why = reason;
    return nullptr;
}

bool CTrueTypeFont::ReadTables(int faceIndex, std::string& why)
{
    const std::string_view file = bytes_;
    size_t start = 0;
    if (Tag(file, 0) == "ttcf") {
        // A collection header holds the face count at 8 and one 32-bit directory offset per face
        // from 12.
        const uint32_t faces = ReadU32(file, 8);
        if (faceIndex < 0 || static_cast<uint32_t>(faceIndex) >= faces ||
            !Fits(file, 12 + 4 * size_t(faceIndex), 4))
            return Fail(why, "the collection has no such face");
        start = ReadU32(file, 12 + 4 * size_t(faceIndex));
    } else if (faceIndex != 0) {
        return Fail(why, "a single font has only face 0");
    }
    const std::string_view version = Tag(file, start);
    if (version == "OTTO")
        return Fail(why, "CFF outlines, not TrueType");
    // Accepts the 0x00010000 version or "true".
    if (version != std::string_view("\0\1\0\0", 4) && version != "true")
        return Fail(why, "not a TrueType font");

    // Table records are 16 bytes from start + 12: tag, checksum, offset and length.
    const uint16_t count = ReadU16(file, start + 4);
    if (!Fits(file, start + 12, size_t(count) * 16))
        return Fail(why, "the table directory is cut off");
    for (size_t i = 0; i < count; ++i) {
        const size_t record = start + 12 + 16 * i;
        // Offsets count from the start of the whole file, even for a face of a collection.
        const uint32_t offset = ReadU32(file, record + 8);
        const uint32_t length = ReadU32(file, record + 12);
        if (!Fits(file, offset, length))
            return Fail(why, "a table lies beyond the end of the file");
        // A repeated tag overwrites the earlier table.
        tables_[std::string(Tag(file, record))] = file.substr(offset, length);
    }
    for (const char* required : {"head", "hhea", "maxp", "hmtx", "loca", "glyf"}) {
        if (!tables_.count(required))
            return Fail(why, "a table TrueType outlines need is missing");
    }
    return true;
}

bool CTrueTypeFont::ReadMetrics(std::string& why)
{
    const std::string_view head = tables_["head"];
    const std::string_view hhea = tables_["hhea"];
    const std::string_view maxp = tables_["maxp"];
    // The minimum sizes cover the furthest fields read: indexToLocFormat at head 50,
    // numberOfHMetrics at hhea 34, numGlyphs at maxp 4.
    if (head.size() < 54 || hhea.size() < 36 || maxp.size() < 6)
        return Fail(why, "a header table is too short");
    unitsPerEm_ = ReadU16(head, 18);
    if (unitsPerEm_ < 16 || unitsPerEm_ > 16384)
        return Fail(why, "the em size is out of range");
    xMin_ = ReadS16(head, 36);
    yMin_ = ReadS16(head, 38);
    xMax_ = ReadS16(head, 40);
    yMax_ = ReadS16(head, 42);
    const int16_t locaFormat = ReadS16(head, 50);
    if (locaFormat != 0 && locaFormat != 1)
        return Fail(why, "unknown glyph location format");
    longOffsets_ = locaFormat == 1;

    glyphCount_ = ReadU16(maxp, 4);
    ascent_ = ReadS16(hhea, 4);
    descent_ = ReadS16(hhea, 6);
    metricCount_ = ReadU16(hhea, 34);
    // Ensures glyph 0 exists and that AdvanceOf's index metricCount_ - 1 is at least 0.
    if (glyphCount_ < 1 || metricCount_ < 1 || metricCount_ > glyphCount_)
        return Fail(why, "the glyph counts disagree");
    // Only the full metrics are checked. The trailing bearing array may be short;
    // LeftSideBearingOf then reads 0 there.
    if (tables_["hmtx"].size() < 4 * size_t(metricCount_))
        return Fail(why, "the horizontal metrics are cut off");
    // One entry per glyph plus an end entry. For example, 100 glyphs in the short format need 202
    // bytes.
    if (tables_["loca"].size() < (size_t(glyphCount_) + 1) * (longOffsets_ ? 4 : 2))
        return Fail(why, "the glyph locations are cut off");
    return true;
}

bool CTrueTypeFont::ChooseCharacterMap(std::string& why)
{
    const auto found = tables_.find("cmap");
    if (found == tables_.end())
        return true;  // a font that is only addressed by glyph number, like a subset
    const std::string_view cmap = found->second;
    // Encoding records are 8 bytes from 4: platform, encoding and subtable offset.
    const uint16_t count = ReadU16(cmap, 2);
    int bestRank = 0;
    for (size_t i = 0; i < count && Fits(cmap, 4 + 8 * i, 8); ++i) {
        const uint16_t platform = ReadU16(cmap, 4 + 8 * i);
        const uint16_t encoding = ReadU16(cmap, 4 + 8 * i + 2);
        const uint32_t offset = ReadU32(cmap, 4 + 8 * i + 4);
        const uint16_t format = ReadU16(cmap, offset);
        // Platform 0, or platform 3 with encoding 1 or 10.
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode || !Fits(cmap, offset, 16))
            continue;
        // A full-range map (format 12) is preferred over a map of the basic plane (format 4).
        // The subtable is read up to the end of the cmap table: the 16-bit length of a large
        // format 4 map is often wrong.
        const std::string_view subtable = cmap.substr(offset);
        int rank = 0;
        // Format 12 holds its group count at 12 and 12-byte groups from 16.
        if (format == 12 && Fits(subtable, 16, size_t(ReadU32(subtable, 12)) * 12))
            rank = 2;
        const uint16_t segmentBytes = ReadU16(subtable, 6);
        // segCountX2 at 6. The check from 16 covers the end codes at 14, the pad, and the start,
        // delta and range-offset arrays; glyph indices read past it come back as 0.
        if (format == 4 && segmentBytes >= 2 && segmentBytes % 2 == 0 &&
            Fits(subtable, 16, size_t(segmentBytes) * 4))
            rank = 1;
        // Strictly greater, so the first subtable of the best rank is kept.
        if (rank > bestRank) {
            bestRank = rank;
            cmap_ = subtable;
            cmapFormat_ = format;
        }
    }
    return bestRank > 0 || Fail(why, "no Unicode character map");
}

void CTrueTypeFont::ReadDescriptorFacts()
{
    capHeight_ = ascent_;
    if (const auto os2 = tables_.find("OS/2"); os2 != tables_.end()) {
        // sCapHeight exists only from OS/2 version 2; zero or negative values keep the ascent.
        if (ReadU16(os2->second, 0) >= 2 && ReadS16(os2->second, 88) > 0)
            capHeight_ = ReadS16(os2->second, 88);
    }
    if (const auto post = tables_.find("post");
        post != tables_.end() && post->second.size() >= 16) {
        // A 16.16 fixed value: for example, 0xFFF40000 gives -12.0.
        italicAngle_ = static_cast<int32_t>(ReadU32(post->second, 4)) / 65536.0;
        fixedPitch_ = ReadU32(post->second, 12) != 0;
    }
    const auto name = tables_.find("name");
    if (name == tables_.end())
        return;
    const std::string_view names = name->second;
    const uint16_t count = ReadU16(names, 2);
    const size_t strings = ReadU16(names, 4);
    std::string windowsName, macName;
    for (size_t i = 0; i < count && Fits(names, 6 + 12 * i, 12); ++i) {
        const size_t record = 6 + 12 * i;
        const uint16_t platform = ReadU16(names, record);
        const size_t length = ReadU16(names, record + 8);
        // Name records hold nameID at +6, length at +8, and an offset at +10 relative to the
        // string storage.
        const size_t offset = strings + ReadU16(names, record + 10);
        // Only nameID 6 is taken.
        if (ReadU16(names, record + 6) != 6 || !Fits(names, offset, length))
            continue;
        const std::string_view text = names.substr(offset, length);
        if (platform == 3 && windowsName.empty()) {
            // Windows names are UTF-16BE; a unit of 0x80 or above becomes '_', which PlainFontName
            // then keeps.
            for (size_t at = 0; at + 1 < text.size(); at += 2)
                windowsName +=
                    static_cast<char>(ReadU16(text, at) < 0x80 ? ReadU16(text, at) : '_');
        } else if (platform == 1 && macName.empty()) {
            macName = text;
        }
    }
    // The Windows name wins over the Mac name.
    postScriptName_ = PlainFontName(windowsName.empty() ? macName : windowsName);
}

GlyphId CTrueTypeFont::GlyphOf(char32_t codePoint) const
{
    uint32_t glyph = 0;
    if (cmapFormat_ == 12) {
        const uint32_t groups = ReadU32(cmap_, 12);
        uint32_t low = 0, high = groups;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            const size_t group = 16 + size_t(middle) * 12;
            // Groups are sorted by code point: start at +0, end at +4, first glyph at +8. For
            // example, group 0x41-0x5A starting at glyph 36 maps 'C' to 38.
            if (codePoint > ReadU32(cmap_, group + 4)) {
                low = middle + 1;
            } else if (codePoint < ReadU32(cmap_, group)) {
                high = middle;
            } else {
                glyph = ReadU32(cmap_, group + 8) + (codePoint - ReadU32(cmap_, group));
                break;
            }
        }
    } else if (cmapFormat_ == 4 && codePoint <= 0xFFFF) {
        const size_t segments = ReadU16(cmap_, 6) / 2;
        const size_t ends = 14, starts = 16 + 2 * segments, deltas = starts + 2 * segments,
                     ranges = deltas + 2 * segments;
        // The first segment whose end is at or above the character.
        size_t low = 0, high = segments;
        while (low < high) {
            const size_t middle = low + (high - low) / 2;
            if (ReadU16(cmap_, ends + 2 * middle) < codePoint)
                low = middle + 1;
            else
                high = middle;
        }
        // A segment whose end is at or above the character but whose start is above it leaves a
        // gap, so the glyph stays 0.
        if (low < segments && ReadU16(cmap_, starts + 2 * low) <= codePoint) {
            const uint16_t delta = ReadU16(cmap_, deltas + 2 * low);
            const uint16_t rangeOffset = ReadU16(cmap_, ranges + 2 * low);
            if (rangeOffset == 0) {
                // The delta is added modulo 65536. For example, 0x41 + 0xFFE3 gives glyph 36.
                glyph = (codePoint + delta) & 0xFFFF;
            } else {
                // The range offset counts from its own place in the array, so the glyph index lies
                // that many bytes further on.
                const size_t at = ranges + 2 * low + rangeOffset +
                                  2 * (codePoint - ReadU16(cmap_, starts + 2 * low));
                const uint16_t mapped = ReadU16(cmap_, at);
                glyph = mapped == 0 ? 0 : (mapped + delta) & 0xFFFF;
            }
        }
    }
    // A glyph number the font does not have becomes 0.
    return glyph < static_cast<uint32_t>(glyphCount_) ? static_cast<GlyphId>(glyph) : 0;
}

bool CTrueTypeFont::Draws(char32_t codePoint) const
{
    const GlyphId glyph = GlyphOf(codePoint);
    if (glyph == 0)
        return false;
    // Spaces, line and format characters have no outline by nature.
    const bool blank = codePoint <= 0x20 || (codePoint >= 0x7F && codePoint <= 0xA0) ||
                       codePoint == 0x00AD || codePoint == 0x1680 || codePoint == 0x180E ||
                       (codePoint >= 0x2000 && codePoint <= 0x200F) ||
                       (codePoint >= 0x2028 && codePoint <= 0x202F) ||
                       (codePoint >= 0x205F && codePoint <= 0x206F) || codePoint == 0x3000 ||
                       codePoint == 0xFEFF;
    // A blank counts as drawn even when its glyph has no outline.
    return blank || !GlyphData(glyph).empty();
}

uint16_t CTrueTypeFont::AdvanceOf(GlyphId glyph) const
{
    // Glyphs at or past metricCount_ share the last full metric's advance.
    const int metric = std::min<int>(glyph, metricCount_ - 1);
    return ReadU16(tables_.at("hmtx"), 4 * size_t(metric));
}

int16_t CTrueTypeFont::LeftSideBearingOf(GlyphId glyph) const
{
    const std::string_view hmtx = tables_.at("hmtx");
    if (glyph < metricCount_)
        return ReadS16(hmtx, 4 * size_t(glyph) + 2);
    // Bearings of those glyphs come from the array after the full metrics.
    return ReadS16(hmtx, 4 * size_t(metricCount_) + 2 * size_t(glyph - metricCount_));
}

bool CTrueTypeFont::GlyphRange(GlyphId glyph, size_t& start, size_t& end) const
{
    if (glyph >= glyphCount_)
        return false;
    const std::string_view loca = tables_.at("loca");
    if (longOffsets_) {
        start = ReadU32(loca, 4 * size_t(glyph));
        end = ReadU32(loca, 4 * size_t(glyph) + 4);
    } else {
        // The short format stores half the offset.
        start = 2 * size_t(ReadU16(loca, 2 * size_t(glyph)));
        end = 2 * size_t(ReadU16(loca, 2 * size_t(glyph) + 2));
    }
    // Equal offsets mean an empty glyph; an end beyond glyf counts as damaged.
    return start < end && end <= tables_.at("glyf").size();
}

std::string_view CTrueTypeFont::GlyphData(GlyphId glyph) const
{
    size_t start = 0, end = 0;
    if (!GlyphRange(glyph, start, end))
        return {};
    return tables_.at("glyf").substr(start, end - start);
}

std::vector<GlyphId> CTrueTypeFont::ComponentsOf(GlyphId glyph) const
{
    std::vector<GlyphId> glyphs;
    // GlyphData is empty for a damaged glyph, so that gives no components either.
    for (const GlyphComponent& component : ComponentsOfGlyphData(GlyphData(glyph)))
        glyphs.push_back(component.glyph);
    return glyphs;
}

}  // namespace DOC_PDF
