// UTF-8 decoding (strict: no overlong forms, no surrogates, nothing above U+10FFFF) and the two
// single-byte encodings of the PDF writer. Both agree with Latin-1 except in the block
// 0x80-0x9F, which each table below spells out.
#include "pdf/TextEncoding.h"

namespace DOC_PDF {

namespace {

// Above U+10FFFF, the largest value DecodeAt can return, so it never collides with a real
// character; every caller turns it into "?" or skips it.
constexpr char32_t kIllFormed = 0xFFFFFFFF;

// The default range 0x80-0xBF accepts any continuation byte; DecodeAt passes a narrower range only
// for the byte after the lead.
bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

// The code point of the sequence at `pos` and its length in bytes, or kIllFormed and length 1
// when the byte at `pos` does not start a well-formed sequence.
char32_t DecodeAt(std::string_view text, size_t pos, size_t& length)
{
    // Reads past the end give 0, which is never a continuation byte, so a sequence cut off by the
    // end of the text fails the continuation check.
    const auto byteAt = [&](size_t index) {
        return index < text.size() ? static_cast<unsigned char>(text[index]) : 0;
    };
    const unsigned char lead = byteAt(pos);
    // Set before any early return, so callers always advance at least one byte. A bad sequence
    // consumes only its lead, and the bytes after it are decoded again on their own. For example,
    // a trailing "\xE2\x82" yields two "?".
    length = 1;
    if (lead < 0x80)
        return lead;

    size_t count;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    char32_t value;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII, so they
    // reach the ill-formed branch below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            secondLow = 0xA0;  // overlong below U+0800
        else if (lead == 0xED)
            secondHigh = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            secondLow = 0x90;  // overlong below U+10000
        else if (lead == 0xF4)
            secondHigh = 0x8F;  // above U+10FFFF
    } else {
        return kIllFormed;
    }

    // The second byte is checked against the narrowed range first; the loop checks it again
    // against the full range, which it then always passes.
    if (!IsContinuation(byteAt(pos + 1), secondLow, secondHigh))
        return kIllFormed;
    for (size_t i = 1; i < count; ++i) {
        const unsigned char next = byteAt(pos + i);
        if (!IsContinuation(next))
            return kIllFormed;
        // Six payload bits per continuation byte. For E2 82 AC, the value goes 0x2, then 0x82,
        // then 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    length = count;
    return value;
}

// Pairs a code point with the byte it takes in one encoding; Find scans the tables by code point.
struct ByteOf {
    char32_t codePoint;
    unsigned char byte;
};

// Windows-1252 0x80-0x9F (0x81, 0x8D, 0x8F, 0x90 and 0x9D are unassigned).
constexpr ByteOf kWindows1252Block[] = {
    {0x20AC, 0x80}, {0x201A, 0x82}, {0x0192, 0x83}, {0x201E, 0x84}, {0x2026, 0x85}, {0x2020, 0x86},
    {0x2021, 0x87}, {0x02C6, 0x88}, {0x2030, 0x89}, {0x0160, 0x8A}, {0x2039, 0x8B}, {0x0152, 0x8C},
    {0x017D, 0x8E}, {0x2018, 0x91}, {0x2019, 0x92}, {0x201C, 0x93}, {0x201D, 0x94}, {0x2022, 0x95},
    {0x2013, 0x96}, {0x2014, 0x97}, {0x02DC, 0x98}, {0x2122, 0x99}, {0x0161, 0x9A}, {0x203A, 0x9B},
    {0x0153, 0x9C}, {0x017E, 0x9E}, {0x0178, 0x9F},
};

// PDFDocEncoding's own characters: the spacing accents at 0x18-0x1F, the block 0x80-0x9E and
// the euro sign at 0xA0.
constexpr ByteOf kPdfDocOwn[] = {
    {0x02D8, 0x18}, {0x02C7, 0x19}, {0x02C6, 0x1A}, {0x02D9, 0x1B}, {0x02DD, 0x1C}, {0x02DB, 0x1D},
    {0x02DA, 0x1E}, {0x02DC, 0x1F}, {0x2022, 0x80}, {0x2020, 0x81}, {0x2021, 0x82}, {0x2026, 0x83},
    {0x2014, 0x84}, {0x2013, 0x85}, {0x0192, 0x86}, {0x2044, 0x87}, {0x2039, 0x88}, {0x203A, 0x89},
    {0x2212, 0x8A}, {0x2030, 0x8B}, {0x201E, 0x8C}, {0x201C, 0x8D}, {0x201D, 0x8E}, {0x2018, 0x8F},
    {0x2019, 0x90}, {0x201A, 0x91}, {0x2122, 0x92}, {0xFB01, 0x93}, {0xFB02, 0x94}, {0x0141, 0x95},
    {0x0152, 0x96}, {0x0160, 0x97}, {0x0178, 0x98}, {0x017D, 0x99}, {0x0131, 0x9A}, {0x0142, 0x9B},
    {0x0153, 0x9C}, {0x0161, 0x9D}, {0x017E, 0x9E}, {0x20AC, 0xA0},
};

// Outside the byte range 0-255, so it cannot be mistaken for a real byte.
constexpr int kMissing = -1;

template <size_t N>
int Find(const ByteOf (&table)[N], char32_t codePoint)
{
    for (const ByteOf& entry : table) {
        if (entry.codePoint == codePoint)
            return entry.byte;
    }
    return kMissing;
}

int WinAnsiByte(char32_t codePoint)
{
    // Windows-1252 agrees with Latin-1 here. Code points 0x80-0x9F fall through to the table,
    // which is keyed by the mapped characters, so for example U+0085 is missing while U+2026 gives
    // 0x85.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    return Find(kWindows1252Block, codePoint);
}

int PdfDocByte(char32_t codePoint)
{
    // Other control characters are not passed through. They fall to Find, which has no entry for
    // them, so they become "?".
    if (codePoint == '\t' || codePoint == '\n' || codePoint == '\r')
        return static_cast<int>(codePoint);
    if (codePoint >= 0x20 && codePoint < 0x7F)
        return static_cast<int>(codePoint);
    if (codePoint == 0x00A0)
        return ' ';  // 0xA0 holds the euro sign here
    if (codePoint == 0x00AD)
        return '-';  // the soft hyphen is unassigned
    // The soft hyphen 0xAD is taken by the branch above, so it never reaches this range.
    if (codePoint >= 0xA1 && codePoint <= 0xFF)
        return static_cast<int>(codePoint);
    return Find(kPdfDocOwn, codePoint);
}

std::string Encode(std::string_view utf8, int (*byteOf)(char32_t))
{
    std::string bytes;
    // Each character or bad byte gives one output byte, so the input size is an upper bound on the
    // output.
    bytes.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        size_t length;
        const char32_t codePoint = DecodeAt(utf8, pos, length);
        // An ill-formed byte becomes "?" without consulting byteOf.
        const int byte = codePoint == kIllFormed ? kMissing : byteOf(codePoint);
        bytes += byte == kMissing ? '?' : static_cast<char>(byte);
        pos += length;
    }
    return bytes;
}

bool Fits(std::string_view utf8, int (*byteOf)(char32_t))
{
    for (size_t pos = 0; pos < utf8.size();) {
        size_t length;
        const char32_t codePoint = DecodeAt(utf8, pos, length);
        // Ill-formed bytes do not make the text fail, matching what Encode writes for them ("?").
        if (codePoint != kIllFormed && byteOf(codePoint) == kMissing)
            return false;
        pos += length;
    }
    return true;
}

}  // namespace

