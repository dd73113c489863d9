// Decoding of BMP files and packed DIBs, and the clean failure of damaged ones.
#include "moxprint/core/Dib.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

namespace {

// qRgb sets alpha to 255, which matches how the decoded image pixels are compared below.
const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255), kWhite = qRgb(255, 255, 255),
           kBlack = qRgb(0, 0, 0);

// Left half red, right half blue, top row white: shows orientation and both axes.
QRgb Pattern(int x, int y, int width)
{
    // The top row is white and every other row is split at width / 2; with width 300, x = 10 is
    // red and x = 290 is blue.
    if (y == 0)
        return kWhite;
    return x < width / 2 ? kRed : kBlue;
}

TEST(Dib, ABitmapFileKeepsItsPixelsAndItsResolution)
{
    // A 300 x 150 bitmap at 24 bits and 300 dpi, so the test checks pixels and the resolution read
    // from the header.
    const std::string file =
        MakeBmpFile(300, 150, 24, 300, [](int x, int y) { return Pattern(x, y, 300); });
    const auto bitmap = DecodeBmpFile(file);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->image.size(), QSize(300, 150));
    EXPECT_EQ(bitmap->dpiX, 300);
    EXPECT_EQ(bitmap->dpiY, 300);
    EXPECT_EQ(bitmap->image.pixel(10, 0), kWhite);  // rows are stored bottom-up
    EXPECT_EQ(bitmap->image.pixel(10, 100), kRed);
    EXPECT_EQ(bitmap->image.pixel(290, 100), kBlue);
}

TEST(Dib, EveryBitDepthDecodesToTheSamePixels)
{
    // Four palette entries cover every colour the pattern uses at 4 and 8 bits; 16, 24 and 32 bits
    // store colours directly and get no palette.
    const std::vector<QRgb> palette = {kBlack, kWhite, kRed, kBlue};
    struct Case {
        int bits;
        std::vector<QRgb> palette;
    };
    const Case cases[] = {
        {1, {kWhite, kRed}}, {4, palette}, {8, palette}, {16, {}}, {24, {}}, {32, {}},
    };
    for (const Case& c : cases) {
        // With two colours the pattern is white on red only.
        const auto pixel = [&](int x, int y) {
            // A 1-bit bitmap has only the two colours white and red, so the expected pattern is
            // reduced to a white top row over red.
            return c.bits == 1 ? (y == 0 ? kWhite : kRed) : Pattern(x, y, 6);
        };
        // With width 6 the pattern turns blue from x = 3, and all 18 pixels are compared for each
        // depth.
        const std::string dib = MakePackedDib(6, 3, c.bits, 96, pixel, c.palette);
        const auto bitmap = DecodePackedDib(dib);
        ASSERT_TRUE(bitmap) << c.bits << " bits";
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(bitmap->image.pixel(x, y), pixel(x, y))
                    << c.bits << " bits at " << x << "," << y;
    }
}

TEST(Dib, TopDownRowsAndRunLengthRowsAreRead)
{
    // 2 x 2, 8 bits, top-down (negative height): row 0 is stored first.
    Bytes topDown;
    // Header fields in order: size 40, width 2, height -2, planes 1, 8 bits, no compression, image
    // size 8 (two rows of 2 bytes, each padded to 4).
    topDown.U32(40).I32(2).I32(-2).U16(1).U16(8).U32(0).U32(8).I32(0).I32(0).U32(2).U32(0);
    topDown.U32(0x000000FF).U32(0x00FF0000);  // palette: blue, red (BGRA order)
    // Each row holds two palette indices followed by two padding bytes, which keeps rows on 4-byte
    // boundaries.
    topDown.U8(0).U8(1).U16(0).U8(1).U8(0).U16(0);
    auto bitmap = DecodePackedDib(topDown.Data());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->image.pixel(0, 0), kBlue);
    EXPECT_EQ(bitmap->image.pixel(1, 0), kRed);
    EXPECT_EQ(bitmap->image.pixel(0, 1), kRed);

    // 4 x 2 run-length: bottom row 4 x red, top row 2 x blue then 2 x red.
    Bytes rle;
    // Compression 1 marks 8-bit run-length rows, and the stated image size is the 12 bytes of run
    // data below.
    rle.U32(40).I32(4).I32(2).U16(1).U16(8).U32(1).U32(12).I32(0).I32(0).U32(2).U32(0);
    rle.U32(0x000000FF).U32(0x00FF0000);
    rle.U8(4).U8(1).U8(0).U8(0).U8(2).U8(0).U8(2).U8(1).U8(0).U8(1);
    bitmap = DecodePackedDib(rle.Data());
    ASSERT_TRUE(bitmap);
    // Run-length rows are stored bottom-up, so the first row decoded is y = 1 and the second is y
    // = 0.
    EXPECT_EQ(bitmap->image.pixel(0, 1), kRed);
    EXPECT_EQ(bitmap->image.pixel(3, 1), kRed);
    EXPECT_EQ(bitmap->image.pixel(1, 0), kBlue);
    EXPECT_EQ(bitmap->image.pixel(2, 0), kRed);
}

