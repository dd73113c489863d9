// Picture types, natural sizes, fitting and the picture cache.
#include "moxprint/core/PictureData.h"

#include "PictureFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

const QRgb kRed = qRgb(255, 0, 0);

// One-colour 24-bit BMP file bytes with the given resolution.
std::string RedBmp(int width, int height, int dpi)
{
    return MakeBmpFile(width, height, 24, dpi, [](int, int) { return kRed; });
}

TEST(PictureType, ExtensionDecidesFirstThenTheFirstBytes)
{
    TempFolder folder;
    const std::string bmp = RedBmp(2, 2, 96);
    const std::string wmf = MakePlaceableWmf(100, 100, 1000, {});
    const std::string emf = MakeEnhancedMetafile(100, 100, {});
    struct Case {
        const char* name;
        std::string bytes;
        uint8_t chosen;
        std::optional<uint8_t> type;
    };
    // With chosen 255 a known extension decides regardless of the content; only for other
    // extensions do the first bytes decide. A chosen type overrides both.
    const Case cases[] = {
        {"a.bmp", bmp, 255, PictureBitmapFile},
        {"b.WMF", "anything", 255, PictureWindowsMetafile},  // the extension wins
        {"c.Emf", "", 255, PictureEnhancedMetafile},
        {"d.pic", bmp, 255, PictureBitmapFile},       // "BM" under another extension
        {"e.dat", wmf, 255, PictureWindowsMetafile},  // the placeable key
        {"f", emf, 255, PictureEnhancedMetafile},     // first record type 1
        {"g.txt", "hello", 255, std::nullopt},
        {"h.dat", "BM", 255, std::nullopt},  // shorter than four bytes
        {"i.txt", "hello", PictureEnhancedMetafile, PictureEnhancedMetafile},  // attribute wins
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureTypeOfFile(folder.WriteFile(c.name, c.bytes), c.chosen), c.type) << c.name;
    // A missing file has no type even when its extension would give one.
    EXPECT_EQ(PictureTypeOfFile(folder.Path("missing.dat"), 255), std::nullopt);
}

TEST(PictureData, NaturalSizeComesFromTheBitmapsOwnResolution)
{
    TempFolder folder;
    const auto picture =
        LoadPictureFile(folder.WriteFile("p.bmp", RedBmp(300, 150, 300)), PictureBitmapFile);
    ASSERT_TRUE(picture);
    // The bitmap's own 300 dpi overrides the 96 passed in: 300 pixels is one inch, or 254 units.
    EXPECT_EQ(picture->NaturalWidth(96), 254);
    EXPECT_EQ(picture->NaturalHeight(96, 96, false), 127);

    // Without its own resolution the given one counts; one resolution uses x for both.
    auto plain = std::make_shared<MoxPictureData>(*picture);
    plain->dpiX = plain->dpiY = 0;
    // Once its resolution is cleared, the one given counts: 300 pixels at 150 dpi is 2 inches, or
    // 508.
    EXPECT_EQ(plain->NaturalWidth(150), 508);
    // With false the second resolution is used for the height: 150 pixels at 75 dpi is 508.
    EXPECT_EQ(plain->NaturalHeight(150, 75, false), 508);
    // With true the x resolution serves for both: 150 pixels at 150 dpi is 254.
    EXPECT_EQ(plain->NaturalHeight(150, 75, true), 254);
}

TEST(PictureData, CorruptFilesDoNotLoad)
{
    TempFolder folder;
    const std::string bmp = RedBmp(4, 4, 96);
    EXPECT_FALSE(
        LoadPictureFile(folder.WriteFile("cut.bmp", bmp.substr(0, 60)), PictureBitmapFile));
    EXPECT_FALSE(LoadPictureFile(folder.WriteFile("junk.wmf", std::string(100, 'x')),
                                 PictureWindowsMetafile));
    // A forced type is not second-guessed: bitmap bytes read as an enhanced metafile fail.
    EXPECT_FALSE(LoadPictureFile(folder.WriteFile("bmp.emf", bmp), PictureEnhancedMetafile));
    EXPECT_FALSE(LoadPictureFile(folder.Path("missing.bmp"), PictureBitmapFile));
    // Ten bytes are shorter than the 40-byte info header.
    EXPECT_FALSE(PictureFromPackedDib(std::string(10, '\0')));
}

