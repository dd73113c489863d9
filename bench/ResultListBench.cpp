// The result list on screen (offscreen platform) over 100,000 and 1,000,000 items with 20
// parameters. One run per size measures:
//   select_ms     the query's SELECT alone: prepared and stepped through every row, nothing kept;
//   shown_ms      the fill of the result model and the list until its first paint is done;
//   after_select  shown_ms - select_ms: what the model and the list add once the rows are read;
//   view_ms       from the model announcing the new rows to the list painted (the widget's part);
//   paint_max_ms  the longest paint while Page Down walks from the first row to the last;
//   pages         how many Page Downs that took;
//   paint_mean_ms the mean of those paints;
//   *_cpu_ms      the same phase in processor time of the measuring thread (what the phase
//                 costs, without the waits for a processor on a busy machine);
//   model_MB      heap held by the filled result model and its list (malloc's count of bytes in
//                 use, large mapped blocks included, after minus before);
//   texts_MB      the bytes of the texts the list shows in its cells (every row, every column
//                 but the check box column), which model_MB is held against (model_over_texts);
//   table_ms      the result table build that comes before (the flattening into fulltable);
//   first_fill_ms the first fill of the model after that build, without a list.
// The time of the run is shown_ms.
//
// A second benchmark enters the result screen as the user does (the whole query run: the result
// table brought up to date, the statement, the fill, the first paint) in four states of the
// dataset, into one model and list kept while the dataset is open (as the screen keeps its own),
// and exports the query headless:
//   entry_new_ms        the dataset newly opened (no result table yet);
//   entry_unchanged_ms  again, nothing changed since;
//   entry_one_edit_ms   after one item's value was edited and saved through the items store;
//   entry_bulk_ms       after a save that touched every item (as an import does);
//   csv_ms              the whole `Tavrin --query NAME --csv OUT DATASET` process (csv_cpu_ms: its
//                       user and system time);
//   duck_ms             the columnar anchor on the same dataset (pivot, sort, CSV), when
//                       TAVRIN_DUCK_PIVOT names its script (shared/tools: duck_pivot.mjs, run
//                       with node); csv_over_duck the ratio. The datasets are generated at first use (the same content
// each time, bench/DatasetGenerator.h); TAVRIN_BENCH_DATASETS names a folder that keeps them
// for later runs. Each phase is logged on standard error as it ends.
#include "bench/DatasetGenerator.h"
#include "platform/MessageBox.h"
#include "query/DeletedItems.h"
#include "query/DovaneView.h"
#include "query/QueryRun.h"
#include "query/ui/QueryContent.h"
#include "query/ui/ResultListModel.h"
#include "store/DbStatement.h"
#include "store/DovaneDatabase.h"
#include "store/ItemStore.h"
#include "store/StoreSave.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Bytes malloc has handed out: from its arenas and, for large blocks, from their own mappings.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The processor time of this thread: on a shared machine it tells the work of a phase apart
// from the waits for the processor that its elapsed time also counts.
double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Elapsed and processor time since it was made.
struct Stopwatch {
    Clock::time_point start = Clock::now();
    double cpuStart = ThreadCpuMilliseconds();
    double Elapsed() const { return MillisecondsSince(start); }
    double Processor() const { return ThreadCpuMilliseconds() - cpuStart; }
};

struct PhaseTime {
    double elapsed = 0;
    double processor = 0;
};

PhaseTime Stop(const Stopwatch& watch) { return {watch.Elapsed(), watch.Processor()}; }

// A phase's time on standard error: a run at a million items is long, its progress visible.
void LogPhase(int items, const char* phase, const PhaseTime& time)
{
    std::fprintf(stderr, "%d items: %s %.0f ms (processor %.0f ms)\n", items, phase, time.elapsed,
                 time.processor);
}

double Megabytes(size_t from, size_t to) { return (double(to) - double(from)) / (1024.0 * 1024.0); }

// Where the heap the list holds was taken: the empty list and the SELECT, the fill (the model
// and the list's answer to its reset), the first paint.
void LogHeap(int items, size_t before, size_t emptyList, size_t filled, size_t painted)
{
    std::fprintf(
        stderr, "%d items: heap %+.1f MB empty list, %+.1f MB fill, %+.1f MB first paint\n", items,
        Megabytes(before, emptyList), Megabytes(emptyList, filled), Megabytes(filled, painted));
}

