// The text rules every layer shares. Texts are UTF-8. A limit of n characters counts characters
// (code points), never bytes, and cutting a text never splits a character. Names and values
// compare without case by one rule, here.
//
// The case rule is Unicode case folding (QString::toCaseFolded). It takes for equal every pair
// that SQLite's NOCASE collation of the dataset's text columns takes for equal (A-Z and a-z), so
// two names the dataset would confuse are never both accepted; and it takes for equal what a user
// reads as one word in another case ("Äpfel" and "äpfel"), which NOCASE alone would not.
#pragma once

#include <string>
#include <string_view>

// ---- Characters ---------------------------------------------------------------------------------
// The number of characters of a UTF-8 text (bytes that do not continue a character).
int Utf8CharacterCount(std::string_view text);
// The first `count` characters of a UTF-8 text; the whole text when it is shorter.
std::string Utf8Left(std::string_view text, int count);

// ---- Case -----------------------------------------------------------------------------------------
// The text case-folded: equal folded texts are equal without case.
std::string CaseFolded(std::string_view text);
bool SameTextIgnoringCase(std::string_view a, std::string_view b);
bool ContainsIgnoringCase(std::string_view text, std::string_view part);

// ---- Texts read from the dataset ------------------------------------------------------------------
// A stored text ends at its first NUL byte, as a C string would: what another program wrote after
// one is not part of the text. Every reader of a text column applies this one rule, so a value, a
// name or a condition reads, shows, compares and goes into generated SQL alike, whichever path
// read it.
std::string_view TextBeforeNul(std::string_view stored);

// The value of one hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);