TEST(PictureData, StoredDataComesBackAsTheSamePicture)
{
    TempFolder folder;
    const auto bitmap =
        LoadPictureFile(folder.WriteFile("p.bmp", RedBmp(3, 2, 200)), PictureBitmapFile);
    ASSERT_TRUE(bitmap);
    const auto again = PictureFromStoredData(PictureBitmapMemory, bitmap->stored);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->image, bitmap->image);
    // The fixture stores 200 dpi as lround(200 / 0.0254) = 7874 pixels per metre, which reads back
    // as 200.
    EXPECT_EQ(again->dpiX, 200);

    const auto wmf = LoadPictureFile(
        folder.WriteFile("p.wmf", MakePlaceableWmf(500, 250, 1000, {})), PictureWindowsMetafile);
    ASSERT_TRUE(wmf);
    const auto storedWmf = PictureFromStoredData(PictureWindowsMetafileMemory, wmf->stored);
    ASSERT_TRUE(storedWmf && storedWmf->IsMetafile());
    // A box 500 wide at 1000 units per inch is half an inch, which is 127.
    EXPECT_EQ(storedWmf->NaturalWidth(96), 127);
}

TEST(FitPicture, FreeEdgesTakeTheNaturalSizeOrKeepTheAspect)
{
    struct Case {
        const char* why;
        MoxRect rect;
        bool fit;
        bool keep;
        MoxRect expected;
    };
    // Natural size 200 x 100.
    const Case cases[] = {
        {"both free: natural size", {10, 20, MOX_FREE, MOX_FREE}, false, true, {10, 20, 210, 120}},
        {"free right, aspect kept: height scale",
         {0, 0, MOX_FREE, 50},
         false,
         true,
         {0, 0, 100, 50}},
        {"free right without aspect: natural width",
         {0, 0, MOX_FREE, 50},
         false,
         false,
         {0, 0, 200, 50}},
        {"free bottom, aspect kept: width scale",
         {0, 0, 300, MOX_FREE},
         false,
         true,
         {0, 0, 300, 150}},
        {"both fixed: stretched", {0, 0, 50, 50}, false, true, {0, 0, 50, 50}},
        {"fit: wider box frees the right", {0, 0, 1000, 100}, true, false, {0, 0, 200, 100}},
        {"fit: taller box frees the bottom", {0, 0, 100, 1000}, true, false, {0, 0, 100, 50}},
        {"products are truncated", {0, 0, MOX_FREE, 33}, false, true, {0, 0, 66, 33}},
    };
    for (const Case& c : cases) {
        const MoxRect got = FitPicture(c.rect, 200, 100, c.fit, c.keep);
        EXPECT_EQ(got.left, c.expected.left) << c.why;
        EXPECT_EQ(got.top, c.expected.top) << c.why;
        EXPECT_EQ(got.right, c.expected.right) << c.why;
        EXPECT_EQ(got.bottom, c.expected.bottom) << c.why;
    }
}

// The cache is a process-wide singleton, so its limit is saved in SetUp and restored in TearDown,
// and its contents are cleared both times.
class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cache_.Clear();
        limit_ = cache_.LimitKb();
    }
    void TearDown() override
    {
        cache_.SetLimitKb(limit_);
        cache_.Clear();
    }
    // A picture with only an image; a 64 x 64 RGB32 image is 64 * 64 * 4 = 16384 bytes, which
    // counts as 16 KB.
    std::shared_ptr<const MoxPictureData> Picture(int width, int height)
    {
        auto picture = std::make_shared<MoxPictureData>();
        picture->image = QImage(width, height, QImage::Format_RGB32);
        return picture;
    }
    PictureCache& cache_ = PictureCache::Instance();
    int limit_ = 0;
};

TEST_F(PictureCacheTest, CountsWhatItHoldsAndDropsTheLeastRecentlyUsedPastTheLimit)
{
    cache_.SetLimitKb(100);
    cache_.Insert("/a", Picture(64, 64));  // 16 KB each
    cache_.Insert("/b", Picture(64, 64));
    EXPECT_EQ(cache_.UsedKb(), 32);
    // Finding an entry marks it as the most recently used, which decides which entry is evicted
    // later.
    ASSERT_TRUE(cache_.Find("/a"));  // "a" is now the most recently used
    for (const char* name : {"/c", "/d", "/e", "/f"})
        cache_.Insert(name, Picture(64, 64));
    EXPECT_EQ(cache_.UsedKb(), 96);
    // A seventh 16 KB picture would make 112 KB against the 100 KB limit, so the least recently
    // used entry, b, goes while the touched a stays.
    cache_.Insert("/g", Picture(64, 64));
    EXPECT_FALSE(cache_.Find("/b"));
    EXPECT_TRUE(cache_.Find("/a"));
    EXPECT_LE(cache_.UsedKb(), 100);

    // Lowering the limit evicts at once, without waiting for the next insert.
    cache_.SetLimitKb(20);
    EXPECT_LE(cache_.UsedKb(), 20);
    // 256 * 256 * 4 bytes is 256 KB, above the 20 KB limit, so the picture is not kept at all.
    cache_.Insert("/big", Picture(256, 256));  // 256 KB: above the limit, not kept
    EXPECT_FALSE(cache_.Find("/big"));
}

}  // namespace
