// The fonts of a document as the pages' font resources see them, and the standard Type 1 fonts
// with their encoding object (WinAnsiEncoding). One font object exists per standard font used,
// shared by every page; its resource name is "F" and its serial number in order of first use
// (F1, F2, ...), a numbering the embedded fonts (pdf/EmbeddedFontObj.h) share.
#pragma once

#include "pdf/FileObj.h"
#include "pdf/PdfInterfaces.h"

#include <memory>
#include <string>

namespace DOC_PDF {

// "Times-Roman", ..., "Courier-BoldOblique"; null for a value outside the enumeration.
const char* StandardFontName(tpStandartFont font);

// A font object of the document under its resource name "F<serial>".
class CFontResource : public CFileObj {
public:
    CFontResource(CObjectCounter& counter, int serial)
        : CFileObj(counter), name_("F" + std::to_string(serial))
    {}
    // The resource name without the slash: "F1".
    const std::string& Name() const { return name_; }

private:
    std::string name_;
};

class CFontObj final : public CFontResource {
public:
    // The font object takes the next object number, its encoding object the one after.
    CFontObj(CObjectCounter& counter, tpStandartFont font, int serial);
    ~CFontObj() override;

    tpStandartFont Font() const { return font_; }

    // The font object, then its encoding object.
    void WriteTo(_buffer& out, CXRefList& xref) override;

private:
    tpStandartFont font_;
    std::unique_ptr<CFileObj> encoding_;
};

}  // namespace DOC_PDF
