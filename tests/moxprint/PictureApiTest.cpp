// Pictures through the engine's functions: natural size, the cache, failures, bitmaps in
// memory, measuring, and pictures that travel in report files.
#include "moxprint.h"
#include "moxprint/core/MoxDocument.h"
#include "moxprint/core/PagePainter.h"
#include "moxprint/core/PictureData.h"

#include "PictureFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Two distinct colours let a test tell a first decode from a later one of the same file.
const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0);

class PictureApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The picture cache is one per process, so it is emptied before and after each test;
        // otherwise a picture cached by an earlier test would answer a later one.
        PictureCache::Instance().Clear();
        doc_ = MoxOpenDoc(nullptr, "test", 0);
        ASSERT_TRUE(doc_);
    }
    void TearDown() override
    {
        MoxCloseDoc(doc_);
        PictureCache::Instance().Clear();
    }
    // Writes a 24-bit BMP of one colour into the temporary folder and returns its path; a dpi of 0
    // gives a file without its own resolution.
    std::string Bitmap(const std::string& name, int width, int height, int dpi, QRgb colour = kRed)
    {
        return folder_.WriteFile(
            name, MakeBmpFile(width, height, 24, dpi, [=](int, int) { return colour; }));
    }
    // The kind is checked with EXPECT, not ASSERT, because the helper returns a reference; the
    // cast relies on the newest object of the current page being a picture.
    const MoxPictureObject& LastPicture()
    {
        const MoxObject* last = doc_->CurrentPage().LastObject();
        EXPECT_TRUE(last && last->kind == ObjectKind::Picture);
        return static_cast<const MoxPictureObject&>(*last);
    }
    // Sizes are in document units of 0.1 mm, so one inch is 254.
    static int32_t Width(const MoxRect& r) { return r.right - r.left; }
    static int32_t Height(const MoxRect& r) { return r.bottom - r.top; }

    TempFolder folder_;
    HMOXDOC doc_ = nullptr;
};

TEST_F(PictureApi, ABitmapOfThreeHundredDotsPerInchGetsItsNaturalSize)
{
    const std::string file = Bitmap("p.bmp", 300, 150, 300);
    // 300 x 150 pixels at 300 dpi is 1 x 0.5 inch, which is 254 x 127 units; the returned 327 is
    // the bottom edge, top 200 plus height 127.
    EXPECT_EQ(MoxPicture(doc_, 200, 200, MOX_FREE, MOX_FREE, file.c_str(), 0), 327);
    EXPECT_EQ(MoxGetLastError(doc_), MOX_ERROR_NONE);
    const MoxRect rect = LastPicture().rect;
    EXPECT_EQ(Width(rect), 254);
    EXPECT_EQ(Height(rect), 127);
    EXPECT_EQ(LastPicture().pictureType, PictureBitmapFile);
}

TEST_F(PictureApi, ABitmapUnderAnotherExtensionIsRecognisedByItsFirstBytes)
{
    const std::string file =
        folder_.WriteFile("picture.dat", MakeBmpFile(96, 96, 24, 0, [](int, int) { return kRed; }));
    MoxPicture(doc_, 200, 200, MOX_FREE, MOX_FREE, file.c_str(), 0);
    EXPECT_EQ(MoxGetLastError(doc_), MOX_ERROR_NONE);
    // A dpi of 0 leaves the pixels-per-metre fields empty, so the default resolution applies: 96 /
    // 96 inch is 254 units.
    EXPECT_EQ(Width(LastPicture().rect), 254);  // 96 pixels at the default 96 dots per inch
}

