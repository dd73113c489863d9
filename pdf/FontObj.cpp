// The font and encoding dictionaries of a standard font.
#include "pdf/FontObj.h"

#include <iterator>

namespace DOC_PDF {

const char* StandardFontName(tpStandartFont font)
{
    static const char* const names[] = {
        "Times-Roman", "Times-Italic",      "Times-Bold",     "Times-BoldItalic",
        "Helvetica",   "Helvetica-Oblique", "Helvetica-Bold", "Helvetica-BoldOblique",
        "Courier",     "Courier-Oblique",   "Courier-Bold",   "Courier-BoldOblique",
    };
    // The enumerators count from 0 in the order of the table, so the cast gives a table index; for
    // example, Helvetica (4) gives "Helvetica", and 12 or more gives null.
    const auto index = static_cast<unsigned>(font);
    return index < std::size(names) ? names[index] : nullptr;
}

CFontObj::CFontObj(CObjectCounter& counter, tpStandartFont font, int serial)
    : CFontResource(counter, serial), font_(font)
{
    // The encoding object has to exist before the "Encoding" entry is set below, because that
    // entry holds its reference.
    encoding_ = std::make_unique<CFileObj>(counter);
    encoding_->Set("BaseEncoding", OBJ_NAME("WinAnsiEncoding"));
    encoding_->Set("Type", OBJ_NAME("Encoding"));

    const char* baseFont = StandardFontName(font);
    // A font outside the enumeration is named Courier, so the dictionary never gets an empty
    // BaseFont.
    Set("BaseFont", OBJ_NAME(baseFont ? baseFont : "Courier"));
    Set("Encoding", encoding_->Reference());
    Set("Name", OBJ_NAME(Name()));
    Set("Subtype", OBJ_NAME("Type1"));
    Set("Type", OBJ_NAME("Font"));
}

CFontObj::~CFontObj() = default;

void CFontObj::WriteTo(_buffer& out, CXRefList& xref)
{
    CFileObj::WriteTo(out, xref);
    encoding_->WriteTo(out, xref);
}

}  // namespace DOC_PDF
