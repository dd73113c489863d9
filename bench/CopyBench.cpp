// Copying a generated dataset of 100,000 items x 20 parameters (bench/DatasetGenerator.h) with
// TransferDataset, as `Tavrin --copy` does:
//
//   BM_CopyToFile      into a new file beside it
//   BM_CopyToServer    into the server database TAVRIN_BENCH_SERVER names (a connection text);
//                      its public schema is emptied before each copy, so name a scratch database
//
// TAVRIN_BENCH_DATASETS=FOLDER keeps the generated dataset between runs.
#include "bench/DatasetGenerator.h"
#include "store/DatasetTransfer.h"
#include "store/ServerEngine.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kItems = 100000;

const std::string& SourceDataset()
{
    static QTemporaryDir scratch;
    static std::string path;
    if (path.empty()) {
        GeneratedDataset shape;
        shape.items = kItems;
        path = KeptDatasetPath(scratch.path().toStdString(), shape);
        std::string error;
        if (!std::filesystem::exists(path) && !GenerateDataset(path, shape, error))
            path.clear();
    }
    return path;
}

void Copy(benchmark::State& state, const std::string& destination)
{
    std::string error;
    if (!TransferDataset(SourceDataset(), destination, {}, error))
        state.SkipWithError(error.c_str());
}

void BM_CopyToFile(benchmark::State& state)
{
    QTemporaryDir scratch;
    int round = 0;
    for (auto _ : state)
        Copy(state, scratch.filePath(QString("copy%1.tvd").arg(++round)).toStdString());
    state.counters["items"] = kItems;
}

void BM_CopyToServer(benchmark::State& state)
{
    const char* server = std::getenv("TAVRIN_BENCH_SERVER");
    if (!server || !*server) {
        state.SkipWithError("TAVRIN_BENCH_SERVER names no scratch database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        ServerEngine scratch;
        std::string error;
        if (!scratch.Open(server, false, error) ||
            !scratch.Execute("DROP SCHEMA public CASCADE; CREATE SCHEMA public")) {
            state.SkipWithError((error + scratch.ErrorText()).c_str());
            return;
        }
        scratch.Close();
        state.ResumeTiming();
        Copy(state, server);
    }
    state.counters["items"] = kItems;
}

}  // namespace

BENCHMARK(BM_CopyToFile)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyToServer)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Generated before the timing starts.
    if (SourceDataset().empty()) {
        std::fprintf(stderr, "copy_bench: the dataset could not be generated\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
