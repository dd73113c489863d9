// A text run: the text operators of one positioned run ("x y Td", then colour, font and text
// for each piece) and the fonts it uses. A text that Windows-1252 holds is one piece in its
// standard font, as it always was. In another text, the characters Windows-1252 holds stay in
// the standard font and the others are shown in the document's embedded fonts that draw them
// (as two-byte glyph codes), each stretch a piece of its own; what no font draws is written in
// the standard font as "?". It is not an object of the file; a page copies it into
// a content object of its own (CPagePDF::AddString).
#pragma once

#include "pdf/ObjBase.h"
#include "pdf/PdfInterfaces.h"

#include <string>
#include <vector>

class CDocPDF;

namespace DOC_PDF {

class CEmbeddedFontObj;
class CFontResource;

// "%f %f %f" of a colour's red, green and blue, each byte / 255.
void AppendColour(_buffer& out, unsigned long colour);

class CStringPDF final : public IStringPDF {
public:
    // A run starting at (x, y); `document` supplies the fonts.
    CStringPDF(::CDocPDF& document, int x, int y);

    void AddText(tpStandartFont font, int size, unsigned long colour, const char* text) override;

    // The operators without BT and ET.
    const _buffer& Content() const { return content_; }
    // The fonts the run uses, each once, in order of first use.
    const std::vector<CFontResource*>& Fonts() const { return fonts_; }

private:
    // Colour, font and size; the shown text follows.
    void AppendPieceStart(CFontResource& font, int size, unsigned long colour);
    void AppendStandardPiece(tpStandartFont font, int size, unsigned long colour,
                             const std::string& winAnsi);
    void AppendEmbeddedPiece(CEmbeddedFontObj& font, int size, unsigned long colour,
                             const std::u32string& characters);

    ::CDocPDF& document_;
    _buffer content_;
    std::vector<CFontResource*> fonts_;
};

}  // namespace DOC_PDF