TEST(Dib, DamagedBitmapsFailCleanly)
{
    const std::string good =
        MakeBmpFile(8, 4, 24, 96, [](int x, int y) { return Pattern(x, y, 8); });
    // Returns a copy of the good file with `bytes` little-endian bytes of `value` written at
    // offset `at`; e.g. with(18, 100000) writes A0 86 01 00 over the width.
    const auto with = [&](size_t at, uint32_t value, int bytes = 4) {
        std::string copy = good;
        for (int i = 0; i < bytes; ++i)
            copy[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return copy;
    };
    struct Case {
        const char* why;
        std::string file;
    };
    // Offsets are 14 for the file header plus the info-header field: +0 header size, +4 width, +8
    // height, +14 bits per pixel, +16 compression.
    const Case cases[] = {
        {"rows cut short", good.substr(0, good.size() - 10)},
        {"only the file header", good.substr(0, 14)},
        {"not BM", with(0, 'X', 1)},
        {"zero width", with(14 + 4, 0)},
        {"negative width", with(14 + 4, 0xFFFFFFF0)},
        {"width beyond the limit", with(14 + 4, 100000)},
        {"height far beyond the rows present", with(14 + 8, 30000)},
        {"unknown header size", with(14, 7)},
        {"header size beyond the data", with(14, 5000)},
        {"three bits per pixel", with(14 + 14, 3, 2)},
        {"JPEG inside", with(14 + 16, 4)},
        {"colour table larger than the data",
         [&] {
             // An 8-bit 2 x 2 bitmap cut 2 bytes after its headers, so its colour table runs past
             // the end of the data.
             std::string eight =
                 MakeBmpFile(2, 2, 8, 96, [](int, int) { return kBlack; }, {kBlack});
             return eight.substr(0, 14 + 40 + 2);
         }()},
        {"most negative height", with(14 + 8, 0x80000000u)},
    };
    for (const Case& c : cases) {
        // The decoder and the packed-DIB conversion must both reject every damaged file.
        EXPECT_FALSE(DecodeBmpFile(c.file)) << c.why;
        EXPECT_TRUE(PackedDibOfBmpFile(c.file).empty()) << c.why;
    }
}

TEST(Dib, PackedDibOfAFileHasHeaderTableAndRowsTogether)
{
    const std::vector<QRgb> palette = {kBlack, kWhite};
    // An 8 x 2 bitmap at 1 bit and 72 dpi with alternating black and white columns.
    const std::string file = MakeBmpFile(
        8, 2, 1, 72, [](int x, int) { return x % 2 ? kWhite : kBlack; }, palette);
    const std::string packed = PackedDibOfBmpFile(file);
    // A packed DIB is the file without its 14-byte file header, so the bytes must match exactly.
    EXPECT_EQ(packed, file.substr(14));
    // The one-argument form measures the DIB from its header alone, with no buffer size given.
    EXPECT_EQ(PackedDibLength(packed.data()), packed.size());
    const auto bitmap = DecodePackedDib(packed);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->dpiX, 72);
    EXPECT_EQ(bitmap->image.pixel(1, 0), kWhite);
}

