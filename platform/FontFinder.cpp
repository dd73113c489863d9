// fontconfig's sorted list of fonts for a family and a character set, read for the first
// TrueType face that covers the characters.
#include "platform/FontFinder.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <mutex>

namespace {

// These deleters let unique_ptr release fontconfig objects on every early return.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct CharSetDeleter {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// True only when fontconfig reports the face's format as exactly "TrueType"; a face without a
// format entry is rejected.
bool IsTrueType(FcPattern* font)
{
    FcChar8* format = nullptr;
    return FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch && format &&
           std::string(reinterpret_cast<const char*>(format)) == "TrueType";
}

// A face with no charset entry counts as covering none, so it loses to any face that covers at
// least one character.
size_t CoveredCount(FcPattern* font, const std::u32string& characters)
{
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch || !set)
        return 0;
    size_t covered = 0;
    for (const char32_t character : characters) {
        if (FcCharSetHasChar(set, character))
            ++covered;
    }
    return covered;
}

// The file and face of `font`; false for a named instance of a variable font (its index
// carries the instance above bit 16), whose outlines are not those of the file's default.
bool FileOf(FcPattern* font, FontFileMatch& match)
{
    FcChar8* path = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch || !path)
        return false;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    // For example, an index of 0x10001 shifts to 1 and is rejected, while a plain face index of 3
    // shifts to 0 and is kept.
    if (index < 0 || (index >> 16) != 0)
        return false;
    match.path = reinterpret_cast<const char*>(path);
    match.faceIndex = index;
    return true;
}

std::unique_ptr<FcPattern, PatternDeleter> WishPattern(const FontWish& wish,
                                                       const std::u32string& characters)
{
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcCharSet, CharSetDeleter> wanted(FcCharSetCreate());
    if (!pattern || !wanted)
        return nullptr;
    for (const char32_t character : characters)
        FcCharSetAddChar(wanted.get(), character);
    FcPatternAddString(pattern.get(), FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(wish.family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, wish.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, wish.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcPatternAddCharSet(pattern.get(), FC_CHARSET, wanted.get());  // the pattern copies it
    // Config substitution runs before default substitution, so configured aliases and rules see
    // the pattern before the defaults fill in unset properties.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

}  // namespace

std::optional<FontFileMatch> FindTrueTypeFont(const FontWish& wish,
                                              const std::u32string& characters)
{
    // The mutex serialises the whole search, including the one-time FcInit in a function-local
    // static; a failed FcInit is never retried.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    static const bool initialised = FcInit() == FcTrue;
    if (!initialised || characters.empty())
        return std::nullopt;
    const auto pattern = WishPattern(wish, characters);
    if (!pattern)
        return std::nullopt;
    FcResult result = FcResultNoMatch;
    // With trimming off, FcFontSort returns every font in preference order, not only the ones that
    // add coverage.
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(
        FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!fonts)
        return std::nullopt;

    std::optional<FontFileMatch> best;
    size_t bestCount = 0;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FontFileMatch match;
        if (!IsTrueType(font) || !FileOf(font, match))
            continue;
        const size_t covered = CoveredCount(font, characters);
        // Strictly greater keeps the earliest face among equals, and because bestCount starts at
        // 0, a face covering nothing is never chosen. For example, counts of 2, 3 and 3 out of 4
        // pick the second face, and a count of 4 ends the loop.
        if (covered > bestCount) {
            best = match;
            bestCount = covered;
            if (covered == characters.size())
                break;
        }
    }
    return best;
}