TEST_F(PictureApi, TheSameFileWithTheCacheBitIsDecodedOnce)
{
    const std::string file = Bitmap("cached.bmp", 300, 150, 300);
    MoxPicture(doc_, 200, 200, MOX_FREE, MOX_FREE, file.c_str(), MOX_PICTURE_USE_CACHE);
    const int used = MoxGetPictureCacheUsed(doc_);
    EXPECT_GT(used, 0);
    // The file changes on disk: a cached placement still shows what was decoded first.
    Bitmap("cached.bmp", 600, 600, 96, kGreen);
    MoxPicture(doc_, 200, 400, MOX_FREE, MOX_FREE, file.c_str(), MOX_PICTURE_USE_CACHE);
    EXPECT_EQ(Width(LastPicture().rect), 254);
    // Still red and still 254 wide: the placement took the decode kept in the cache, not the new
    // file.
    EXPECT_EQ(LastPicture().decoded->image.pixel(0, 0), kRed);
    // The used size is unchanged, so the second placement added no new entry.
    EXPECT_EQ(MoxGetPictureCacheUsed(doc_), used);
    // Without the cache bit the file is decoded again.
    MoxPicture(doc_, 200, 600, MOX_FREE, MOX_FREE, file.c_str(), 0);
    // Without the cache bit the new file is read: 600 pixels x 254 / 96 = 1587.5, truncated to
    // 1587.
    EXPECT_EQ(Width(LastPicture().rect), 1587);  // 600 x 254 / 96
}

TEST_F(PictureApi, CacheSizeFunctionsWorkOnTheProcessWideCache)
{
    // The cache size is process-wide, so the limit is saved here and restored at the end;
    // otherwise later tests would run with a 10 KB limit.
    const int32_t before = MoxGetPictureCacheSize(nullptr);
    MoxSetPicCacheSize(doc_, 10);
    EXPECT_EQ(MoxGetPicCacheSize(doc_), 10);
    const std::string file = Bitmap("big.bmp", 300, 300, 96);  // over 600 KB decoded
    MoxPicture(doc_, 200, 200, MOX_FREE, MOX_FREE, file.c_str(), MOX_PICTURE_USE_CACHE);
    // The decoded picture exceeds the 10 KB limit, so it is never stored and the used size stays
    // 0.
    EXPECT_EQ(MoxGetPicCacheUsed(doc_), 0);  // larger than the limit: not kept
    MoxSetPictureCacheSize(nullptr, before);
}

TEST_F(PictureApi, PicturesThatCannotBeHadLeaveATenMillimetreBox)
{
    const std::string corrupt = folder_.WriteFile("bad.bmp", "BM not really a bitmap");
    const std::string text = folder_.WriteFile("notes.txt", "plain words");
    struct Case {
        const char* why;
        std::function<int32_t()> place;
    };
    // Every way of naming a picture that cannot be read must end the same way, with error
    // MOX_ERROR_NO_PICTURE and an empty placeholder.
    const Case cases[] = {
        {"missing file",
         [&] {
             return MoxPicture(doc_, 200, 200, MOX_FREE, MOX_FREE, folder_.Path("none.bmp").c_str(),
                               0);
         }},
        {"corrupt bitmap",
         [&] { return MoxPicture(doc_, 200, 200, MOX_FREE, MOX_FREE, corrupt.c_str(), 0); }},
        {"not a picture",
         [&] { return MoxPicture(doc_, 200, 200, MOX_FREE, MOX_FREE, text.c_str(), 0); }},
        {"null file name",
         [&] { return MoxPicture(doc_, 200, 200, MOX_FREE, MOX_FREE, nullptr, 0); }},
        {"null bitmap",
         [&] { return MoxPictureDIB(doc_, 200, 200, MOX_FREE, MOX_FREE, nullptr, 0); }},
        {"resource by number",
         [&] { return MoxPictureResID(doc_, 200, 200, MOX_FREE, MOX_FREE, nullptr, 7, 0); }},
        {"resource by name",
         [&] { return MoxPictureResName(doc_, 200, 200, MOX_FREE, MOX_FREE, nullptr, "LOGO", 0); }},
    };
    for (const Case& c : cases) {
        // The return is the bottom edge: top 200 plus the 100-unit (10 mm) box that stands in for
        // a missing natural size.
        EXPECT_EQ(c.place(), 300) << c.why;
        EXPECT_EQ(MoxGetLastError(doc_), MOX_ERROR_NO_PICTURE) << c.why;
        EXPECT_EQ(Width(LastPicture().rect), 100) << c.why;
        // The object is still placed, but flagged as having no picture.
        EXPECT_FALSE(LastPicture().picturePresent) << c.why;
    }
    // A fixed rectangle stays as given.
    MoxPicture(doc_, 200, 200, 500, 400, corrupt.c_str(), 0);
    // With both edges fixed the box is not replaced: 500 - 200 = 300.
    EXPECT_EQ(Width(LastPicture().rect), 300);
}

