/*
 * UTF-8 text helpers. Counting and cutting by characters rely on continuation bytes alone. Case
 * folding and case-blind comparison take a byte-wise ASCII path and convert to QString only when a
 * text holds other characters. A NUL cut and a hex digit helper complete the file.
 */
#include "store/TextRules.h"

#include <QString>

#include <algorithm>

namespace {

// Continuation bytes match the bit pattern 10xxxxxx; every other byte starts a character.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

int Utf8CharacterCount(std::string_view text)
{
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return !ContinuesCharacter(c); }));
}

// Each step takes one lead byte and its continuation bytes. For "aé" (61 C3 A9), a count of 1
// stops at byte 1 and a count of 2 at byte 3; a count of zero or below gives an empty text.
std::string Utf8Left(std::string_view text, int count)
{
    size_t end = 0;
    for (int taken = 0; end < text.size() && taken < count; ++taken) {
        ++end;
        while (end < text.size() && ContinuesCharacter(text[end]))
            ++end;
    }
    return std::string(text.substr(0, end));
}

std::string CaseFolded(std::string_view text)
{
    // Folding only A-Z gives the same result as Unicode folding for pure ASCII text, without the
    // QString round trip.
    if (IsAscii(text)) {
        std::string folded(text);
        std::transform(folded.begin(), folded.end(), folded.begin(), AsciiLower);
        return folded;
    }
    return ToQString(text).toCaseFolded().toStdString();
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    if (IsAscii(a) && IsAscii(b)) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
    }
    // If either text holds a non-ASCII byte, both are compared through QString.
    return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part)
{
    return ToQString(text).contains(ToQString(part), Qt::CaseInsensitive);
}

// Without a NUL, find returns npos and substr keeps the whole text.
std::string_view TextBeforeNul(std::string_view stored)
{
    return stored.substr(0, stored.find('\0'));
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
