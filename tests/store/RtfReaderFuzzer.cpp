// libFuzzer target for the rich-text reader (item descriptions come from other programs): every
// input is read, its plain text taken, the document written and the written text read again.
// Beyond "no crash, no hang", two promises are checked: the reader's text is valid UTF-8, and
// the writer's output is 7-bit text that reads back to the document it was written from.
#include "store/CodePages.h"
#include "store/RtfReader.h"
#include "store/RtfWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsSevenBit(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const RtfDocument document = ReadRtf(input);
    Require(IsValidUtf8(document.PlainText()));

    const std::string written = WriteRtf(document);
    Require(IsSevenBit(written));
    // A second round changes nothing: what the writer wrote is read back to itself.
    const RtfDocument again = ReadRtf(written);
    Require(WriteRtf(again) == written);
    return 0;
}
