// Decoding of BMP files and DIBs: core and info headers (and their later versions), 1, 4, 8,
// 16, 24 and 32 bits per pixel, colour tables, bit fields and run-length compression.
#include "moxprint/core/Dib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The compression codes of the Windows bitmap info header. Only these five are accepted.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Reads little-endian, least significant byte at `at`. Example: bytes 28 00 00 00 give 40. The
// caller keeps `at`+4 within `d`.
uint32_t U32(std::string_view d, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(d[at + i]);
    return v;
}

uint16_t U16(std::string_view d, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(d[at]) |
                                 (static_cast<unsigned char>(d[at + 1]) << 8));
}

// The same bytes read as signed, as the info header stores width, height and resolution.
int32_t I32(std::string_view d, size_t at) { return static_cast<int32_t>(U32(d, at)); }

// What the header says about the bitmap; `headerLength` covers the header, the masks and the
// colour table, `bitsLength` the rows as they must be present.
struct DibLayout {
    int width = 0;
    // Always positive once parsed. The sign of the stored height is kept in topDown.
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    uint32_t compression = kRgb;
    uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
    std::vector<QRgb> palette;
    size_t headerLength = 0;
    size_t bitsLength = 0;
    // Bytes per row, padded to a multiple of 4.
    size_t stride = 0;
    int dpiX = 0;
    int dpiY = 0;
};

int DpiOf(int32_t pixelsPerMetre)
{
    // Converts pixels per metre to dots per inch: 3780 gives 96.012, rounded to 96. Zero or
    // negative means unknown (0).
    return pixelsPerMetre > 0 ? static_cast<int>(std::lround(pixelsPerMetre * 0.0254)) : 0;
}

