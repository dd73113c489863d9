// Where a document finds a font for text the standard fonts cannot show. The PDF writer knows
// no font directories and no font matching: its caller hands it a source (CDocPDF::
// SetFontSource) that names a font file for some characters, and the writer reads that file,
// embeds a subset of it and shows those characters in it. Without a source, or when the source
// knows no font, such text is written in the standard fonts with "?" for what they lack.
#pragma once

#include "pdf/PdfInterfaces.h"

#include <optional>
#include <string>

namespace DOC_PDF {

// A face of a font file: its path and its index in a collection (0 for a single font).
struct FontFileRef {
    std::string path;
    int faceIndex = 0;
    bool operator==(const FontFileRef&) const = default;
};

class IFontSource {
public:
    virtual ~IFontSource() = default;
    // A TrueType-outlined font file that has a glyph for every one of `characters` (when no
    // file has them all, the one that has most of them), in a design like `style` where there
    // is a choice; nothing when no font shows any of them. Called only for characters the
    // standard fonts cannot show, when no font the document has for the style draws them.
    virtual std::optional<FontFileRef> FindFont(tpStandartFont style,
                                                const std::u32string& characters) = 0;
};

}  // namespace DOC_PDF