// The bytes of every text the list shows in its cells.
size_t ShownTextBytes(const CDovaneView& view)
{
    size_t bytes = 0;
    for (int row = 0; row < view.RowCount(); ++row) {
        for (int column = 1; column < view.ColumnCount(); ++column)
            bytes += view.CellText(row, column).size();
    }
    return bytes;
}

// The statement stepped through to its last row, as a list fill reads it.
PhaseTime TimeSelect(const std::string& statement)
{
    const Stopwatch watch;
    CDbStatement rows(TheDatabase().Connection(), statement);
    int64_t count = 0;
    while (rows.Next() == CDbStatement::Step::Row)
        ++count;
    benchmark::DoNotOptimize(count);
    return Stop(watch);
}

struct PagePaints {
    double longest = 0;
    double longestProcessor = 0;
    double total = 0;
    int pages = 0;
};

// Page Down from the first row to the last, each page painted at once.
PagePaints PageThrough(CQueryContent& list)
{
    list.setCurrentIndex(list.model()->index(0, 2));
    PagePaints paints;
    const int last = list.model()->rowCount() - 1;
    for (int previous = -1;
         list.currentIndex().row() != previous && list.currentIndex().row() < last;) {
        previous = list.currentIndex().row();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &press);
        const Stopwatch watch;
        list.viewport()->repaint();
        const PhaseTime paint = Stop(watch);
        paints.longest = std::max(paints.longest, paint.elapsed);
        paints.longestProcessor = std::max(paints.longestProcessor, paint.processor);
        paints.total += paint.elapsed;
        ++paints.pages;
    }
    return paints;
}

// The widths a first fill saved are forgotten, so every measured fill is a first fill (it
// measures the widths on the first rows) also on a dataset kept from an earlier run.
bool ForgetSavedWidths()
{
    CDbStatement forget(TheDatabase().Connection(),
                        "DELETE FROM Sizes WHERE QUERY_ID = " + std::to_string(kGeneratedQueryId),
                        false);
    return forget.IsValid() && forget.Run();
}

// The result table built and the model filled once before the measured run, as a query run
// does it; the table build's and the fill's times.
bool WarmUp(benchmark::State& state, PhaseTime& table, PhaseTime& fill)
{
    CDovaneView warmUp(TheDatabase());
    const Stopwatch tableWatch;
    if (const Outcome built = warmUp.BuildResultTable(); !built) {
        state.SkipWithError(built.FirstText().c_str());
        return false;
    }
    table = Stop(tableWatch);
    if (const Outcome ensured = CDeletedItems(TheDatabase()).EnsureDeletedItemsTable(); !ensured) {
        state.SkipWithError(ensured.FirstText("the deleted items table cannot be made").c_str());
        return false;
    }
    const Stopwatch fillWatch;
    if (const Outcome filled = warmUp.FillResultList(kGeneratedQueryId, true); !filled) {
        state.SkipWithError(filled.FirstText().c_str());
        return false;
    }
    fill = Stop(fillWatch);
    return true;
}

