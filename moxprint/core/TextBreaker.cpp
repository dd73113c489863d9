// Breaking a text into lines by words, and measuring the lines, in layout units.
#include "moxprint/core/TextBreaker.h"

#include <algorithm>

namespace {

constexpr double kTenthsToLayout = 2.362204724409448;   // 600 / 254
constexpr double kLayoutToTenths = 0.4233333333333335;  // 254 / 600

// Only the ASCII space counts as a break point and only '\n' as a line feed.
bool IsBlank(char c) { return c == ' '; }
bool IsLineFeed(char c) { return c == '\n'; }

}  // namespace

// Both conversions truncate toward zero: 100 tenths give 236 layout units, and 236 units give back
// 99 tenths.
int TenthsToLayout(int tenthsOfMm) { return static_cast<int>(tenthsOfMm * kTenthsToLayout); }

int LayoutToTenths(int layoutUnits) { return static_cast<int>(layoutUnits * kLayoutToTenths); }

TextBreaker::TextBreaker(const LayoutFont& font, std::string_view text, int availableWidth)
    : font_(font), text_(text), available_(availableWidth)
{}

// An italic last character that is not a blank has its CSpacing taken off the sum of advances, so
// the width a line needs is what the layout compares with the available width.
int TextBreaker::WidthWithOverhang(int advanceSum, char32_t last) const
{
    if (font_.Italic() && last != U' ')
        return advanceSum - font_.CSpacing(last);
    return advanceSum;
}

// NextCharacter decodes one character and moves `pos` past it; the last character decoded decides
// the overhang, and an empty span is 0.
int TextBreaker::MeasureSpan(size_t begin, size_t end) const
{
    int sum = 0;
    char32_t last = U' ';
    for (size_t pos = begin; pos < end;) {
        last = NextCharacter(text_, pos);
        sum += font_.Width(last);
    }
    return begin < end ? WidthWithOverhang(sum, last) : 0;
}

// End of the longest run of whole characters from `start` that fits, at least one character.
int TextBreaker::LongestPrefixEnd(size_t start) const
{
    size_t pos = start;
    // The first character is always taken, even when it alone is wider than the space, so a line
    // never comes out empty and breaking always moves on.
    int sum = font_.Width(NextCharacter(text_, pos));
    size_t best = pos;
    while (pos < text_.size() && !IsBlank(text_[pos]) && !IsLineFeed(text_[pos])) {
        size_t after = pos;
        const char32_t c = NextCharacter(text_, after);
        sum += font_.Width(c);
        if (WidthWithOverhang(sum, c) > available_)
            break;
        best = pos = after;
    }
    return static_cast<int>(best);
}

// Each pass adds one word, with the blank in front of it, to the line; `sum` holds the advances of
// the words already accepted, so the width of the line so far plus the next word is tested in one
// step.
TextLine TextBreaker::NextLine(size_t start) const
{
    TextLine line;
    line.begin = start;
    size_t pos = start;  // where the current word begins
    int sum = 0;         // advances of [start, pos)
    for (;;) {
        if (pos >= text_.size()) {
            line.end = line.next = text_.size();
            line.endsParagraph = true;
            break;
        }
        // The line feed is not shown; the next line starts after it.
        if (IsLineFeed(text_[pos])) {
            line.end = pos;
            line.next = pos + 1;
            line.endsParagraph = true;
            break;
        }
        // A word: an optional leading blank, then everything up to a blank, a line feed or
        // the end.
        size_t wordEnd = pos;
        int wordSum = sum;
        char32_t last = U' ';
        // The leading blank counts toward the width of the word it belongs to.
        if (IsBlank(text_[wordEnd])) {
            ++wordEnd;
            wordSum += font_.Width(U' ');
        }
        while (wordEnd < text_.size() && !IsBlank(text_[wordEnd]) && !IsLineFeed(text_[wordEnd])) {
            last = NextCharacter(text_, wordEnd);
            wordSum += font_.Width(last);
        }
        const int width = WidthWithOverhang(wordSum, last);
        if (width > available_) {
            // If an earlier word fitted, the line ends before this word and its leading blank is
            // skipped; otherwise the first word alone is too wide and is cut between characters.
            if (pos > start) {
                // At least one word fitted: break at the blank in front of this word.
                line.end = pos;
                line.next = IsBlank(text_[pos]) ? pos + 1 : pos;
            } else {
                line.end = LongestPrefixEnd(start);
                line.next =
                    line.end < text_.size() && IsBlank(text_[line.end]) ? line.end + 1 : line.end;
            }
            break;
        }
        pos = wordEnd;
        sum = wordSum;
        // An exactly full line ends here and the character after it is skipped, a blank or a line
        // feed; only a line feed makes it end a paragraph.
        if (width == available_ && pos < text_.size()) {
            // The line is exactly full: it ends here; a blank or line feed after it is skipped.
            line.end = pos;
            line.endsParagraph = IsLineFeed(text_[pos]);
            line.next = pos + 1;
            break;
        }
    }
    // The width is measured again over the shown characters only, with the overhang of the last
    // one.
    line.width = MeasureSpan(line.begin, line.end);
    return line;
}

