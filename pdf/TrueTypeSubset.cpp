// Writing a subset font: the new glyf and loca from the kept glyphs (composite components
// renumbered), hmtx with one full metric per glyph, head, hhea and maxp copied with the new
// counts, the hinting tables copied as they are, and a table directory with checksums.
#include "pdf/TrueTypeSubset.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace DOC_PDF {

namespace {

void PutU16(std::string& out, size_t offset, uint16_t value)
{
    out[offset] = static_cast<char>(value >> 8);
    out[offset + 1] = static_cast<char>(value & 0xFF);
}

void PutU32(std::string& out, size_t offset, uint32_t value)
{
    PutU16(out, offset, static_cast<uint16_t>(value >> 16));
    PutU16(out, offset + 2, static_cast<uint16_t>(value & 0xFFFF));
}

void AppendU16(std::string& out, uint16_t value)
{
    out.append(2, '\0');
    PutU16(out, out.size() - 2, value);
}

void AppendU32(std::string& out, uint32_t value)
{
    out.append(4, '\0');
    PutU32(out, out.size() - 4, value);
}

void PadToFour(std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); }

// The TrueType checksum: the sum of the big-endian 32-bit words, the last one padded with 0.
uint32_t Checksum(std::string_view bytes)
{
    uint32_t sum = 0;
    for (size_t at = 0; at < bytes.size(); at += 4) {
        uint32_t word = 0;
        for (size_t i = 0; i < 4; ++i) {
            const auto byte = at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0;
            word = (word << 8) | byte;
        }
        sum += word;
    }
    return sum;
}

struct GlyphTables {
    std::string glyf;
    std::string loca;
    std::string hmtx;
};

GlyphTables WriteGlyphs(const CTrueTypeFont& font, const std::vector<GlyphId>& order)
{
    std::unordered_map<GlyphId, GlyphId> numberInSubset;
    for (size_t i = 0; i < order.size(); ++i)
        numberInSubset.emplace(order[i], static_cast<GlyphId>(i));

    GlyphTables tables;
    for (const GlyphId glyph : order) {
        AppendU32(tables.loca, static_cast<uint32_t>(tables.glyf.size()));
        AppendU16(tables.hmtx, font.AdvanceOf(glyph));
        AppendU16(tables.hmtx, static_cast<uint16_t>(font.LeftSideBearingOf(glyph)));
        std::string data(font.GlyphData(glyph));
        for (const GlyphComponent& component : ComponentsOfGlyphData(data)) {
            const auto found = numberInSubset.find(component.glyph);
            PutU16(data, component.offset, found == numberInSubset.end() ? 0 : found->second);
        }
        tables.glyf += data;
        PadToFour(tables.glyf);
    }
    AppendU32(tables.loca, static_cast<uint32_t>(tables.glyf.size()));
    return tables;
}

// The font file from its tables, each with its tag; `tables` sorted by tag.
std::string WriteFontFile(const std::vector<std::pair<std::string, std::string>>& tables)
{
    const auto count = static_cast<uint16_t>(tables.size());
    uint16_t power = 1, log2 = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    std::string file;
    AppendU32(file, 0x00010000);
    AppendU16(file, count);
    AppendU16(file, static_cast<uint16_t>(power * 16));               // searchRange
    AppendU16(file, log2);                                            // entrySelector
    AppendU16(file, static_cast<uint16_t>(count * 16 - power * 16));  // rangeShift

    size_t offset = 12 + 16 * tables.size();
    for (const auto& [tag, bytes] : tables) {
        file += tag;
        AppendU32(file, Checksum(bytes));
        AppendU32(file, static_cast<uint32_t>(offset));
        AppendU32(file, static_cast<uint32_t>(bytes.size()));
        offset += (bytes.size() + 3) / 4 * 4;
    }
    size_t headOffset = 0;
    for (const auto& [tag, bytes] : tables) {
        if (tag == "head")
            headOffset = file.size();
        file += bytes;
        PadToFour(file);
    }
    // The whole file sums to 0xB1B0AFBA once head's checkSumAdjustment holds the difference.
    PutU32(file, headOffset + 8, 0xB1B0AFBA - Checksum(file));
    return file;
}

}  // namespace

std::vector<GlyphId> SubsetGlyphOrder(const CTrueTypeFont& font, const std::vector<GlyphId>& used)
{
    std::vector<GlyphId> order{0};
    std::unordered_set<GlyphId> seen{0};
    for (const GlyphId glyph : used) {
        if (seen.insert(glyph).second)
            order.push_back(glyph);
    }
    // Components are collected breadth first; the seen set ends a cycle a damaged font may hold.
    for (size_t next = 0; next < order.size(); ++next) {
        for (const GlyphId component : font.ComponentsOf(order[next])) {
            if (component < font.GlyphCount() && seen.insert(component).second)
                order.push_back(component);
        }
    }
    return order;
}

std::string WriteTrueTypeSubset(const CTrueTypeFont& font, const std::vector<GlyphId>& order)
{
    const GlyphTables glyphs = WriteGlyphs(font, order);
    const auto glyphCount = static_cast<uint16_t>(order.size());
    const FontTables& source = font.Tables();

    std::string head(source.at("head").substr(0, 54));
    PutU32(head, 8, 0);   // checkSumAdjustment, set once the file is complete
    PutU16(head, 50, 1);  // indexToLocFormat: 32-bit offsets
    std::string hhea(source.at("hhea").substr(0, 36));
    PutU16(hhea, 34, glyphCount);  // numberOfHMetrics: every glyph has a full metric
    std::string maxp(source.at("maxp"));
    PutU16(maxp, 4, glyphCount);

    std::vector<std::pair<std::string, std::string>> tables;
    for (const char* hinting : {"cvt ", "fpgm", "prep"}) {
        if (const auto found = source.find(hinting); found != source.end())
            tables.emplace_back(hinting, std::string(found->second));
    }
    tables.emplace_back("glyf", glyphs.glyf);
    tables.emplace_back("head", head);
    tables.emplace_back("hhea", hhea);
    tables.emplace_back("hmtx", glyphs.hmtx);
    tables.emplace_back("loca", glyphs.loca);
    tables.emplace_back("maxp", maxp);
    std::sort(tables.begin(), tables.end());
    return WriteFontFile(tables);
}

}  // namespace DOC_PDF
