// Checking and playing Windows and enhanced metafiles built in the test.
#include "moxprint/core/Metafile.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

const QRgb kRed = qRgb(255, 0, 0), kBlue = qRgb(0, 0, 255), kWhite = qRgb(255, 255, 255);

// Splits the 32-bit value from ColorRef into two 16-bit record words, low half first, because
// Windows metafile records carry their parameters as lists of 16-bit words.
std::vector<uint16_t> Colour(QRgb rgb)
{
    const uint32_t ref = ColorRef(rgb);
    return {static_cast<uint16_t>(ref & 0xFFFF), static_cast<uint16_t>(ref >> 16)};
}

// Builds a brush record whose words are a zero, the two colour words and another zero. Each object
// record takes the next object index in creation order, starting at 0, and Select refers to that
// index.
WmfRecord SolidBrush(QRgb rgb)
{
    auto c = Colour(rgb);
    return {0x02FC, {0, c[0], c[1], 0}};
}
WmfRecord NullPen() { return {0x02FA, {5, 0, 0, 0, 0}}; }
WmfRecord Select(uint16_t index) { return {0x012D, {index}}; }
// The record holds the edges in reverse order, bottom first and left last, so callers pass left,
// top, right, bottom and the helper flips them. A negative value wraps into its 16-bit word.
WmfRecord Rectangle(int l, int t, int r, int b)
{
    return {0x041B, {uint16_t(b), uint16_t(r), uint16_t(t), uint16_t(l)}};
}

// Plays the file over the whole white image, so a 1000-unit placeable box maps 10 units to one
// pixel at the default 100 by 100. The painter is ended before the image is returned, so the image
// holds all of the drawing.
QImage Played(const Metafile& file, QSize size = {100, 100})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    file.Play(painter, QRectF(0, 0, size.width(), size.height()));
    painter.end();
    return image;
}

// Worked: 1000 units at 1000 units per inch is one inch, or 254 tenths of a millimetre. The
// 500-unit height is half an inch, so it comes to 127.
TEST(Metafile, PlaceableFrameComesFromTheBoxAndTheUnitsPerInch)
{
    const auto file =
        Metafile::Parse(Metafile::Kind::Windows, MakePlaceableWmf(1000, 500, 1000, {}));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->FrameWidth(), 254);
    EXPECT_EQ(file->FrameHeight(), 127);
}

TEST(Metafile, WindowsRecordsDrawWithTheSelectedObjectsIntoTheTarget)
{
    // The red brush is object 0 and the null pen is object 1, and both are selected before the
    // rectangle, so the rectangle is filled red with no outline. 500 of the 1000 units is 50 of
    // the 100 pixels on each axis.
    const auto file = Metafile::Parse(Metafile::Kind::Windows,
                                      MakePlaceableWmf(1000, 1000, 1000,
                                                       {SolidBrush(kRed), Select(0), NullPen(),
                                                        Select(1), Rectangle(0, 0, 500, 500)}));
    ASSERT_TRUE(file);
    const QImage image = Played(*file);
    EXPECT_EQ(image.pixel(25, 25), kRed);  // the box maps onto the target's top-left quarter
    EXPECT_EQ(image.pixel(75, 75), kWhite);
    EXPECT_EQ(image.pixel(75, 25), kWhite);
}

TEST(Metafile, WindowExtentOfTheFileChangesTheMapping)
{
    // With the window extent at 2000, the 1000-unit rectangle covers half of each axis: 1000 /
    // 2000 x 100 = 50 pixels. So (25, 25) is inside the rectangle and (75, 75) is not.
    const auto file =
        Metafile::Parse(Metafile::Kind::Windows, MakePlaceableWmf(1000, 1000, 1000,
                                                                  {{0x020C, {2000, 2000}},
                                                                   SolidBrush(kBlue),
                                                                   Select(0),
                                                                   NullPen(),
                                                                   Select(1),
                                                                   Rectangle(0, 0, 1000, 1000)}));
    ASSERT_TRUE(file);
    const QImage image = Played(*file);
    EXPECT_EQ(image.pixel(25, 25), kBlue);
    EXPECT_EQ(image.pixel(75, 75), kWhite);  // the rectangle is a quarter of a 2000 window
}

TEST(Metafile, RestoringAStateBringsBackTheBrushSelectedBefore)
{
    // Red is object 0, blue is object 1 and the null pen is object 2. Red is selected and the
    // state saved, then blue is selected. 0xFFFF, which is -1 as a signed word, then restores the
    // saved state, so the rectangle comes out red and not blue.
    const auto file =
        Metafile::Parse(Metafile::Kind::Windows, MakePlaceableWmf(1000, 1000, 1000,
                                                                  {SolidBrush(kRed),
                                                                   SolidBrush(kBlue),
                                                                   NullPen(),
                                                                   Select(2),
                                                                   Select(0),
                                                                   {0x001E, {}},
                                                                   Select(1),
                                                                   {0x0127, {0xFFFF}},
                                                                   Rectangle(0, 0, 1000, 1000)}));
    ASSERT_TRUE(file);
    EXPECT_EQ(Played(*file).pixel(50, 50), kRed);
}

