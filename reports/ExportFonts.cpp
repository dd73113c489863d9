// Standard fonts to font wishes, answered by the platform's font finder.
#include "reports/ExportFonts.h"

#include "platform/FontFinder.h"

#include <algorithm>

namespace {

FontWish WishFor(tpStandartFont style)
{
    const auto index = static_cast<int>(style);  // four styles per family: the enumeration's order
    static const char* const families[] = {"Times New Roman", "Arial", "Courier New"};
    FontWish wish;
    wish.family = families[std::min(index / 4, 2)];
    wish.bold = index % 4 >= 2;
    wish.italic = index % 2 == 1;
    return wish;
}

}  // namespace

std::optional<DOC_PDF::FontFileRef> CSystemFontSource::FindFont(tpStandartFont style,
                                                                const std::u32string& characters)
{
    const std::optional<FontFileMatch> match = FindTrueTypeFont(WishFor(style), characters);
    if (!match)
        return std::nullopt;
    return DOC_PDF::FontFileRef{match->path, match->faceIndex};
}

DOC_PDF::IFontSource& SystemFontSource()
{
    static CSystemFontSource source;
    return source;
}
