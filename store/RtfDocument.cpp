// The document model's comparisons and its plain text.
#include "store/RtfDocument.h"

// Compares every format field but not the text. The reader uses it to decide whether a character
// extends the last run or opens a new one.
bool RtfRun::SameFormat(const RtfRun& other) const
{
    return bold == other.bold && italic == other.italic && underline == other.underline &&
           strike == other.strike && halfPoints == other.halfPoints &&
           textColour == other.textColour && backColour == other.backColour && font == other.font;
}

std::string RtfDocument::PlainText() const
{
    std::string text;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        // The separator goes before every paragraph except the first, so two paragraphs "a" and
        // "b" give "a\nb" with no trailing newline.
        if (i > 0)
            text += '\n';
        for (const RtfRun& run : paragraphs[i].runs)
            text += run.text;
    }
    return text;
}