std::vector<TextLine> TextBreaker::AllLines(size_t start) const
{
    std::vector<TextLine> lines;
    // Every branch of NextLine sets `next` past `start`, so this loop always ends.
    while (start < text_.size()) {
        lines.push_back(NextLine(start));
        start = lines.back().next;
    }
    return lines;
}

LayoutArea TextArea(int width, int height, int penSize)
{
    int left = 0, top = 0, right = width, bottom = height;
    if (penSize > 0) {
        // A frame shrinks the area by half the pen (at least 1) and 1 mm more left and right:
        // width 1000 and pen 3 give left 11 and right 989, that is 25 and 2336 layout units.
        const int inset = std::max(1, penSize / 2);
        left += inset + 10;
        right -= inset + 10;
        top += inset;
        bottom -= inset;
    }
    return {TenthsToLayout(left), TenthsToLayout(top), TenthsToLayout(right),
            TenthsToLayout(bottom)};
}

MeasureResult MeasureText(const LayoutFont& font, std::string_view text,
                          const MeasureRequest& request)
{
    const bool framed = request.penSize > 0;
    const LayoutArea area = TextArea(request.width, request.height, request.penSize);
    // Three layout units of slack; a framed text loses its internal leading from the height and
    // counts it once as used.
    int availableHeight = area.bottom - area.top + 3;
    int used = font.ExternalLeading();
    if (framed) {
        availableHeight -= font.InternalLeading();
        used += font.InternalLeading();
    }

    MeasureResult result;
    TextBreaker breaker(font, text, area.Width());
    int widest = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // A line is taken only while its text height stays below the height left; with no height
        // limit every line is taken.
        if (!request.noHeightLimit && used + font.TextHeight() >= availableHeight)
            break;
        const TextLine line = breaker.NextLine(pos);
        widest = std::max(widest, line.width);
        used += font.LineHeight();
        ++result.lineCount;
        pos = line.next;
    }
    result.remainder = std::min(pos, text.size());
    // Non-empty text of which not even the first line fitted.
    result.nothingFits = !text.empty() && result.lineCount == 0;

    // The external leading counted at the start is taken back; a framed text gets its internal
    // leading counted again at the bottom.
    used -= font.ExternalLeading();
    if (framed || !text.empty()) {
        if (framed)
            used += font.InternalLeading();
        // Two tenths are added to any framed or non-empty text; an empty unframed text stays 0
        // before the pen is added.
        result.usedHeight = LayoutToTenths(used) + 2;
    }
    result.usedHeight += request.penSize;

    result.usedWidth = request.width;
    if (request.rightFree) {
        int usedWidth = 0;
        if (framed || !text.empty()) {
            // The widest line plus 2 tenths; a frame adds the pen and 2 mm, or 3 mm for italic,
            // and the result never exceeds the available width.
            usedWidth = LayoutToTenths(widest) + 2;
            if (framed)
                usedWidth += request.penSize + (font.Italic() ? 30 : 20);
        }
        result.usedWidth = std::min(request.width, usedWidth);
    }
    return result;
}