TEST(Metafile, BitmapsAndTextOfWindowsMetafilesAreDrawn)
{
    // A 2 x 1 bitmap, red and blue, stretched over the whole box.
    const std::string dib =
        MakePackedDib(2, 1, 24, 96, [](int x, int) { return x ? kBlue : kRed; });
    // The words before the bitmap carry its 2 by 1 size and the 1000 by 1000 box it is stretched
    // over, among other values. The loop appends the bitmap bytes as words, low byte first, and
    // pads an odd last byte with a zero high byte.
    std::vector<uint16_t> stretch = {0x0020, 0x00CC, 0, 1, 2, 0, 0, 1000, 1000, 0, 0};
    for (size_t i = 0; i < dib.size(); i += 2)
        stretch.push_back(static_cast<uint16_t>(
            static_cast<unsigned char>(dib[i]) |
            (i + 1 < dib.size() ? static_cast<unsigned char>(dib[i + 1]) << 8 : 0)));
    const auto picture = Metafile::Parse(Metafile::Kind::Windows,
                                         MakePlaceableWmf(1000, 1000, 1000, {{0x0F43, stretch}}));
    ASSERT_TRUE(picture);
    const QImage image = Played(*picture);
    // Pixel 20 lies in the left half, which shows the red source pixel, and pixel 80 lies in the
    // right half, which shows the blue one.
    EXPECT_EQ(image.pixel(20, 50), kRed);
    EXPECT_EQ(image.pixel(80, 50), kBlue);

    // "HH" in a 400-unit font at the top left: some dark pixels appear there, none elsewhere.
    WmfRecord font{0x02FB, {uint16_t(-400), 0, 0, 0, 400, 0, 0, 0, 0}};
    // Each word holds two characters of the name, the first in the low byte, so the bytes read A,
    // r, i, a, l. The zeros that resize adds end the name.
    font.words.insert(font.words.end(), {'A' | ('r' << 8), 'i' | ('a' << 8), 'l'});
    font.words.resize(9 + 16, 0);  // the face name takes 32 bytes
    // The font is selected as object 0 before the text record. That record's words are the
    // character count 2, the two characters packed into one word, and the position 0, 0.
    const auto text = Metafile::Parse(
        Metafile::Kind::Windows,
        MakePlaceableWmf(1000, 1000, 1000,
                         {font, Select(0), {0x0102, {1}}, {0x0521, {2, 'H' | ('H' << 8), 0, 0}}}));
    ASSERT_TRUE(text);
    const QImage written = Played(*text);
    // A 400-unit font in a 1000-unit box is about 40 pixels here. So dark pixels are expected
    // inside 60 by 45 at the top left, and any dark pixel outside that area fails the test.
    int dark = 0, darkFar = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (qGray(written.pixel(x, y)) < 128)
                (x < 60 && y < 45 ? dark : darkFar)++;
    EXPECT_GT(dark, 50);
    EXPECT_EQ(darkFar, 0);
}

TEST(Metafile, EnhancedMetafilesMapTheirFrameOntoTheTarget)
{
    // The brush data is the object index 1 followed by the colour between two zero words, and
    // selecting 1 puts it in use. The nullPen value has its high bit set, so it cannot be the
    // index of an object this file created.
    Bytes brush, select, nullPen, rect;
    brush.U32(1).U32(0).U32(ColorRef(kBlue)).U32(0);
    select.U32(1);
    nullPen.U32(0x80000008u);
    rect.I32(0).I32(0).I32(50).I32(50);  // reference pixels: the frame is 100 x 100 of them
    // The 2540 by 2540 arguments give a frame of 254 tenths of a millimetre on each side. The
    // rectangle's 50 of 100 reference pixels maps onto 100 of the 200 target pixels, so (40, 40)
    // is inside it and (150, 150) is outside.
    const auto file = Metafile::Parse(
        Metafile::Kind::Enhanced,
        MakeEnhancedMetafile(
            2540, 2540,
            {{39, brush.Data()}, {37, select.Data()}, {37, nullPen.Data()}, {43, rect.Data()}}));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->FrameWidth(), 254);
    EXPECT_EQ(file->FrameHeight(), 254);
    const QImage image = Played(*file, {200, 200});
    EXPECT_EQ(image.pixel(40, 40), kBlue);
    EXPECT_EQ(image.pixel(150, 150), kWhite);
}

