// The rich-text reader and writer on a long description (5,000 paragraphs, about 0.8 MB, with every
// format the descriptions use), and the plain text the item report takes from a short one.
#include "store/RtfReader.h"
#include "store/RtfWriter.h"

#include <benchmark/benchmark.h>

namespace {

// Builds `paragraphs` paragraphs, each a bold title run followed by a body run. Alignment cycles
// through i % 4, the body font alternates with the parity of i, italic falls on i = 0, 3, 6 and so
// on, and the colour takes seven values, so the formats vary from paragraph to paragraph.
RtfDocument LongDescription(int paragraphs)
{
    RtfDocument document;
    for (int i = 0; i < paragraphs; ++i) {
        RtfParagraph paragraph;
        paragraph.alignment = RtfAlignment(i % 4);
        RtfRun title;
        title.text = "Specimen " + std::to_string(i);
        title.bold = true;
        title.font = "Arial";
        title.halfPoints = 24;
        RtfRun body;
        // Every body carries characters outside ASCII, a tab and a line break, so the reader and
        // the writer meet them in each paragraph.
        body.text = ": pyrite from Navajún, striated at right angles; Кварц €5\tnote\nline";
        body.font = i % 2 ? "Arial" : "Times New Roman";
        body.halfPoints = 20;
        body.italic = i % 3 == 0;
        body.textColour = 0x800000 + i % 7;
        paragraph.runs = {title, body};
        document.paragraphs.push_back(paragraph);
    }
    return document;
}

void BM_ReadLongDescription(benchmark::State& state)
{
    // The input is written once, before the loop, so only ReadRtf is timed. The byte count, RTF
    // length times iterations, turns the time into a throughput.
    const std::string rtf = WriteRtf(LongDescription(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadRtf(rtf));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_ReadLongDescription)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_WriteLongDescription(benchmark::State& state)
{
    // The document is built outside the loop, so only WriteRtf is timed.
    const RtfDocument document = LongDescription(int(state.range(0)));
    size_t written = 0;
    for (auto _ : state) {
        const std::string rtf = WriteRtf(document);
        // The size of the last write feeds the byte count after the loop.
        written = rtf.size();
        benchmark::DoNotOptimize(rtf);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
}
BENCHMARK(BM_WriteLongDescription)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_PlainTextOfASampleDescription(benchmark::State& state)
{
    // A short description with a font table, a bold and an italic group, a hex-escaped character
    // and two paragraph breaks.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20 {\\b Pyrite} "
        "from Navaj\\'fan, La Rioja: a group of three sharp cubes grown straight out of the marl, "
        "the faces striated at right angles on neighbouring faces.\\par Pyrite is iron disulfide. "
        "Its brassy lustre earned it the name {\\i fool's gold}.\\par}";
    for (auto _ : state)
        benchmark::DoNotOptimize(RtfPlainText(rtf));
}
BENCHMARK(BM_PlainTextOfASampleDescription);

}  // namespace

// The macro supplies main, because this file needs no Qt application.
BENCHMARK_MAIN();
