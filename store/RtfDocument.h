// The document model that item descriptions are read into and written from: paragraphs of
// formatted runs. It is the common ground of the rich-text reader, the writer, the plain text of
// the item report and the bridge to the description editor. Formats are resolved values (a font
// name, a size, a colour), never indexes into tables, so two documents compare by content.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One stretch of text with one character format. Text is UTF-8; a tab is '\t' and a line break
// inside the paragraph is '\n'.
struct RtfRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::string font;         // face name; empty: the reader's or viewer's default
    int halfPoints = 0;       // font size in half points; 0: not given
    int32_t textColour = -1;  // 0x00RRGGBB; -1: automatic (window text)
    int32_t backColour = -1;  // 0x00RRGGBB; -1: none

    // Same character format (text aside): such neighbours are one run.
    bool SameFormat(const RtfRun& other) const;
    bool operator==(const RtfRun&) const = default;
};

enum class RtfAlignment { Left, Centre, Right, Justify };

struct RtfParagraph {
    RtfAlignment alignment = RtfAlignment::Left;
    std::vector<RtfRun> runs;

    bool operator==(const RtfParagraph&) const = default;
};

struct RtfDocument {
    std::vector<RtfParagraph> paragraphs;

    // The visible text: paragraphs joined by '\n', tabs and line breaks kept.
    std::string PlainText() const;
    bool operator==(const RtfDocument&) const = default;
};
