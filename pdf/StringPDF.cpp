// Building the operators of a text run. Text for a standard font is converted to Windows-1252,
// the encoding of those fonts, and escaped like any PDF string; text for an embedded font is
// written as a hexadecimal string of its glyph codes. A text is shown piece by piece, each piece
// in one font; within a text object each piece starts where the previous one ended.
#include "pdf/StringPDF.h"

#include "pdf/DocPDF.h"
#include "pdf/EmbeddedFontObj.h"
#include "pdf/FontObj.h"
#include "pdf/TextEncoding.h"

#include <algorithm>

namespace DOC_PDF {

void AppendColour(_buffer& out, unsigned long colour)
{
    const unsigned channels[] = {static_cast<unsigned>(colour & 0xFF),
                                 static_cast<unsigned>((colour >> 8) & 0xFF),
                                 static_cast<unsigned>((colour >> 16) & 0xFF)};
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0)
            out += ' ';
        AppendReal(out, static_cast<float>(channels[i]) / 255.0f);
    }
}

CStringPDF::CStringPDF(::CDocPDF& document, int x, int y) : document_(document)
{
    AppendInteger(content_, x);
    content_ += ' ';
    AppendInteger(content_, y);
    content_ += " Td\r\n";
}

namespace {

// A stretch of a text shown in one font: an embedded font, or the run's standard font (null),
// which writes what it lacks as "?".
struct Piece {
    CEmbeddedFontObj* font;
    std::u32string characters;
};

void AddToPieces(std::vector<Piece>& pieces, CEmbeddedFontObj* font, char32_t character)
{
    if (pieces.empty() || pieces.back().font != font)
        pieces.push_back({font, {}});
    pieces.back().characters += character;
}

// Fonts for a stretch of characters that Windows-1252 lacks: the font the document gives for
// the stretch shows what it draws; what it does not draw is offered to the next font the
// document gives for those characters, a few rounds at most. What no font draws is left to the
// standard font. `fonts` receives one font (or null) per character.
void ChooseEmbeddedFonts(::CDocPDF& document, tpStandartFont style, const std::u32string& stretch,
                         std::vector<CEmbeddedFontObj*>& fonts)
{
    fonts.assign(stretch.size(), nullptr);
    std::vector<CEmbeddedFontObj*> tried;
    for (int round = 0; round < 4; ++round) {
        std::u32string open;
        for (size_t i = 0; i < stretch.size(); ++i) {
            if (!fonts[i])
                open += stretch[i];
        }
        CEmbeddedFontObj* font = open.empty() ? nullptr : document.EmbeddedFontFor(style, open);
        if (!font || std::find(tried.begin(), tried.end(), font) != tried.end())
            return;
        tried.push_back(font);
        for (size_t i = 0; i < stretch.size(); ++i) {
            if (!fonts[i] && font->Draws(stretch[i]))
                fonts[i] = font;
        }
    }
}

// The characters in pieces: what Windows-1252 holds stays in the standard font, each stretch
// of other characters goes to the embedded fonts that draw them.
std::vector<Piece> SplitByFont(::CDocPDF& document, tpStandartFont style,
                               const std::u32string& characters)
{
    std::vector<Piece> pieces;
    std::vector<CEmbeddedFontObj*> fonts;
    for (size_t i = 0; i < characters.size();) {
        if (InWinAnsi(characters[i])) {
            AddToPieces(pieces, nullptr, characters[i++]);
            continue;
        }
        size_t end = i;
        while (end < characters.size() && !InWinAnsi(characters[end]))
            ++end;
        const std::u32string stretch = characters.substr(i, end - i);
        ChooseEmbeddedFonts(document, style, stretch, fonts);
        for (size_t k = 0; k < stretch.size(); ++k)
            AddToPieces(pieces, fonts[k], stretch[k]);
        i = end;
    }
    return pieces;
}

}  // namespace

void CStringPDF::AddText(tpStandartFont font, int size, unsigned long colour, const char* text)
{
    if (!StandardFontName(font))
        return;
    const std::string_view utf8 = text ? text : "";
    if (FitsWinAnsi(utf8)) {
        AppendStandardPiece(font, size, colour, ToWinAnsi(utf8));
        return;
    }
    for (const Piece& piece : SplitByFont(document_, font, DecodeUtf8(utf8))) {
        if (piece.font) {
            AppendEmbeddedPiece(*piece.font, size, colour, piece.characters);
        } else {
            std::string bytes;
            for (const char32_t character : piece.characters)
                bytes += ToWinAnsiByte(character);
            AppendStandardPiece(font, size, colour, bytes);
        }
    }
}

void CStringPDF::AppendStandardPiece(tpStandartFont font, int size, unsigned long colour,
                                     const std::string& winAnsi)
{
    CFontObj* standard = document_.FoundFont(font);
    if (!standard)
        return;
    AppendPieceStart(*standard, size, colour);
    AppendEscapedString(content_, winAnsi);
    content_ += " Tj\r\n";
}

void CStringPDF::AppendEmbeddedPiece(CEmbeddedFontObj& font, int size, unsigned long colour,
                                     const std::u32string& characters)
{
    static const char hex[] = "0123456789ABCDEF";
    AppendPieceStart(font, size, colour);
    content_ += '<';
    for (const char byte : font.Encode(characters)) {
        content_ += hex[static_cast<unsigned char>(byte) >> 4];
        content_ += hex[static_cast<unsigned char>(byte) & 0xF];
    }
    content_ += "> Tj\r\n";
}

void CStringPDF::AppendPieceStart(CFontResource& font, int size, unsigned long colour)
{
    if (std::find(fonts_.begin(), fonts_.end(), &font) == fonts_.end())
        fonts_.push_back(&font);
    AppendColour(content_, colour);
    content_ += " rg\r\n/";
    content_ += font.Name();
    content_ += ' ';
    AppendInteger(content_, size);
    content_ += " Tf\r\n";
}

}  // namespace DOC_PDF