TEST_F(PictureApi, ABitmapInMemoryIsCopiedAndStoredWithTheObject)
{
    std::string dib = MakePackedDib(40, 20, 24, 254, [](int, int) { return kGreen; });
    MoxPictureDIB(doc_, 200, 200, MOX_FREE, MOX_FREE, dib.data(), 0);
    // Zeroing the caller's buffer after placement proves that the object keeps its own copy,
    // because the pixel check below still sees green.
    dib.assign(dib.size(), '\0');  // the caller's memory may go away
    const MoxPictureObject& picture = LastPicture();
    EXPECT_EQ(picture.pictureType, PictureBitmapMemory);
    EXPECT_TRUE(picture.pictureFlags & PictureDataStored);
    // 40 pixels at 254 dpi is 40 / 254 inch, which is 4 mm or 40 units.
    EXPECT_EQ(Width(picture.rect), 40);  // 40 pixels at 254 dots per inch: 4 mm
    EXPECT_EQ(picture.decoded->image.pixel(0, 0), kGreen);
}

TEST_F(PictureApi, APackedBitmapThatFailsItsHeaderChecksLeavesAnEmptyBoxAndError300)
{
    // 4 x 2 run-length rows whose header claims 100 MB of data in a 64-byte buffer.
    std::string dib(64, '\0');
    // The ten fields of a 40-byte info header: size 40, width 4, height 2, planes 1 with bit count
    // 8 in the upper half, compression 1, image size 100 << 20 bytes, two zero resolutions, 2
    // colours used, 0 important. memcpy lays them out little-endian on a little-endian host.
    const uint32_t header[] = {40, 4, 2, 1 | (8u << 16), 1, 100u << 20, 0, 0, 2, 0};
    std::memcpy(dib.data(), header, sizeof header);
    // A 24-bit 4 x 2 bitmap has rows of ((4 * 24 + 31) / 32) * 4 = 12 bytes, so 40 + 24 = 64 bytes
    // in all.
    const std::string good = MakePackedDib(4, 2, 24, 254, [](int, int) { return kGreen; });
    struct Case {
        const char* why;
        std::function<int32_t()> place;
    };
    const Case cases[] = {
        {"placed", [&] { return MoxPictureDIB(doc_, 0, 0, MOX_FREE, MOX_FREE, dib.data(), 0); }},
        {"placed with its length",
         [&] {
             return MoxPictureDIBBuffer(doc_, 0, 0, MOX_FREE, MOX_FREE, dib.data(), dib.size(), 0);
         }},
        {"measured", [&] { return MoxRenderPictureDIB(doc_, MOX_FREE, MOX_FREE, dib.data(), 0); }},
        {"measured with its length",
         [&] {
             return MoxRenderPictureDIBBuffer(doc_, MOX_FREE, MOX_FREE, dib.data(), dib.size(), 0);
         }},
        {"a good bitmap in a buffer shorter than its rows",
         [&] {
             // Passing one byte less than the bitmap needs must fail the length check even though
             // the header is sound.
             return MoxPictureDIBBuffer(doc_, 0, 0, MOX_FREE, MOX_FREE, good.data(),
                                        good.size() - 1, 0);
         }},
    };
    for (const Case& c : cases) {
        c.place();
        EXPECT_EQ(MoxGetLastError(doc_), MOX_ERROR_NO_PICTURE) << c.why;
    }
    // The same bitmap with its full length decodes, and its far corner pixel (3, 1) is green.
    MoxPictureDIBBuffer(doc_, 0, 0, MOX_FREE, MOX_FREE, good.data(), good.size(), 0);
    EXPECT_EQ(MoxGetLastError(doc_), MOX_ERROR_NONE);
    EXPECT_EQ(LastPicture().decoded->image.pixel(3, 1), kGreen);
}

