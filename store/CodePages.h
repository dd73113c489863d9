// Single-byte Windows code pages and UTF-8, for texts that other programs wrote in a code page
// (rich-text descriptions) and that this program keeps as UTF-8. Tables for 1250 (Central
// European), 1251 (Cyrillic) and 1252 (Western); any other code page is read as 1252. Bytes the
// code page leaves undefined map to the control character of the same number, as Windows does.
#pragma once

#include <string>
#include <string_view>

bool IsSupportedCodePage(int codePage);

// The Unicode character of `byte` in `codePage`; bytes below 0x80 are ASCII.
char32_t CodePageToUnicode(int codePage, unsigned char byte);

// The byte of `character` in `codePage`, or -1 when the code page has no such character.
int UnicodeToCodePage(int codePage, char32_t character);

// The code page a font's character set (\fcharsetN) implies: 0 -> 1252, 238 -> 1250,
// 204 -> 1251; 0 for character sets that name no single-byte table of ours.
int CodePageOfCharset(int charset);

// ---- UTF-8 ----------------------------------------------------------------------------------
// Appends `character` as UTF-8 (surrogates and values past U+10FFFF as U+FFFD).
void AppendUtf8(std::string& out, char32_t character);

// Decodes the character at `text[pos]` and advances `pos` past it. An invalid or truncated
// sequence yields U+FFFD and advances one byte.
char32_t DecodeUtf8(std::string_view text, size_t& pos);

// The length in bytes of the valid UTF-8 sequence at `text[pos]`, 0 when it is not one.
size_t ValidUtf8Length(std::string_view text, size_t pos);
// Whether all of `text` is valid UTF-8.
bool IsValidUtf8(std::string_view text);
