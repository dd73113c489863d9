// The query report of a large result: built by the print engine and saved as a report file, at
// 10,000 and 100,000 rows of five parameter columns (with the Links and Item columns). Every cell
// is measured once (texts repeated down a column once) and written once; time should grow
// linearly with the rows.
#include "bench/DatasetGenerator.h"
#include "query/DovaneView.h"
#include "query/QueryRun.h"
#include "reports/DovaneReport.h"
#include "store/DovaneDatabase.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

constexpr int kParameterColumns = 5;

// The result of the generated dataset's query, run once per size.
class Results {
public:
    const CDovaneView* Run(int items)
    {
        if (items == items_)
            return view_.get();
        view_.reset();
        const std::string path = folder_.filePath(QString("items%1.tvd").arg(items)).toStdString();
        if (!GenerateAndOpenDataset(path, {items, kParameterColumns, 4}))
            return nullptr;
        view_ = std::make_unique<CDovaneView>(TheDatabase());
        if (!RunQuery(*view_, QueryRun(kGeneratedQueryId)).outcome)
            return nullptr;
        items_ = items;
        return view_.get();
    }
    std::string ReportPath() const { return folder_.filePath("report.mox").toStdString(); }

private:
    QTemporaryDir folder_;
    std::unique_ptr<CDovaneView> view_;
    int items_ = 0;
};

Results& TheResults()
{
    static Results results;
    return results;
}

void BM_BuildAndSaveQueryReport(benchmark::State& state)
{
    const CDovaneView* view = TheResults().Run(int(state.range(0)));
    if (!view)
        return state.SkipWithError("no result");
    int pages = 0;
    for (auto _ : state) {
        CDovaneReport report(ReportKind::Query, *view, nullptr);
        report.SetQueryName("Generated");
        if (!report.Build())
            return state.SkipWithError("the engine opened no document");
        pages = MoxGetPageCount(report.Document());
        std::string deleteError, writeError;
        if (!report.SaveAs(TheResults().ReportPath(), deleteError, writeError))
            return state.SkipWithError(writeError.c_str());
    }
    state.counters["rows"] = view->RowCount();
    state.counters["pages"] = pages;
    state.SetItemsProcessed(state.iterations() * view->RowCount());
}
BENCHMARK(BM_BuildAndSaveQueryReport)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheDatabase().CloseDataset();
    return 0;
}