void BM_ResultListShown(benchmark::State& state)
{
    const int items = int(state.range(0));
    QTemporaryDir folder;
    const Stopwatch datasetWatch;
    if (!OpenKeptDataset(folder.path().toStdString(), {items, 20, 4}))
        return state.SkipWithError("no dataset");
    LogPhase(items, "dataset ready", Stop(datasetWatch));
    PhaseTime table;
    PhaseTime firstFill;
    if (!WarmUp(state, table, firstFill))
        return;
    LogPhase(items, "result table built", table);
    LogPhase(items, "first fill", firstFill);
    for (auto _ : state) {
        if (!ForgetSavedWidths())
            return state.SkipWithError(TheDatabase().Connection().lastError().c_str());
        const size_t heapBefore = HeapInUse();
        auto view = std::make_unique<CDovaneView>(TheDatabase());
        auto list = std::make_unique<CQueryContent>(*view);
        list->resize(1200, 900);
        list->show();
        QCoreApplication::processEvents();
        if (const Outcome built = view->BuildQuerySql(kGeneratedQueryId); !built)
            return state.SkipWithError(built.FirstText().c_str());
        const PhaseTime select = TimeSelect(view->Sql().Statement());
        LogPhase(items, "SELECT", select);

        Clock::time_point modelReady;
        QObject::connect(list->ResultModel(), &CResultListModel::listReplaced, list.get(),
                         [&modelReady] { modelReady = Clock::now(); });
        const size_t heapEmptyList = HeapInUse();
        const Stopwatch shownWatch;
        if (const Outcome filled = view->FillResultList(kGeneratedQueryId, true, list.get());
            !filled)
            return state.SkipWithError(filled.FirstText().c_str());
        const size_t heapModel = HeapInUse();
        list->viewport()->repaint();
        QCoreApplication::processEvents();
        const PhaseTime shown = Stop(shownWatch);
        const double viewPart = MillisecondsSince(modelReady);
        state.SetIterationTime(shown.elapsed / 1000.0);
        const size_t heapFilled = HeapInUse();
        LogPhase(items, "shown", shown);
        LogHeap(items, heapBefore, heapEmptyList, heapModel, heapFilled);

        const Stopwatch walkWatch;
        const PagePaints paints = PageThrough(*list);
        LogPhase(items, "Page Down walk", Stop(walkWatch));

        state.counters["rows"] = view->RowCount();
        state.counters["select_ms"] = select.elapsed;
        state.counters["shown_ms"] = shown.elapsed;
        state.counters["shown_cpu_ms"] = shown.processor;
        state.counters["after_select_ms"] = shown.elapsed - select.elapsed;
        state.counters["view_ms"] = viewPart;
        state.counters["paint_max_ms"] = paints.longest;
        state.counters["paint_max_cpu_ms"] = paints.longestProcessor;
        state.counters["paint_mean_ms"] = paints.pages > 0 ? paints.total / paints.pages : 0.0;
        state.counters["pages"] = paints.pages;
        state.counters["model_MB"] =
            double(heapFilled - std::min(heapFilled, heapBefore)) / (1024.0 * 1024.0);
        const double textsMB = double(ShownTextBytes(*view)) / (1024.0 * 1024.0);
        state.counters["texts_MB"] = textsMB;
        state.counters["model_over_texts"] =
            textsMB > 0 ? state.counters["model_MB"].value / textsMB : 0.0;
        state.counters["table_ms"] = table.elapsed;
        state.counters["table_cpu_ms"] = table.processor;
        state.counters["first_fill_ms"] = firstFill.elapsed;
        list.reset();
        view.reset();
    }
    TheDatabase().CloseDataset();
}

// The result screen's model and list: made once for an opened dataset and kept while it is open,
// as the screen keeps them between its showings.
struct ResultScreen {
    ResultScreen() : view(TheDatabase()), list(view)
    {
        list.resize(1200, 900);
        list.show();
        QCoreApplication::processEvents();
    }
    CDovaneView view;
    CQueryContent list;
};

// Entering the result screen: the query run as the screen runs it (widths measured on a first
// fill) into the screen's model and list, until the first paint is done.
PhaseTime TimeEntry(benchmark::State& state, ResultScreen& screen)
{
    if (!ForgetSavedWidths()) {
        state.SkipWithError(TheDatabase().Connection().lastError().c_str());
        return {};
    }
    const Stopwatch watch;
    QueryRun run(kGeneratedQueryId);
    run.measure = &screen.list;
    const QueryRunResult result = RunQuery(screen.view, run);
    screen.list.viewport()->repaint();
    QCoreApplication::processEvents();
    const PhaseTime entry = Stop(watch);
    if (!result.outcome)
        state.SkipWithError(result.outcome.FirstText().c_str());
    return entry;
}

// One numeric value of the middle item changed and saved through the items store (the value
// alternates between two numbers, so a kept dataset stays the same size run after run).
bool EditOneItem()
{
    CItemStore& items = TheDatabase().Items();
    items.LoadItems();
    if (!items.ShowItem(int(items.Items().size() / 2)))
        return false;
    const int32_t itemId = items.Current().ITEM_ID;
    items.LoadItemValues(itemId);
    for (const tagVALUE& value : items.ItemValues()) {
        if (value.TYPE_ID != TYPE_NUMERIC)
            continue;
        const bool first = value.VALUE_NUMBER != 7.25f;
        return items.SetItemValue(value.PROPERTY_ID, first ? "7.25" : "8.5") &&
               items.SaveItemValues(itemId);
    }
    return false;
}