TEST(Metafile, DamagedMetafilesAreRejected)
{
    const std::string wmf = MakePlaceableWmf(1000, 1000, 1000, {Rectangle(0, 0, 10, 10)});
    const std::string emf = MakeEnhancedMetafile(2540, 2540, {});
    // Overwrites the four bytes at the given offset with the value as Bytes::U32 writes it. The
    // length stays the same, so only the patched field is wrong.
    const auto patched = [](std::string bytes, size_t at, uint32_t value) {
        Bytes word;
        word.U32(value);
        return bytes.replace(at, 4, word.Data());
    };
    struct Case {
        const char* why;
        Metafile::Kind kind;
        std::string bytes;
    };
    // In the Windows file the placeable header takes 22 bytes and the header after it 18, so
    // offset 22 + 18 is the size field of the first record. In the enhanced file the first record
    // starts at 88 and its size field at 88 + 4.
    const Case cases[] = {
        {"empty", Metafile::Kind::Windows, ""},
        {"placeable header only", Metafile::Kind::Windows, wmf.substr(0, 22)},
        {"zero units per inch", Metafile::Kind::Windows, patched(wmf, 14, 0)},
        {"record longer than the file", Metafile::Kind::Windows, patched(wmf, 22 + 18, 100000)},
        {"record of no length", Metafile::Kind::Windows, patched(wmf, 22 + 18, 0)},
        {"bad header words", Metafile::Kind::Windows, patched(wmf, 22, 0x00050001)},
        {"cut in a record", Metafile::Kind::Windows, wmf.substr(0, 22 + 18 + 8)},
        {"enhanced: wrong signature", Metafile::Kind::Enhanced, patched(emf, 40, 0)},
        {"enhanced: header too short", Metafile::Kind::Enhanced, emf.substr(0, 60)},
        {"enhanced: header size past the end", Metafile::Kind::Enhanced, patched(emf, 4, 4000)},
        {"enhanced: record size not a multiple of 4", Metafile::Kind::Enhanced,
         patched(emf, 88 + 4, 21)},
        {"enhanced: empty frame and bounds", Metafile::Kind::Enhanced,
         patched(patched(patched(emf, 32, 0), 16, 0), 36, 0)},
        // Found by fuzzing: the frame in 0.1 mm worked out from such bounds overflowed an int.
        {"enhanced: empty frame and bounds no coordinate can hold", Metafile::Kind::Enhanced,
         patched(patched(patched(patched(emf, 32, 0), 36, 0), 16, 0x7FFFFFFF), 20, 0x7FFFFFFF)},
    };
    // Every case must already be refused by Parse, so none of these byte strings ever reaches the
    // player.
    for (const Case& c : cases)
        EXPECT_FALSE(Metafile::Parse(c.kind, c.bytes)) << c.why;
}

// Records whose counts and offsets point anywhere must not crash the player.
TEST(Metafile, PlayingRecordsWithHostileCountsStaysInsideTheData)
{
    Bytes huge;
    // A count of 0x7FFFFFFF points is far beyond the bytes this record carries. The test passes
    // only if playing the record stays within those bytes.
    huge.U32(0).U32(0).U32(100).U32(100).U32(0x7FFFFFFF);  // polyline: bounds, count
    Bytes text;
    text.U32(0).U32(0).U32(0).U32(0).U32(1).U32(0).U32(0);  // bounds, mode, scales
    // A character count of a million, and values near the top of the 32-bit range where offsets
    // are read, point far outside the record.
    text.I32(0)
        .I32(0)
        .U32(1000000)
        .U32(0xFFFFFF00)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0xFFFFFFF0);
    // Sixteen zero bytes and six values of 10 are followed by words near the top of the 32-bit
    // range and 0xFFFF sizes.
    Bytes bitmap;
    bitmap.Append(std::string(16, '\0'));
    for (int i = 0; i < 6; ++i)
        bitmap.I32(10);
    bitmap.U32(0xFFFFFF00).U32(0xFFFF).U32(0xFFFFFF00).U32(0xFFFF).U32(0).U32(0).I32(10).I32(10);
    // The last two records select an object index and restore a saved state that were never
    // created, with the values 0xFFFFFFFF and 0x80808080.
    const auto file = Metafile::Parse(Metafile::Kind::Enhanced,
                                      MakeEnhancedMetafile(2540, 2540,
                                                           {{4, huge.Data()},
                                                            {84, text.Data()},
                                                            {81, bitmap.Data()},
                                                            {37, std::string(4, '\xFF')},
                                                            {34, std::string(4, '\x80')}}));
    ASSERT_TRUE(file);
    // The image is not checked. Getting past playing the file without a crash or an out-of-range
    // read is the test.
    Played(*file);

    // The Windows records repeat this with 16-bit counts at or near their largest, a short bitmap
    // record, and select and restore values for objects and states that do not exist.
    std::vector<uint16_t> polyPolygon = {0xFFFF, 0xFFFF, 0xFFFF};
    const auto windows =
        Metafile::Parse(Metafile::Kind::Windows,
                        MakePlaceableWmf(1000, 1000, 1000,
                                         {{0x0538, polyPolygon},
                                          {0x0325, {0x7FFF}},
                                          {0x0A32, {0, 0, 0xFFFF, 6}},
                                          {0x0F43, {0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 40, 0}},
                                          {0x012D, {0xFFFF}},
                                          {0x0127, {0x7FFF}}}));
    ASSERT_TRUE(windows);
    Played(*windows);
}

}  // namespace
