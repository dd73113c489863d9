// Finding an installed font file for text in any script, through fontconfig: the PDF export
// embeds such a font when its text has characters the standard PDF fonts lack. Only fonts with
// TrueType outlines are offered (the PDF writer embeds glyf outlines; CFF-outlined OpenType
// fonts, bitmap and Type 1 fonts are passed over). Thread-safe.
#pragma once

#include <optional>
#include <string>

// The family, weight and slant the text is meant in; fontconfig's substitutions apply ("Times
// New Roman", "Arial" and "Courier New" reach their metric-compatible stand-ins).
struct FontWish {
    std::string family;
    bool bold = false;
    bool italic = false;
};

// A face of a font file: its path and its index in a collection (0 for a single font).
struct FontFileMatch {
    std::string path;
    int faceIndex = 0;
};

// Of the TrueType fonts in fontconfig's order of preference for `wish` and `characters`, the
// first that has a glyph for every character; when none has them all, the first of those that
// have the most. Nothing when no TrueType font has any of them (or fontconfig is unusable).
std::optional<FontFileMatch> FindTrueTypeFont(const FontWish& wish,
                                              const std::u32string& characters);
