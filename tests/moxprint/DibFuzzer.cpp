// libFuzzer target for bitmaps: every input is read as a BMP file, as a packed DIB and as a
// packed DIB handed to the engine in a buffer of its length (placed and measured), the ways a
// bitmap reaches the engine from a file, a report file and a host. With TAVRIN_FUZZ_SEEDS=<folder>
// it first writes bitmaps of every depth and compression into that folder as a starting corpus.
#include "moxprint.h"
#include "moxprint/core/Dib.h"

#include "PictureFixtures.h"
#include "tests/support/FuzzFiles.h"

namespace {

QRgb Stripes(int x, int y)
{
    return (x + y) % 3 == 0 ? qRgb(255, 0, 0) : x % 2 ? qRgb(0, 0, 255) : qRgb(255, 255, 255);
}

void WriteSeeds(const std::string& folder)
{
    const std::vector<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        const auto colours = bits <= 8 ? palette : std::vector<QRgb>{};
        WriteFuzzFile(folder + "/file" + std::to_string(bits) + ".bmp",
                      MakeBmpFile(5, 3, bits, 96, Stripes, colours));
        WriteFuzzFile(folder + "/packed" + std::to_string(bits) + ".dib",
                      MakePackedDib(5, 3, bits, 300, Stripes, colours));
    }
    // Run-length rows: a run, an end of line, an absolute run, a delta and the end.
    Bytes rle8;
    rle8.U32(40).I32(6).I32(3).U16(1).U16(8).U32(1).U32(18).I32(0).I32(0).U32(2).U32(0);
    rle8.U32(0x000000FF).U32(0x00FF0000);
    rle8.U8(6).U8(1).U8(0).U8(0).U8(0).U8(3).U8(1).U8(0).U8(1).U8(0);
    rle8.U8(0).U8(2).U8(1).U8(1).U8(2).U8(1).U8(0).U8(1);
    WriteFuzzFile(folder + "/rle8.dib", rle8.Data());
    Bytes rle4;
    rle4.U32(40).I32(6).I32(2).U16(1).U16(4).U32(2).U32(12).I32(0).I32(0).U32(2).U32(0);
    rle4.U32(0x000000FF).U32(0x00FF0000);
    rle4.U8(6).U8(0x10).U8(0).U8(0).U8(0).U8(4).U8(0x01).U8(0x10).U8(0).U8(0).U8(0).U8(1);
    WriteFuzzFile(folder + "/rle4.dib", rle4.Data());
    // A core header (12 bytes, three-byte colour table entries).
    Bytes core;
    core.U32(12).U16(2).U16(2).U16(1).U16(1);
    core.U8(0).U8(0).U8(255).U8(255).U8(0).U8(0);
    core.U32(0x40000000).U32(0x80000000);
    WriteFuzzFile(folder + "/core1.dib", core.Data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const std::string folder = FuzzSeedFolder(); !folder.empty())
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = FuzzBytes(data, size);
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        (void)DecodeBmpFile(bytes);
        (void)PackedDibOfBmpFile(bytes);
    }
    (void)DecodePackedDib(bytes);
    (void)PackedDibLength(data, size);

    HMOXDOC doc = MoxOpenDoc(nullptr, "fuzz", 0);
    MoxPictureDIBBuffer(doc, 100, 100, MOX_FREE, MOX_FREE, data, size, 0);
    MoxRenderPictureDIBBuffer(doc, 500, MOX_FREE, data, size, MOX_PICTURE_FIT);
    MoxCloseDoc(doc);
    return 0;
}
