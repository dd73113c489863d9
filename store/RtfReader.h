// Reads rich text format (the descriptions of items, also those written by other programs'
// editors) into an RtfDocument. The reader is handed outside input, so it never fails: it keeps
// what it can read and skips what it does not know.
//
// Read: paragraphs (\par) with alignment, bold, italic, underline, strike-out, the font table and
// sizes, the colour table with text and background colours (\cf, \cb, \chcbpat, \highlight),
// \uN with its fallback characters skipped as \ucN says, \'hh in the document's code page
// (\ansicpg, 1252 when absent; a font's \fcharset wins for its text), tabs, line breaks, special
// characters (\bullet, dashes, quotes) and list and bullet texts (\pntext, \listtext) as text.
// Bytes above 0x7F written as they are count as UTF-8 where they form it (the dataset keeps
// texts as UTF-8), else as bytes of the code page.
// Skipped whole, with the text around them kept: \* destinations the reader does not know,
// pictures, objects, the style sheet, document information, headers and footers, field
// instructions (a field's result text is kept), hidden text and \binN data.
//
// Bounds, so that damaged or hostile input cannot crash or stall it: one pass over the input;
// groups nested deeper than kMaxRtfDepth are skipped whole (the text around them stays);
// numbers are clamped to 32 bits; a control word longer than 32 letters is an unknown one;
// \ucN swallows at most 16 characters; \binN skips at most to the end of the input; font and
// colour tables keep at most 4096 entries and font names 255 bytes; control characters are not
// text. Input that does not start with "{\rtf" is taken as plain text, one paragraph a line.
#pragma once

#include "store/RtfDocument.h"

#include <string>
#include <string_view>

constexpr int kMaxRtfDepth = 100;

RtfDocument ReadRtf(std::string_view rtf);

// The visible text of a description (paragraphs joined by '\n'), as the item report prints it.
std::string RtfPlainText(std::string_view rtf);
