// What opening a dataset costs on large collections, and how much of it is the quick_check that
// every open runs before anything is written: the check alone, and the whole open of the
// connection (file, dataset test, quick_check, schema check), at 1,000, 10,000 and 100,000
// generated items with 20 parameters. The check reads every page, so it grows with the file.
#include "bench/DatasetGenerator.h"
#include "store/DatasetSchema.h"
#include "store/DbConnection.h"
#include "store/SqliteEngine.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

// One generated dataset per size, made at first use.
const std::string& DatasetOf(int items)
{
    static QTemporaryDir folder;
    static std::map<int, std::string> made;
    auto [entry, added] = made.emplace(items, std::string());
    if (added) {
        const std::string path = folder.filePath(QString("items%1.tvd").arg(items)).toStdString();
        std::string error;
        if (GenerateDataset(path, {items, 20, 4}, error))
            entry->second = path;
        else
            std::fprintf(stderr, "cannot generate %s: %s\n", path.c_str(), error.c_str());
    }
    return entry->second;
}

void BM_QuickCheck(benchmark::State& state)
{
    const std::string& path = DatasetOf(int(state.range(0)));
    SqliteEngine engine;
    std::string problem;
    if (path.empty() || !engine.Open(path, true, problem))
        return state.SkipWithError("no dataset");
    for (auto _ : state) {
        if (engine.CheckStorage(problem) != FileCheck::Sound)
            return state.SkipWithError(problem.c_str());
    }
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(path)).size());
}
BENCHMARK(BM_QuickCheck)->Arg(1000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_OpenConnection(benchmark::State& state)
{
    const std::string& path = DatasetOf(int(state.range(0)));
    if (path.empty())
        return state.SkipWithError("no dataset");
    CDbConnection connection;
    for (auto _ : state) {
        if (!connection.Open(CDbConnection::MakeConnectionString(path)))
            return state.SkipWithError(connection.lastError().c_str());
        connection.Close();
    }
}
BENCHMARK(BM_OpenConnection)->Arg(1000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
