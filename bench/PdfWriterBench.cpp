// How long the PDF writer takes for a large table: 100,000 cells on four pages, each cell a
// text run at its position (and, in the second case, the filled rectangle behind it, as the
// result export draws it), built and saved to a file.
#include "pdf/DocPDF.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kCells = 100'000;
constexpr int kPages = 4;
constexpr int kColumns = 10;
// Rows each page holds so the four pages carry every cell: 100,000 / 4 / 10 = 2,500.
constexpr int kRowsPerPage = kCells / kPages / kColumns;
constexpr int kCellWidth = 92;
constexpr int kRowHeight = 20;

std::string ScratchPath()
{
    return (std::filesystem::temp_directory_path() / "tavrin_pdf_bench.pdf").string();
}

void WriteTable(benchmark::State& state, bool withRectangles)
{
    const std::string path = ScratchPath();
    // A 53-point left margin, ten 92-point columns (920) and 40 more on the right: 1,013.
    const int width = 53 + kColumns * kCellWidth + 40;
    // 2,500 rows of 20 points (50,000) plus 190 of margins: 50,190.
    const int height = kRowsPerPage * kRowHeight + 190;
    for (auto _ : state) {
        // A new document each iteration, so the time covers building the table as well as writing
        // it.
        CDocPDF document;
        for (int pageIndex = 0; pageIndex < kPages; ++pageIndex) {
            IPagePDF* page = document.GetPages()->AddPage(width, height);
            for (int row = 0; row < kRowsPerPage; ++row) {
                // Rows run down from 150 below the top edge: row 0 sits at 50,040 and row 2,499 at
                // 60.
                const int bottom = height - 150 - row * kRowHeight;
                for (int column = 0; column < kColumns; ++column) {
                    const int x = 53 + column * kCellWidth;
                    if (withRectangles)
                        page->DrawRect(0x000000, 0xFFFFFF, x, bottom, kCellWidth, kRowHeight);
                    const std::string text =
                        "Caf\xC3\xA9 " + std::to_string(row * kColumns + column);
                    page->AddString(document.CreateString(tpStandartFont::Courier, 12, 0x000000,
                                                          text.c_str(), x + 4, bottom + 4));
                }
            }
        }
        std::FILE* file = std::fopen(path.c_str(), "wb");
        const bool written = file && document.Write(file);
        // The file is closed only when it opened; a failed open, write or close marks the run as
        // an error.
        if (!file || std::fclose(file) != 0 || !written)
            state.SkipWithError("the file could not be saved");
    }
    state.counters["cells"] = kCells;
    // The size of the file the last iteration saved, which is then removed.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void BM_TableOfTextRuns(benchmark::State& state) { WriteTable(state, false); }
void BM_TableOfFilledCells(benchmark::State& state) { WriteTable(state, true); }

}  // namespace

BENCHMARK(BM_TableOfTextRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableOfFilledCells)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
