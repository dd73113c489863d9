// The result list on screen (offscreen platform) over 100,000 and 1,000,000 items with 20
// parameters. One run per size measures:
//   select_ms     the query's SELECT alone: prepared and stepped through every row, nothing kept;
//   shown_ms      the fill of the result model and the list until its first paint is done;
//   after_select  shown_ms - select_ms: what the model and the list add once the rows are read;
//   view_ms       from the model announcing the new rows to the list painted (the widget's part);
//   paint_max_ms  the longest paint while Page Down walks from the first row to the last;
//   pages         how many Page Downs that took;
//   model_MB      heap held by the filled result model and its list (malloc's count of bytes in
//                 use, after minus before).
// The time of the run is shown_ms. The datasets are generated at first use (the same content
// each time, bench/DatasetGenerator.h).
#include "bench/DatasetGenerator.h"
#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "query/ui/QueryContent.h"
#include "query/ui/ResultListModel.h"
#include "store/DbStatement.h"
#include "store/DovaneDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

size_t HeapInUse() { return mallinfo2().uordblks; }

bool OpenGenerated(const QTemporaryDir& folder, int items)
{
    const std::string path = folder.filePath(QString("items%1.tvd").arg(items)).toStdString();
    return GenerateAndOpenDataset(path, {items, 20, 4});
}

// The statement stepped through to its last row, as a list fill reads it.
double TimeSelect(const std::string& statement)
{
    const Clock::time_point start = Clock::now();
    CDbStatement rows(TheDatabase().Connection(), statement);
    int64_t count = 0;
    while (rows.Next() == CDbStatement::Step::Row)
        ++count;
    benchmark::DoNotOptimize(count);
    return MillisecondsSince(start);
}

// Page Down from the first row to the last, each page painted at once; the longest paint.
double LongestPagePaint(CQueryContent& list, int& pages)
{
    list.setCurrentIndex(list.model()->index(0, 2));
    double longest = 0;
    pages = 0;
    const int last = list.model()->rowCount() - 1;
    for (int previous = -1;
         list.currentIndex().row() != previous && list.currentIndex().row() < last;) {
        previous = list.currentIndex().row();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &press);
        const Clock::time_point start = Clock::now();
        list.viewport()->repaint();
        longest = std::max(longest, MillisecondsSince(start));
        ++pages;
    }
    return longest;
}

void BM_ResultListShown(benchmark::State& state)
{
    const int items = int(state.range(0));
    QTemporaryDir folder;
    if (!OpenGenerated(folder, items))
        return state.SkipWithError("no dataset");
    {
        CDovaneView warmUp(TheDatabase());
        if (!warmUp.RunQuery(kGeneratedQueryId, true))
            return state.SkipWithError(warmUp.LastError().c_str());
    }
    for (auto _ : state) {
        const size_t heapBefore = HeapInUse();
        auto view = std::make_unique<CDovaneView>(TheDatabase());
        auto list = std::make_unique<CQueryContent>(*view);
        list->resize(1200, 900);
        list->show();
        QCoreApplication::processEvents();
        if (!view->BuildQuerySql(kGeneratedQueryId))
            return state.SkipWithError(view->LastError().c_str());
        const double select = TimeSelect(view->Sql().Statement());

        Clock::time_point modelReady;
        QObject::connect(list->ResultModel(), &CResultListModel::listReplaced, list.get(),
                         [&modelReady] { modelReady = Clock::now(); });
        const Clock::time_point start = Clock::now();
        if (view->FillResultList(kGeneratedQueryId, true, list.get()) != 1)
            return state.SkipWithError(view->LastError().c_str());
        list->viewport()->repaint();
        QCoreApplication::processEvents();
        const double shown = MillisecondsSince(start);
        const double viewPart = MillisecondsSince(modelReady);
        state.SetIterationTime(shown / 1000.0);
        const size_t heapFilled = HeapInUse();

        int pages = 0;
        const double longestPaint = LongestPagePaint(*list, pages);

        state.counters["rows"] = view->RowCount();
        state.counters["select_ms"] = select;
        state.counters["shown_ms"] = shown;
        state.counters["after_select_ms"] = shown - select;
        state.counters["view_ms"] = viewPart;
        state.counters["paint_max_ms"] = longestPaint;
        state.counters["pages"] = pages;
        state.counters["model_MB"] =
            double(heapFilled - std::min(heapFilled, heapBefore)) / (1024.0 * 1024.0);
        list.reset();
        view.reset();
    }
    TheDatabase().CloseDataset();
}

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