// A 4 x 2 run-length DIB (8 bits, two colours) whose header fields can be overwritten.
Bytes RunLengthDib(uint32_t sizeImage)
{
    Bytes rle;
    // Only sizeImage varies between callers; the other fields describe a 4 x 2, 8-bit run-length
    // bitmap with two colours.
    rle.U32(40).I32(4).I32(2).U16(1).U16(8).U32(1).U32(sizeImage).I32(0).I32(0).U32(2).U32(0);
    rle.U32(0x000000FF).U32(0x00FF0000);
    rle.U8(4).U8(1).U8(0).U8(0).U8(4).U8(0).U8(0).U8(1);
    return rle;
}

TEST(Dib, InconsistentHeadersAreRefusedBeforeAnythingBehindThemIsRead)
{
    // An 8 x 4 8-bit packed DIB with two palette entries, and the baseline that decodes and
    // measures to its full size.
    const std::string good =
        MakePackedDib(8, 4, 8, 96, [](int, int) { return kRed; }, {kBlack, kRed});
    ASSERT_TRUE(DecodePackedDib(good));
    ASSERT_EQ(PackedDibLength(good.data(), good.size()), good.size());
    // Offsets here are inside the info header, since a packed DIB has no file header: 0 size, 12
    // planes, 14 bits, 16 compression, 20 image size, 32 colours used.
    const auto with = [&](size_t at, uint32_t value, int bytes = 4) {
        std::string copy = good;
        for (int i = 0; i < bytes; ++i)
            copy[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return copy;
    };
    struct Case {
        const char* why;
        std::string dib;
    };
    const Case cases[] = {
        // Run-length rows claiming 100 MB behind a 64-byte buffer: the copy that crashed.
        {"run-length image size beyond any encoding of 4 x 2 pixels",
         RunLengthDib(100u << 20).Data()},
        {"more palette entries than 8 bits can name", with(32, 1000)},
        {"colour table of a deep bitmap beyond 256 entries",
         MakePackedDib(2, 2, 24, 96, [](int, int) { return kRed; })
             .replace(32, 4, "\x01\x01\0\0", 4)},
        {"two planes", with(12, 2, 2)},
        {"image size smaller than its rows", with(20, 8)},
        {"header size between the known versions", with(0, 44)},
        {"header size far beyond the buffer", with(0, 1000)},
        {"run-length with 24 bits", with(14, 24, 2).replace(16, 1, "\x01", 1)},
        {"bit fields with 8 bits", with(16, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DecodePackedDib(c.dib)) << c.why;
        // Both forms of PackedDibLength must return 0, with or without a known buffer size.
        EXPECT_EQ(PackedDibLength(c.dib.data(), c.dib.size()), 0u) << c.why;
        EXPECT_EQ(PackedDibLength(c.dib.data()), 0u) << c.why;
    }
}

TEST(Dib, AKnownBufferLengthBoundsEveryRead)
{
    const std::string dib = MakePackedDib(8, 4, 24, 96, [](int, int) { return kBlue; });
    struct Case {
        const char* why;
        size_t available;
        size_t length;
    };
    // With room to spare, only the DIB's own length is reported; any buffer shorter than the DIB
    // gives 0.
    const Case cases[] = {
        {"the whole buffer", dib.size(), dib.size()},
        {"a longer buffer: only the DIB", dib.size() + 100, dib.size()},
        {"rows cut short", dib.size() - 1, 0},
        {"only the header", 40, 0},
        {"less than a header size", 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackedDibLength(dib.data(), c.available), c.length) << c.why;

    // Run-length rows without a stated size end where the buffer ends; without a length
    // nothing tells where they end.
    const std::string unsized = RunLengthDib(0).Data();
    // With a stated image size of 0, the run-length rows take the whole buffer when its size is
    // given, and the one-argument form cannot measure them.
    EXPECT_EQ(PackedDibLength(unsized.data(), unsized.size()), unsized.size());
    EXPECT_EQ(PackedDibLength(unsized.data()), 0u);
    const std::string sized = RunLengthDib(8).Data();
    EXPECT_EQ(PackedDibLength(sized.data(), sized.size()), sized.size());
    // With a stated size of 8, a buffer 2 bytes short of the whole DIB cannot hold the rows, so
    // the length is 0.
    EXPECT_EQ(PackedDibLength(sized.data(), sized.size() - 2), 0u);
}

}  // namespace