TEST_F(PictureApi, FitKeepsTheAspectInsideAFixedRectangle)
{
    const std::string file = Bitmap("p.bmp", 300, 150, 300);  // 254 x 127
    // The natural size is 254 x 127, which is 2:1. A 1000 x 100 box is limited by its height, so
    // 100 high gives 200 wide.
    MoxPicture(doc_, 0, 0, 1000, 100, file.c_str(), MOX_PICTURE_FIT);
    EXPECT_EQ(Width(LastPicture().rect), 200);
    EXPECT_EQ(Height(LastPicture().rect), 100);
}

TEST_F(PictureApi, RenderMeasuresWithoutPlacing)
{
    const std::string file = Bitmap("p.bmp", 300, 150, 300);
    const size_t objects = doc_->CurrentPage().objects.size();
    // The height is fixed at 254 and the width is free; with the aspect kept the width becomes 254
    // x 2 = 508, read back through MoxGet.
    EXPECT_EQ(MoxRenderPicture(doc_, MOX_FREE, 254, file.c_str(), 0), 254);
    EXPECT_EQ(MoxGet(doc_, MOX_RENDER_WIDTH), 508);  // aspect kept by default
    EXPECT_EQ(MoxGet(doc_, MOX_RENDER_HEIGHT), 254);
    // Measuring adds no object to the page.
    EXPECT_EQ(doc_->CurrentPage().objects.size(), objects);
}

TEST_F(PictureApi, PictureAttributesAndTheTypeList)
{
    char buffer[64];
    // The return is the full length of the list: three five-character patterns and two semicolons
    // make 17.
    EXPECT_EQ(MoxGetPictureTypes(doc_, buffer, sizeof buffer), 17);
    EXPECT_STREQ(buffer, "*.BMP;*.WMF;*.EMF");
    char small[6];
    // A six-byte buffer holds exactly the first pattern and its terminator.
    MoxGetPictureTypes(doc_, small, sizeof small);
    EXPECT_STREQ(small, "*.BMP");
    // 255 is the value under which the file's extension or first bytes decide the type, so it is
    // restored before placing.
    EXPECT_EQ(MoxGetPictureType(doc_), 255);
    MoxSetPictureType(doc_, 6);
    EXPECT_EQ(MoxGetPictureType(doc_), 6);
    MoxSetPicturePage(doc_, 3);
    EXPECT_EQ(MoxGetPicturePage(doc_), 3);
    EXPECT_EQ(MoxGetPicturePageCount(doc_, "x.bmp"), 1);

    // A bitmap without its own resolution takes the default; no aspect: natural width.
    MoxSetPictureType(doc_, 255);
    // With no own resolution, 48 pixels at the default 48 dpi is one inch, or 254 units; the
    // aspect is off, so the fixed height of 100 does not scale the width.
    MoxDefaultBitmapDPI(doc_, 48, 48);
    MoxKeepBitmapAspect(doc_, 0);
    const std::string file = Bitmap("plain.bmp", 48, 48, 0);
    MoxPicture(doc_, 0, 0, MOX_FREE, 100, file.c_str(), 0);
    EXPECT_EQ(Width(LastPicture().rect), 254);
}

TEST_F(PictureApi, AStoredPictureIsDrawnAfterTheReportFileIsReadBack)
{
    const std::string dib = MakePackedDib(10, 10, 24, 96, [](int, int) { return kRed; });
    // Both edges are fixed, so the 10 x 10 bitmap is stretched over 500..1500, which is 50..150
    // mm; the buffer variant stores the bytes so they can be written into the report.
    MoxPictureDIBBuffer(doc_, 500, 500, 1500, 1500, dib.data(), dib.size(), 0);
    const std::string report = folder_.Path("pictures.mox");
    ASSERT_EQ(MoxWriteDoc(doc_, report.c_str()), 1);

    HMOXDOC read = MoxOpenDoc(nullptr, "read", 0);
    ASSERT_EQ(MoxReadDoc(read, report.c_str()), 1);
    MoxGotoPage(read, MoxGetPageCount(read));
    // At 25.4 dots per inch one pixel is 1 mm, so pixel (100, 100) lies inside the picture and
    // (30, 30) lies on the white page outside it.
    const QImage image = RenderPageImage(read->CurrentPage(), 25.4);  // 1 pixel = 1 mm
    EXPECT_EQ(image.pixel(100, 100), kRed);
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 255, 255));
    MoxCloseDoc(read);
}

}  // namespace