bool FitsWinAnsi(std::string_view utf8) { return Fits(utf8, WinAnsiByte); }

bool InWinAnsi(char32_t codePoint) { return WinAnsiByte(codePoint) != kMissing; }

char ToWinAnsiByte(char32_t codePoint)
{
    const int byte = WinAnsiByte(codePoint);
    return byte == kMissing ? '?' : static_cast<char>(byte);
}

bool FitsPdfDocEncoding(std::string_view utf8) { return Fits(utf8, PdfDocByte); }

std::u32string DecodeUtf8(std::string_view utf8)
{
    std::u32string characters;
    // At most one character per input byte.
    characters.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        size_t length;
        const char32_t codePoint = DecodeAt(utf8, pos, length);
        characters += codePoint == kIllFormed ? U'?' : codePoint;
        pos += length;
    }
    return characters;
}

std::string ToUtf16Text(std::string_view utf8)
{
    // The byte order mark comes first, then each character as big-endian 16-bit units.
    std::string bytes = "\xFE\xFF";
    const auto append = [&bytes](char32_t unit) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    };
    for (const char32_t codePoint : DecodeUtf8(utf8)) {
        // DecodeUtf8 yields no surrogates and nothing above U+10FFFF, so a value is either one
        // unit or a valid pair.
        if (codePoint < 0x10000) {
            append(codePoint);
        } else {
            // For example, U+1F600 minus 0x10000 is 0xF600, which gives D83D then DE00.
            append(0xD800 + ((codePoint - 0x10000) >> 10));
            append(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
    }
    return bytes;
}

std::string ToWinAnsi(std::string_view utf8) { return Encode(utf8, WinAnsiByte); }

std::string ToPdfDocEncoding(std::string_view utf8) { return Encode(utf8, PdfDocByte); }

std::string EncodeUri(std::string_view address)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(address.size());
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Only 0x21-0x7E are kept. For example, a space becomes %20, and "é" (C3 A9) becomes
        // %C3%A9.
        if (byte > ' ' && byte < 0x7F) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0xF];
        }
    }
    return encoded;
}

void AppendEscapedString(std::string& out, std::string_view bytes)
{
    out += '(';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Tested before the printable range, which also contains these three characters; unescaped
        // parentheses would upset the string's bracket balance.
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
            out += c;
        } else if (byte >= ' ' && byte < 0x7F) {
            out += c;
        } else {
            // Always three digits, so a digit that follows is not read as part of the escape.
            out += '\\';
            // Octal digits from the top down. For example, 0xE9 (233 = 3·64 + 5·8 + 1) becomes
            // \351.
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
        }
    }
    out += ')';
}

}  // namespace DOC_PDF
