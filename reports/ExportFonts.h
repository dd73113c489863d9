// The fonts of the PDF export for text the standard fonts cannot show: the font source the
// export hands its document, which asks the platform's font finder (fontconfig) for a TrueType
// font in the design of the standard font the text is meant in (Times-Roman asks for "Times New
// Roman", Helvetica for "Arial", Courier for "Courier New", with their bold and italic forms).
#pragma once

#include "pdf/FontSource.h"

class CSystemFontSource final : public DOC_PDF::IFontSource {
public:
    std::optional<DOC_PDF::FontFileRef> FindFont(tpStandartFont style,
                                                 const std::u32string& characters) override;
};

// The one source of the process (it holds no state of its own).
DOC_PDF::IFontSource& SystemFontSource();
