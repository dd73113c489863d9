// libFuzzer target for metafiles: every input is written to a file whose extension names no
// type, placed on a page with MoxPicture (the type comes from the first bytes: a placeable
// Windows metafile, an enhanced metafile or a bitmap) and the page is painted onto an image, so
// the records are checked when loaded and played through the page painter. With
// TAVRIN_FUZZ_SEEDS=<folder> it first writes small metafiles of both kinds (shapes, objects,
// saved states, text and a bitmap) into that folder as a starting corpus.
#include "moxprint.h"
#include "moxprint/core/MoxDocument.h"
#include "moxprint/core/PagePainter.h"

#include "PictureFixtures.h"
#include "tests/support/FuzzFiles.h"

#include <cstdio>

namespace {

// Windows metafile records: words of a colour, a brush, a pen, selection and shapes.
std::vector<uint16_t> Colour(QRgb rgb)
{
    const uint32_t ref = ColorRef(rgb);
    return {static_cast<uint16_t>(ref & 0xFFFF), static_cast<uint16_t>(ref >> 16)};
}

std::string WindowsSeed()
{
    const auto red = Colour(qRgb(255, 0, 0));
    const auto blue = Colour(qRgb(0, 0, 255));
    WmfRecord font{0x02FB, {uint16_t(-200), 0, 0, 0, 400, 0, 0, 0, 0}};
    font.words.insert(font.words.end(), {'A' | ('r' << 8), 'i' | ('a' << 8), 'l'});
    font.words.resize(9 + 16, 0);
    const std::string dib = MakePackedDib(
        2, 1, 24, 96, [](int x, int) { return x ? qRgb(0, 0, 255) : qRgb(255, 0, 0); });
    std::vector<uint16_t> stretch = {0x0020, 0x00CC, 0, 1, 2, 0, 0, 300, 300, 600, 600};
    for (size_t i = 0; i < dib.size(); i += 2)
        stretch.push_back(static_cast<uint16_t>(
            static_cast<unsigned char>(dib[i]) |
            (i + 1 < dib.size() ? static_cast<unsigned char>(dib[i + 1]) << 8 : 0)));
    return MakePlaceableWmf(1000, 1000, 1000,
                            {{0x020B, {0, 0}},
                             {0x020C, {1000, 1000}},  // window origin and extent
                             {0x02FC, {0, red[0], red[1], 0}},
                             {0x012D, {0}},  // solid red brush
                             {0x02FA, {0, 10, 0, blue[0], blue[1]}},
                             {0x012D, {1}},                   // blue pen
                             {0x041B, {400, 400, 100, 100}},  // rectangle
                             {0x001E, {}},                    // save
                             {0x0418, {900, 900, 500, 500}},  // ellipse
                             {0x0127, {uint16_t(-1)}},        // restore
                             {0x0214, {50, 50}},
                             {0x0213, {950, 950}},                        // move, line
                             {0x0324, {3, 10, 900, 200, 990, 300, 900}},  // polygon
                             {0x0F43, stretch},                           // bitmap
                             font,
                             {0x012D, {2}},
                             {0x0521, {2, 'H' | ('i' << 8), 700, 100}},  // text
                             {0x01F0, {0}}},
                            4);
}

std::string EnhancedSeed()
{
    Bytes brush, select, nullPen, rect, ellipse, line;
    brush.U32(1).U32(0).U32(ColorRef(qRgb(0, 0, 255))).U32(0);
    select.U32(1);
    nullPen.U32(0x80000008u);
    rect.I32(0).I32(0).I32(50).I32(50);
    ellipse.I32(50).I32(50).I32(100).I32(90);
    line.I32(10).I32(90);
    return MakeEnhancedMetafile(2540, 2540,
                                {{39, brush.Data()},
                                 {37, select.Data()},
                                 {37, nullPen.Data()},
                                 {43, rect.Data()},
                                 {33, {}},
                                 {42, ellipse.Data()},
                                 {34, std::string("\xFF\xFF\xFF\xFF", 4)},
                                 {54, line.Data()}});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const std::string folder = FuzzSeedFolder(); !folder.empty()) {
        WriteFuzzFile(folder + "/shapes-text-bitmap.wmf", WindowsSeed());
        WriteFuzzFile(folder + "/shapes.emf", EnhancedSeed());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = FuzzScratchPath("picture.pic");
    WriteFuzzFile(input, FuzzBytes(data, size));
    HMOXDOC doc = MoxOpenDoc(nullptr, "fuzz", 0);
    MoxPicture(doc, 100, 100, 1100, 900, input.c_str(), 0);
    MoxPicture(doc, 100, 1000, MOX_FREE, MOX_FREE, input.c_str(), MOX_PICTURE_FIT);
    (void)RenderPageImage(doc->CurrentPage(), 30);
    MoxCloseDoc(doc);
    std::remove(input.c_str());
    return 0;
}
