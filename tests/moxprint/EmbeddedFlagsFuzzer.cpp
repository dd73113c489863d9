// libFuzzer target for the formatting keywords at the start of texts: every input (cut at its
// first zero byte, as a C string would be) is read as a flags block on its own, then printed and
// written into a box through the engine's functions, so the attributes it sets (sizes, colours,
// font names, rotation, hatches) go through layout and page breaking, and the page is painted.
#include "moxprint.h"
#include "moxprint/core/EmbeddedFlags.h"
#include "moxprint/core/MoxDocument.h"
#include "moxprint/core/PagePainter.h"

#include "tests/support/FuzzFiles.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(FuzzBytes(data, strnlen(reinterpret_cast<const char*>(data), size)));
    MoxAttributes attributes;
    (void)ApplyEmbeddedFlags(text, attributes);

    HMOXDOC doc = MoxOpenDoc(nullptr, "fuzz", 0);
    MoxPrint(doc, 200, 200, text.c_str());
    MoxWriteBox(doc, 200, 400, 1500, 900, text.c_str());
    MoxRenderWrite(doc, 0, 0, 800, MOX_FREE, text.c_str());
    (void)RenderPageImage(doc->CurrentPage(), 20);
    MoxCloseDoc(doc);
    return 0;
}
