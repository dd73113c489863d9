// The rich-text writer. Tables first (fonts in the order of first use, colours after the
// automatic entry 0), then the paragraphs.
#include "store/RtfWriter.h"

#include "store/CodePages.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

constexpr int kCodePage = 1252;

template <typename T>
int IndexOf(std::vector<T>& table, const T& value)
{
    const auto found = std::find(table.begin(), table.end(), value);
    if (found != table.end())
        return int(found - table.begin());
    table.push_back(value);
    return int(table.size()) - 1;
}

void AppendNumber(std::string& out, const char* word, long value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "\\%s%ld", word, value);
    out += buffer;
}

// `text` as valid UTF-8 without the characters rich text cannot carry: control characters
// other than tabs and line breaks (in font names, those too, and ';', which ends a name).
std::string Writable(std::string_view text, bool fontName)
{
    std::string kept;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = DecodeUtf8(text, pos);
        const bool layout = !fontName && (c == U'\t' || c == U'\n');
        if ((c < 0x20 && !layout) || (fontName && c == U';'))
            continue;
        AppendUtf8(kept, c);
    }
    return kept;
}

// Writable text with the characters RTF reserves escaped, tabs and line breaks as control
// words, and everything outside ASCII as \'hh or \uN.
void AppendEscaped(std::string& out, std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = DecodeUtf8(text, pos);
        if (c == U'\\' || c == U'{' || c == U'}') {
            out += '\\';
            out += char(c);
        } else if (c == U'\t') {
            out += "\\tab ";
        } else if (c == U'\n') {
            out += "\\line ";
        } else if (c < 0x7F) {
            out += char(c);
        } else if (const int byte = UnicodeToCodePage(kCodePage, c); byte >= 0) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\'";
            out += kHex[(byte >> 4) & 0xF];
            out += kHex[byte & 0xF];
        } else if (c <= 0xFFFF) {
            AppendNumber(out, "u", long(int16_t(uint16_t(c))));
            out += '?';
        } else {
            const char32_t v = c - 0x10000;
            AppendNumber(out, "u", long(int16_t(uint16_t(0xD800 + (v >> 10)))));
            out += '?';
            AppendNumber(out, "u", long(int16_t(uint16_t(0xDC00 + (v & 0x3FF)))));
            out += '?';
        }
    }
}

const char* AlignmentWord(RtfAlignment alignment)
{
    switch (alignment) {
    case RtfAlignment::Centre: return "\\qc";
    case RtfAlignment::Right: return "\\qr";
    case RtfAlignment::Justify: return "\\qj";
    case RtfAlignment::Left: break;
    }
    return "";
}

// What the writer can express: control characters (other than tabs and line breaks) dropped
// from texts and font names, runs left empty dropped, neighbours of one format joined. The
// reader reads the written text back to exactly this.
RtfDocument Normalised(const RtfDocument& document)
{
    RtfDocument normalised;
    for (const RtfParagraph& paragraph : document.paragraphs) {
        RtfParagraph kept{paragraph.alignment, {}};
        for (RtfRun run : paragraph.runs) {
            run.text = Writable(run.text, false);
            run.font = Writable(run.font, true);
            if (run.text.empty())
                continue;
            if (!kept.runs.empty() && kept.runs.back().SameFormat(run))
                kept.runs.back().text += run.text;
            else
                kept.runs.push_back(std::move(run));
        }
        normalised.paragraphs.push_back(std::move(kept));
    }
    return normalised;
}

class Writer {
public:
    explicit Writer(const RtfDocument& document) : document_(Normalised(document))
    {
        CollectTables();
    }

    std::string Write()
    {
        std::string out = "{\\rtf1\\ansi\\ansicpg1252";
        // Text without a font of its own must not take the first font of the table, so then
        // the default font is a number the table does not hold.
        AppendNumber(out, "deff", long(fontlessText_ ? fonts_.size() : 0));
        out += "\\uc1";
        WriteFontTable(out);
        WriteColourTable(out);
        out += '\n';
        for (const RtfParagraph& paragraph : document_.paragraphs)
            WriteParagraph(out, paragraph);
        out += "}";
        return out;
    }

private:
    void CollectTables()
    {
        for (const RtfParagraph& paragraph : document_.paragraphs) {
            for (const RtfRun& run : paragraph.runs) {
                if (run.font.empty())
                    fontlessText_ = true;
                else
                    IndexOf(fonts_, run.font);
                if (run.textColour >= 0)
                    IndexOf(colours_, run.textColour);
                if (run.backColour >= 0)
                    IndexOf(colours_, run.backColour);
            }
        }
    }

    void WriteFontTable(std::string& out) const
    {
        out += "{\\fonttbl";
        for (size_t i = 0; i < fonts_.size(); ++i) {
            out += "{";
            AppendNumber(out, "f", long(i));
            out += "\\fnil\\fcharset0 ";
            AppendEscaped(out, fonts_[i]);
            out += ";}";
        }
        out += "}";
    }

    void WriteColourTable(std::string& out) const
    {
        if (colours_.empty())
            return;
        out += "{\\colortbl;";
        for (const int32_t colour : colours_) {
            AppendNumber(out, "red", (colour >> 16) & 0xFF);
            AppendNumber(out, "green", (colour >> 8) & 0xFF);
            AppendNumber(out, "blue", colour & 0xFF);
            out += ';';
        }
        out += "}";
    }

    void WriteParagraph(std::string& out, const RtfParagraph& paragraph)
    {
        out += "\\pard";
        out += AlignmentWord(paragraph.alignment);
        for (const RtfRun& run : paragraph.runs)
            WriteRun(out, run);
        out += "\\par\n";
    }

    void WriteRun(std::string& out, const RtfRun& run)
    {
        out += '{';
        const size_t wordsStart = out.size();
        if (!run.font.empty())
            AppendNumber(out, "f", IndexOf(fonts_, run.font));
        if (run.halfPoints > 0)
            AppendNumber(out, "fs", run.halfPoints);
        if (run.bold)
            out += "\\b";
        if (run.italic)
            out += "\\i";
        if (run.underline)
            out += "\\ul";
        if (run.strike)
            out += "\\strike";
        if (run.textColour >= 0)
            AppendNumber(out, "cf", IndexOf(colours_, run.textColour) + 1);
        if (run.backColour >= 0) {
            const int index = IndexOf(colours_, run.backColour) + 1;
            AppendNumber(out, "chcbpat", index);
            AppendNumber(out, "highlight", index);
        }
        if (out.size() > wordsStart)
            out += ' ';
        AppendEscaped(out, run.text);
        out += '}';
    }

    const RtfDocument document_;
    std::vector<std::string> fonts_;
    std::vector<int32_t> colours_;
    bool fontlessText_ = false;
};

}  // namespace

std::string WriteRtf(const RtfDocument& document) { return Writer(document).Write(); }