bool SupportedBitCount(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The info header versions that exist (40 bytes and its later forms with masks, colour space
// and profile); any other size is not a DIB header, however much data follows it.
bool KnownInfoHeaderSize(uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The most bytes run-length rows of that size can take: every pixel a run of its own (two
// bytes), an end of line per row and the end of the bitmap.
uint64_t MaxRunLengthBytes(int width, int height)
{
    // Example: width 10, height 2 gives 2*(20+2)+2 = 46 bytes. The 64-bit sum cannot overflow for
    // int sizes.
    return uint64_t(height) * (2 * uint64_t(width) + 2) + 2;
}

std::optional<DibLayout> ParseInfo(std::string_view info)
{
    // 12 bytes is the smallest (core) header. Anything shorter cannot say what it is.
    if (info.size() < 12)
        return std::nullopt;
    DibLayout layout;
    const uint32_t headerSize = U32(info, 0);
    bool core = false;
    size_t paletteCount = 0;
    uint32_t sizeImage = 0;
    int planes = 0;
    // Core headers hold 16-bit unsigned sizes, are always bottom-up, have no compression field (so
    // compression stays kRgb) and no resolution.
    if (headerSize == 12) {
        core = true;
        layout.width = U16(info, 4);
        layout.height = U16(info, 6);
        planes = U16(info, 8);
        layout.bitCount = U16(info, 10);
        if (layout.bitCount != 1 && layout.bitCount != 4 && layout.bitCount != 8 &&
            layout.bitCount != 24)
            return std::nullopt;  // the core header knows no other depths
    } else if (KnownInfoHeaderSize(headerSize) && info.size() >= headerSize) {
        // Reached only for a known size whose whole header is present in `info`.
        layout.width = I32(info, 4);
        const int32_t height = I32(info, 8);
        // INT32_MIN has no positive counterpart, so abs could not give a height.
        if (height == INT32_MIN)
            return std::nullopt;
        layout.topDown = height < 0;
        layout.height = std::abs(height);
        planes = U16(info, 12);
        layout.bitCount = U16(info, 14);
        layout.compression = U32(info, 16);
        sizeImage = U32(info, 20);
        layout.dpiX = DpiOf(I32(info, 24));
        layout.dpiY = DpiOf(I32(info, 28));
        paletteCount = U32(info, 32);
    } else {
        return std::nullopt;
    }
    // Planes must be 1. Sizes are bounded per side and in total pixels before any buffer size is
    // worked out from them.
    if (planes != 1 || layout.width <= 0 || layout.height <= 0 || layout.width > kMaxBitmapSide ||
        layout.height > kMaxBitmapSide ||
        int64_t(layout.width) * layout.height > kMaxBitmapPixels ||
        !SupportedBitCount(layout.bitCount))
        return std::nullopt;

    // `at` walks past the header, then the masks, then the colour table, and ends as headerLength.
    size_t at = headerSize;
    const bool bitFields =
        layout.compression == kBitFields || layout.compression == kAlphaBitFields;
    if (bitFields) {
        if (layout.bitCount != 16 && layout.bitCount != 32)
            return std::nullopt;
        const int maskCount = layout.compression == kAlphaBitFields ? 4 : 3;
        // Headers of 52 bytes and more hold the masks at offset 40. A 40-byte header is followed
        // by them. Example: a 52-byte header with alpha bit fields needs 56 bytes of masks, so its
        // masks are read after the header.
        if (headerSize >= 40 + 4u * maskCount) {
            for (int i = 0; i < maskCount; ++i)
                layout.masks[i] = U32(info, 40 + 4 * i);
        } else {
            if (info.size() < at + 4u * maskCount)
                return std::nullopt;
            for (int i = 0; i < maskCount; ++i)
                layout.masks[i] = U32(info, at + 4 * i);
            at += 4u * maskCount;
        }
    } else if (layout.compression == kRle8) {
        // Run-length data is only read bottom-up and at the depth its code names.
        if (layout.bitCount != 8 || layout.topDown)
            return std::nullopt;
    } else if (layout.compression == kRle4) {
        if (layout.bitCount != 4 || layout.topDown)
            return std::nullopt;
    } else if (layout.compression != kRgb) {
        return std::nullopt;  // JPEG, PNG and others inside a DIB are not read
    }

    if (layout.bitCount <= 8) {
        const size_t full = size_t(1) << layout.bitCount;
        if (paletteCount > full)
            return std::nullopt;  // more colours than the pixels can name
        // A count of 0 means the full table: 256 entries at 8 bits, 2 at 1 bit.
        paletteCount = paletteCount == 0 ? full : paletteCount;
    } else if (!core && paletteCount > 256) {
        return std::nullopt;
    }
    // Core tables hold 3-byte blue-green-red entries. Info tables hold 4-byte entries with a spare
    // byte.
    const size_t entrySize = core ? 3 : 4;
    if (info.size() < at + paletteCount * entrySize)
        return std::nullopt;
    if (layout.bitCount <= 8) {
        // The palette always has 2^bits entries, so every value a pixel can hold has a colour.
        // Entries past the stored count stay black.
        layout.palette.resize(size_t(1) << layout.bitCount, qRgb(0, 0, 0));
        for (size_t i = 0; i < paletteCount; ++i) {
            const size_t e = at + i * entrySize;
            // Entries are stored blue, green, red.
            layout.palette[i] =
                qRgb(static_cast<unsigned char>(info[e + 2]),
                     static_cast<unsigned char>(info[e + 1]), static_cast<unsigned char>(info[e]));
        }
    }
    at += paletteCount * entrySize;
    layout.headerLength = at;
    // Example: width 10 at 24 bits is 240 bits, (240+31)/32 = 8 words, so 32 bytes per row.
    layout.stride = ((size_t(layout.width) * layout.bitCount + 31) / 32) * 4;
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        if (sizeImage > MaxRunLengthBytes(layout.width, layout.height))
            return std::nullopt;        // claims more than any encoding of these rows takes
        // Run-length data has no fixed size. A sizeImage of 0 leaves bitsLength 0, and callers
        // then take whatever follows.
        layout.bitsLength = sizeImage;  // 0: whatever follows
    } else {
        layout.bitsLength = layout.stride * size_t(layout.height);
        // A stated image size larger than the rows need is accepted.
        if (sizeImage != 0 && sizeImage < layout.bitsLength)
            return std::nullopt;  // the rows its dimensions need do not fit its own image size
    }
    return layout;
}

int MaskShift(uint32_t mask)
{
    // Counts the zero bits below the mask's lowest set bit. A zero mask gives 0.
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A channel value scaled from the width of its mask to 0..255.
int Channel(uint32_t pixel, uint32_t mask)
{
    if (!mask)
        return 0;
    const uint32_t value = (pixel & mask) >> MaskShift(mask);
    const uint32_t max = mask >> MaskShift(mask);
    // Rounds to nearest. Example: mask 0x7C00 has shift 10 and max 31, so a value of 16 gives
    // (16*255+15)/31 = 132.
    return static_cast<int>((uint64_t(value) * 255 + max / 2) / max);
}

void DecodeRows(const DibLayout& layout, std::string_view bits, QImage& image, bool& hasAlpha)
{
    // Copied so that uncompressed 16-bit pixels can take the 5-5-5 default masks without changing
    // the layout.
    uint32_t masks[4] = {layout.masks[0], layout.masks[1], layout.masks[2], layout.masks[3]};
    if (layout.compression == kRgb && layout.bitCount == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    for (int row = 0; row < layout.height; ++row) {
        // Bottom-up data stores the lowest image row first, so data row 0 lands on the last scan
        // line.
        const int y = layout.topDown ? row : layout.height - 1 - row;
        const auto* src =
            reinterpret_cast<const unsigned char*>(bits.data()) + size_t(row) * layout.stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < layout.width; ++x) {
            switch (layout.bitCount) {
            // The most significant bit is the leftmost pixel.
            case 1: out[x] = layout.palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
            // The high nibble is the left pixel of each pair.
            case 4: out[x] = layout.palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15]; break;
            case 8: out[x] = layout.palette[src[x]]; break;
            // Stored blue, green, red.
            case 24: out[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
            case 16:
            case 32: {
                const uint32_t pixel =
                    layout.bitCount == 16
                        ? uint32_t(src[2 * x] | (src[2 * x + 1] << 8))
                        : uint32_t(src[4 * x]) | (uint32_t(src[4 * x + 1]) << 8) |
                              (uint32_t(src[4 * x + 2]) << 16) | (uint32_t(src[4 * x + 3]) << 24);
                // Uncompressed 32-bit pixels ignore their top byte and are opaque.
                if (layout.bitCount == 32 && layout.compression == kRgb) {
                    out[x] = qRgb((pixel >> 16) & 255, (pixel >> 8) & 255, pixel & 255);
                } else {
                    // Without an alpha mask every pixel is opaque. hasAlpha turns on only when
                    // some pixel is below 255.
                    const int alpha = masks[3] ? Channel(pixel, masks[3]) : 255;
                    hasAlpha = hasAlpha || alpha != 255;
                    out[x] = qRgba(Channel(pixel, masks[0]), Channel(pixel, masks[1]),
                                   Channel(pixel, masks[2]), alpha);
                }
                break;
            }
            }
        }
    }
}

// Run-length rows (bottom-up); pixels the runs never reach stay the first palette colour.
void DecodeRunLength(const DibLayout& layout, std::string_view bits, QImage& image)
{
    // Skipped pixels (after a delta or an early end) keep palette entry 0.
    image.fill(layout.palette[0]);
    const bool four = layout.compression == kRle4;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(bits[i]); };
    int x = 0, row = 0;
    const auto put = [&](int index) {
        // Pixels past the right edge or the top row are dropped, but x still moves on, so runs
        // stay aligned.
        if (x < layout.width && row < layout.height)
            reinterpret_cast<QRgb*>(image.scanLine(layout.height - 1 - row))[x] =
                layout.palette[index & (four ? 15 : 255)];
        ++x;
    };
    size_t at = 0;
    // Stops at the end of the data or after the last row, whichever comes first.
    while (at + 1 < bits.size() && row < layout.height) {
        // A non-zero first byte is an encoded run. A zero first byte is an escape whose meaning
        // depends on the second byte.
        const int count = byte(at), value = byte(at + 1);
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count && x < layout.width; ++i)
                put(four ? ((i & 1) ? value : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++row;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            // A delta needs two more bytes: the first moves right by that many pixels, the second
            // moves up by that many rows (rows count upward here).
            if (at + 1 >= bits.size())
                break;
            x += byte(at);
            row += byte(at + 1);
            at += 2;
        } else {
            // Absolute mode copies `value` literal pixels. RLE4 packs two per byte, so 5 pixels
            // take 3 bytes.
            const size_t length = four ? (size_t(value) + 1) / 2 : value;
            // Literal bytes that run past the data end decoding, and earlier pixels are kept.
            if (at + length > bits.size())
                break;
            for (int i = 0; i < value && x < layout.width; ++i)
                put(four ? ((i & 1) ? byte(at + i / 2) : byte(at + i / 2) >> 4) : byte(at + i));
            // Literal data is padded to an even byte count: 3 bytes advance by 4.
            at += (length + 1) & ~size_t(1);
        }
    }
}

}  // namespace

std::optional<DecodedBitmap> DecodeDib(std::string_view info, std::string_view bits)
{
    const auto layout = ParseInfo(info);
    if (!layout)
        return std::nullopt;
    const bool runLength = layout->compression == kRle8 || layout->compression == kRle4;
    // Run-length data is not length-checked here because its decoder stops at the end of whatever
    // bytes it gets.
    if (!runLength && bits.size() < layout->bitsLength)
        return std::nullopt;
    // Decoding always writes 32-bit ARGB pixels. A null image means the allocation failed.
    QImage image(layout->width, layout->height, QImage::Format_ARGB32);
    if (image.isNull())
        return std::nullopt;
    bool hasAlpha = false;
    if (runLength)
        DecodeRunLength(*layout, bits, image);
    else
        DecodeRows(*layout, bits, image, hasAlpha);
    // Without any transparency the image is handed on as opaque RGB32.
    if (!hasAlpha)
        image = std::move(image).convertToFormat(QImage::Format_RGB32);
    return DecodedBitmap{std::move(image), layout->dpiX, layout->dpiY};
}

std::optional<DecodedBitmap> DecodePackedDib(std::string_view data)
{
    const auto layout = ParseInfo(data);
    if (!layout)
        return std::nullopt;
    // In a packed DIB the rows follow the header and colour table with no gap.
    return DecodeDib(data, data.substr(layout->headerLength));
}

namespace {

// The info part and the rows of a BMP file, located through its file header.
bool SplitBmpFile(std::string_view file, std::string_view& info, std::string_view& bits)
{
    // A 14-byte file header and at least a 12-byte core header, starting with the "BM" signature.
    if (file.size() < 14 + 12 || file[0] != 'B' || file[1] != 'M')
        return false;
    info = file.substr(14);
    const auto layout = ParseInfo(info);
    if (!layout)
        return false;
    // The rows' offset from the file header is used only if it lies at or past the header and
    // table and inside the file. Otherwise the rows are taken to follow the table directly.
    const uint32_t offBits = U32(file, 10);
    const size_t rowsAt = offBits >= 14 + layout->headerLength && offBits < file.size()
                              ? offBits
                              : 14 + layout->headerLength;
    if (rowsAt > file.size())
        return false;
    bits = file.substr(rowsAt);
    // Trailing bytes past the rows are cut off. With bitsLength 0 (run-length of unstated size)
    // everything to the end of the file is kept.
    if (layout->bitsLength && bits.size() > layout->bitsLength)
        bits = bits.substr(0, layout->bitsLength);
    // Trims anything between the table and the rows from `info`, so header, table and rows join
    // with no gap.
    info = info.substr(0, layout->headerLength);
    return true;
}

}  // namespace

std::optional<DecodedBitmap> DecodeBmpFile(std::string_view file)
{
    std::string_view info, bits;
    if (!SplitBmpFile(file, info, bits))
        return std::nullopt;
    return DecodeDib(info, bits);
}

std::string PackedDibOfBmpFile(std::string_view file)
{
    std::string_view info, bits;
    // A full decode serves as the check. Any failure gives an empty string.
    if (!SplitBmpFile(file, info, bits) || !DecodeDib(info, bits))
        return {};
    std::string packed(info);
    packed.append(bits);
    return packed;
}

size_t PackedDibLength(const void* memory, size_t available)
{
    // At least the 4-byte header size must be present to read anything.
    if (!memory || available < 4)
        return 0;
    const auto* bytes = static_cast<const char*>(memory);
    const uint32_t headerSize = U32(std::string_view(bytes, 4), 0);
    if (headerSize != 12 && !KnownInfoHeaderSize(headerSize))
        return 0;
    // The whole header must fit in `available` before it is read.
    if (available < headerSize)
        return 0;
    const std::string_view head(bytes, headerSize);
    // The colour table (and the masks after a 40-byte header) as the header describes them;
    // ParseInfo checks that description before anything after the header is read.
    size_t tableBytes = 0;
    if (headerSize == 12) {
        const int bitCount = U16(head, 10);
        // Core entries are 3 bytes: 4 bits give 48 bytes, 24 bits give none.
        tableBytes = bitCount <= 8 ? 3 * (size_t(1) << std::min(bitCount, 8)) : 0;
    } else {
        const int bitCount = U16(head, 14);
        const uint32_t compression = U32(head, 16);
        const uint32_t used = U32(head, 32);
        // Only a 40-byte header is followed by its masks. Longer headers hold them inside.
        if (headerSize == 40 && compression == kBitFields)
            tableBytes += 12;
        if (headerSize == 40 && compression == kAlphaBitFields)
            tableBytes += 16;
        const size_t full = bitCount <= 8 ? size_t(1) << bitCount : 256;
        // More used colours than the depth allows, or more than 256 for deep bitmaps, is refused
        // here as ParseInfo would.
        if (used > full)
            return 0;
        // Example: 8 bits with a count of 0 takes 4*256 = 1024 bytes. 24 bits with a count of 0
        // takes none.
        tableBytes += 4 * (bitCount <= 8 && used == 0 ? full : used);
    }
    // `available` is at least headerSize at this point, so the subtraction cannot wrap.
    if (available - headerSize < tableBytes)
        return 0;
    // ParseInfo sees exactly the header and table, so it cannot read past what `available` covers.
    const auto layout = ParseInfo(std::string_view(bytes, headerSize + tableBytes));
    if (!layout)
        return 0;
    if (layout->bitsLength == 0) {
        // Run-length rows of unstated size: only a known buffer length tells where they end.
        return available == kUnknownDibLength ? 0 : available;
    }
    // All rows the header describes must lie within `available`.
    if (available - layout->headerLength < layout->bitsLength)
        return 0;
    // The length covers the header, masks, colour table and rows.
    return layout->headerLength + layout->bitsLength;
}