// A save that rewrites every item's row unchanged: what the result table sees of an import.
bool TouchEveryItem()
{
    return bool(SaveByStatement(TheDatabase(), "UPDATE ItemSet SET ITEM_NOTE = ITEM_NOTE"));
}

// Runs `command` through the shell; its elapsed time and the processor time (user and system)
// of the processes it ran. False when it did not end with status 0.
bool TimeCommand(const std::string& command, PhaseTime& time, std::string* output = nullptr)
{
    rusage before{};
    getrusage(RUSAGE_CHILDREN, &before);
    const Stopwatch watch;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        if (output)
            *output += buffer;
    const int status = pclose(pipe);
    time.elapsed = watch.Elapsed();
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
    time.processor =
        ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

void BM_ResultScreenEntry(benchmark::State& state)
{
    const int items = int(state.range(0));
    const GeneratedDataset shape{items, 20, 4};
    QTemporaryDir folder;
    const std::string path = KeptDatasetPath(folder.path().toStdString(), shape);
    for (auto _ : state) {
        TheDatabase().CloseDataset();
        if (!OpenKeptDataset(folder.path().toStdString(), shape))
            return state.SkipWithError("no dataset");
        auto screen = std::make_unique<ResultScreen>();
        const PhaseTime fresh = TimeEntry(state, *screen);
        LogPhase(items, "entry, newly opened", fresh);
        const PhaseTime unchanged = TimeEntry(state, *screen);
        LogPhase(items, "entry, unchanged", unchanged);
        if (!EditOneItem())
            return state.SkipWithError("the item edit was not saved");
        const PhaseTime oneEdit = TimeEntry(state, *screen);
        LogPhase(items, "entry, one item edited", oneEdit);
        if (!TouchEveryItem())
            return state.SkipWithError("the bulk change was not saved");
        const PhaseTime bulk = TimeEntry(state, *screen);
        LogPhase(items, "entry, every item changed", bulk);
        screen.reset();
        TheDatabase().CloseDataset();

        PhaseTime csv;
        const std::string output = folder.path().toStdString() + "/everything.csv";
        if (!TimeCommand(std::string(TAVRIN_PROGRAM) + " --query Everything --csv " +
                             Quoted(output) + " " + Quoted(path),
                         csv))
            return state.SkipWithError("the headless CSV export failed");
        LogPhase(items, "headless CSV", csv);
        state.counters["csv_ms"] = csv.elapsed;
        state.counters["csv_cpu_ms"] = csv.processor;
        if (const char* script = std::getenv("TAVRIN_DUCK_PIVOT"); script && *script) {
            PhaseTime duckProcess;
            std::string seconds;
            if (TimeCommand("node " + Quoted(script) + " " + Quoted(path), duckProcess, &seconds)) {
                const double duck = std::atof(seconds.c_str()) * 1000.0;
                std::fprintf(stderr, "%d items: columnar anchor %.0f ms\n", items, duck);
                state.counters["duck_ms"] = duck;
                state.counters["csv_over_duck"] = duck > 0 ? csv.elapsed / duck : 0.0;
            }
        }
        state.SetIterationTime(fresh.elapsed / 1000.0);
        state.counters["entry_new_ms"] = fresh.elapsed;
        state.counters["entry_new_cpu_ms"] = fresh.processor;
        state.counters["entry_unchanged_ms"] = unchanged.elapsed;
        state.counters["entry_unchanged_cpu_ms"] = unchanged.processor;
        state.counters["entry_one_edit_ms"] = oneEdit.elapsed;
        state.counters["entry_one_edit_cpu_ms"] = oneEdit.processor;
        state.counters["entry_bulk_ms"] = bulk.elapsed;
        state.counters["entry_bulk_cpu_ms"] = bulk.processor;
    }
}

BENCHMARK(BM_ResultScreenEntry)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ResultListShown)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    AnswerUnattended();  // a question of the screen is written out and answered by default
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
