// The item import of a large CSV file into an empty dataset, side by side with the sqlite3 shell
// loading the same file. The file: an "Item" column and 20 parameter columns -- 8 texts with 20
// distinct values each, 8 numbers with two decimals, 4 ISO dates -- drawn from a fixed seed.
//
//   BM_TavrinImport             `Tavrin --import FILE DATASET` as a child process
//   BM_SqliteShellImport        `sqlite3 DB ".import --csv FILE items"`: the file into one
//                               plain table, a row per line
//   BM_SqliteShellDatasetRows   the shell writing the rows the import writes (the items, a
//                               Values row per number and date, an ItemValues row per value,
//                               with the dataset's indexes) by its own set-based SQL from the
//                               file loaded as above: what the dataset's tables cost the engine
//                               itself, 33 rows and 3 index entries per line where the plain
//                               table takes one row
//   BM_SqliteShellDatasetCopy   the shell copying the rows of a dataset the import made from the
//                               same file into an empty dataset, in their order, the way the
//                               import writes them (the same page cache, the index of the
//                               values' items kept, the other two built at the end): the
//                               engine's own cost of those rows with no text to parse -- the
//                               least an import into the dataset's tables can take
//   BM_ImportEngine             the import in this process (scan and write), without start-up
//
// The children's wall time is the benchmark's time; their CPU time (user + system) and peak
// resident memory (ru_maxrss) are the counters child_cpu_s and peak_MiB, and peak_per_csv is the
// peak over the file's size. Each runs three times at 100,000 rows (the medians are the
// *_median lines) and once at 1,000,000 rows. TAVRIN_BENCH_DATASETS=FOLDER keeps the generated
// files there between runs.
#include "store/DatasetTemplate.h"
#include "store/DovaneDatabase.h"
#include "store/ItemImport.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kTextColumns = 8;
constexpr int kNumberColumns = 8;
constexpr int kDateColumns = 4;
constexpr int kDistinctTexts = 20;

std::string Folder()
{
    static QTemporaryDir scratch;
    const char* kept = std::getenv("TAVRIN_BENCH_DATASETS");
    if (kept && *kept) {
        QDir().mkpath(kept);
        return kept;
    }
    return scratch.path().toStdString();
}

std::vector<std::string> Header()
{
    std::vector<std::string> names{"Item"};
    for (int i = 1; i <= kTextColumns; ++i)
        names.push_back("Text " + std::to_string(i));
    for (int i = 1; i <= kNumberColumns; ++i)
        names.push_back("Number " + std::to_string(i));
    for (int i = 1; i <= kDateColumns; ++i)
        names.push_back("Date " + std::to_string(i));
    return names;
}

// The CSV file of `rows` rows, written at first use.
const std::string& CsvFile(int rows)
{
    static std::map<int, std::string> files;
    std::string& path = files[rows];
    if (!path.empty())
        return path;
    path = Folder() + "/items-" + std::to_string(rows) + ".csv";
    if (std::ifstream(path).good())
        return path;
    std::mt19937 random(25);
    std::uniform_int_distribution<int> text(1, kDistinctTexts), cents(0, 10'000'000),
        year(1950, 2024), month(1, 12), day(1, 28);
    std::ofstream out(path + ".part", std::ios::binary);
    std::string line;
    for (const std::string& name : Header())
        line += (line.empty() ? "" : ",") + name;
    out << line << '\n';
    char buffer[32];
    for (int row = 1; row <= rows; ++row) {
        line = "Item " + std::to_string(row);
        for (int i = 1; i <= kTextColumns; ++i)
            line += ",Value " + std::to_string(i) + "." + std::to_string(text(random));
        for (int i = 0; i < kNumberColumns; ++i) {
            const int value = cents(random);
            std::snprintf(buffer, sizeof buffer, ",%d.%02d", value / 100, value % 100);
            line += buffer;
        }
        for (int i = 0; i < kDateColumns; ++i) {
            std::snprintf(buffer, sizeof buffer, ",%04d-%02d-%02d", year(random), month(random),
                          day(random));
            line += buffer;
        }
        out << line << '\n';
    }
    out.close();
    std::rename((path + ".part").c_str(), path.c_str());
    return path;
}

uint64_t FileSize(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    return file ? uint64_t(file.tellg()) : 0;
}

// An empty dataset at `path`, made anew.
bool FreshDataset(const std::string& path)
{
    std::remove(path.c_str());
    std::string error;
    if (CreateDataset(path, error))
        return true;
    std::fprintf(stderr, "import_bench: %s\n", error.c_str());
    return false;
}

struct ChildRun {
    int status = -1;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMiB = 0;
};

// Runs `arguments` (the program found on PATH), its output discarded, and measures it.
ChildRun RunChild(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        struct rusage usage {};
        if (wait4(child, &status, 0, &usage) == child) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                             double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            run.peakMiB = double(usage.ru_maxrss) / 1024.0;  // KiB on Linux
        }
    }
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void Report(benchmark::State& state, const ChildRun& run, const std::string& csv)
{
    state.SetIterationTime(run.wallSeconds);
    state.counters["child_cpu_s"] = run.cpuSeconds;
    state.counters["peak_MiB"] = run.peakMiB;
    state.counters["peak_per_csv"] = run.peakMiB * 1024 * 1024 / double(FileSize(csv));
    state.counters["csv_MiB"] = double(FileSize(csv)) / 1024 / 1024;
}

// The shell script that writes the rows of the dataset's tables from the file by set-based SQL.
std::string DatasetRowsScript(const std::string& csv, uint64_t csvBytes)
{
    const std::vector<std::string> header = Header();
    std::string sql = "PRAGMA foreign_keys = OFF;\nPRAGMA cache_size = -" +
                      std::to_string(std::max<uint64_t>(csvBytes / 1024, 2048)) + ";\nBEGIN;\n";
    sql += "CREATE TEMP TABLE staging(";
    for (size_t i = 0; i < header.size(); ++i)
        sql += (i ? ", c" : "c") + std::to_string(i);
    sql += ");\n.import --csv --skip 1 " + csv + " staging\n";
    sql += "INSERT INTO ItemSet (ITEM_ID, ITEM_IDENTIFIER) SELECT rowid, c0 FROM staging;\n";
    for (size_t i = 1; i < header.size(); ++i) {
        const bool text = i <= size_t(kTextColumns);
        const bool number = !text && i <= size_t(kTextColumns + kNumberColumns);
        const std::string column = "c" + std::to_string(i), property = std::to_string(i);
        sql += "INSERT INTO Property (PROPERTY_ID, PROPERTY_NAME, TYPE_ID, PRESCISION, "
               "SORT_ORDER) VALUES (" +
               property + ", '" + header[i] + "', " +
               (text     ? "1"
                : number ? "2"
                         : "3") +
               ", " + (number ? "2" : "0") + ", " + std::to_string(i - 1) + ");\n";
        if (text) {
            sql += "INSERT INTO [Values] (PROPERTY_ID, VALUE_ANUM) SELECT " + property + ", " +
                   column + " FROM staging GROUP BY " + column + " ORDER BY MIN(rowid);\n";
            sql += "INSERT INTO ItemValues (ITEM_ID, VALUE_ID) SELECT s.rowid, v.VALUE_ID FROM "
                   "staging s JOIN [Values] v ON v.PROPERTY_ID = " +
                   property + " AND v.VALUE_ANUM = s." + column + ";\n";
            continue;
        }
        const std::string id = "1000 + s.rowid * 100 + " + property;
        sql += "INSERT INTO [Values] (VALUE_ID, PROPERTY_ID, " +
               std::string(number ? "VALUE_NUMBER" : "VALUE_DATE") + ") SELECT " + id + ", " +
               property + ", " +
               (number ? "CAST(s." + column + " AS REAL)"
                       : "julianday(s." + column + ") - 2415018.5") +
               " FROM staging s;\n";
        sql += "INSERT INTO ItemValues (ITEM_ID, VALUE_ID) SELECT s.rowid, " + id +
               " FROM staging s;\n";
    }
    return sql + "COMMIT;\n";
}

void BM_TavrinImport(benchmark::State& state)
{
    const std::string& csv = CsvFile(int(state.range(0)));
    const std::string dataset = Folder() + "/imported.tvd";
    for (auto _ : state) {
        if (!FreshDataset(dataset))
            return state.SkipWithError("no dataset");
        const ChildRun run = RunChild({TAVRIN_PROGRAM, "--import", csv, dataset});
        if (run.status != 0)
            return state.SkipWithError("the import failed");
        Report(state, run, csv);
    }
}

void BM_SqliteShellImport(benchmark::State& state)
{
    const std::string& csv = CsvFile(int(state.range(0)));
    const std::string table = Folder() + "/plain.db";
    for (auto _ : state) {
        std::remove(table.c_str());
        const ChildRun run = RunChild({"sqlite3", table, ".import --csv " + csv + " items"});
        if (run.status != 0)
            return state.SkipWithError("the shell's import failed");
        Report(state, run, csv);
    }
}

void BM_SqliteShellDatasetRows(benchmark::State& state)
{
    const std::string& csv = CsvFile(int(state.range(0)));
    const std::string dataset = Folder() + "/shell-rows.tvd";
    const std::string script = Folder() + "/dataset-rows.sql";
    std::ofstream(script) << DatasetRowsScript(csv, FileSize(csv));
    for (auto _ : state) {
        if (!FreshDataset(dataset))
            return state.SkipWithError("no dataset");
        const ChildRun run = RunChild({"sqlite3", dataset, ".read " + script});
        if (run.status != 0)
            return state.SkipWithError("the shell's script failed");
        Report(state, run, csv);
    }
}

// The script that copies the rows of `source` into the open dataset as the import writes them.
std::string DatasetCopyScript(const std::string& source, uint64_t csvBytes)
{
    const std::string deferred[][2] = {
        {"Values_PROPERTY_ID", "[Values](PROPERTY_ID)"},
        {"ItemValues_VALUE_ID", "[ItemValues](VALUE_ID)"},
    };
    std::string sql = "ATTACH '" + source + "' AS source;\nPRAGMA foreign_keys = OFF;\n" +
                      "PRAGMA cache_size = -" +
                      std::to_string(std::max<uint64_t>(csvBytes / 2048, 2048)) + ";\nBEGIN;\n";
    for (const auto& [name, on] : deferred)
        sql += "DROP INDEX main.[" + name + "];\n";
    sql += "INSERT INTO main.Property SELECT * FROM source.Property ORDER BY PROPERTY_ID;\n"
           "INSERT INTO main.ItemSet SELECT * FROM source.ItemSet ORDER BY ITEM_ID;\n"
           "INSERT INTO main.[Values] SELECT * FROM source.[Values] ORDER BY VALUE_ID;\n"
           "INSERT INTO main.ItemValues SELECT * FROM source.ItemValues ORDER BY ITEMVALUE_ID;\n";
    for (const auto& [name, on] : deferred)
        sql += "CREATE INDEX main.[" + name + "] ON " + on + ";\n";
    return sql + "COMMIT;\n";
}

void BM_SqliteShellDatasetCopy(benchmark::State& state)
{
    const std::string& csv = CsvFile(int(state.range(0)));
    const std::string source = Folder() + "/copy-source-" + std::to_string(state.range(0)) + ".tvd";
    const std::string dataset = Folder() + "/shell-copy.tvd";
    const std::string script = Folder() + "/dataset-copy.sql";
    if (!std::ifstream(source).good()) {
        if (!FreshDataset(source + ".part") ||
            RunChild({TAVRIN_PROGRAM, "--import", csv, source + ".part"}).status != 0)
            return state.SkipWithError("no dataset to copy");
        std::rename((source + ".part").c_str(), source.c_str());
    }
    std::ofstream(script) << DatasetCopyScript(source, FileSize(csv));
    for (auto _ : state) {
        if (!FreshDataset(dataset))
            return state.SkipWithError("no dataset");
        const ChildRun run = RunChild({"sqlite3", dataset, ".read " + script});
        if (run.status != 0)
            return state.SkipWithError("the shell's copy failed");
        Report(state, run, csv);
    }
}

void BM_ImportEngine(benchmark::State& state)
{
    const std::string& csv = CsvFile(int(state.range(0)));
    const std::string dataset = Folder() + "/engine.tvd";
    for (auto _ : state) {
        state.PauseTiming();
        if (!FreshDataset(dataset) || !TheDatabase().OpenDataset(dataset) ||
            !TheDatabase().IsOpen())
            return state.SkipWithError("no dataset");
        state.ResumeTiming();
        CItemImport import(TheDatabase(), ImportSource::File(csv), {});
        if (!import.Scan() || import.Import().ending != ImportReport::Ending::Imported)
            return state.SkipWithError("the import failed");
        state.PauseTiming();
        TheDatabase().CloseDataset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Three runs at 100,000 rows, one at 1,000,000.
void Register(const char* name, void (*function)(benchmark::State&), bool manualTime)
{
    for (const auto& [rows, repetitions] : {std::pair{100'000, 3}, std::pair{1'000'000, 1}}) {
        benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark(name, function);
        registered->Arg(rows)
            ->Repetitions(repetitions)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        if (manualTime)
            registered->UseManualTime();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    Register("BM_TavrinImport", BM_TavrinImport, true);
    Register("BM_SqliteShellImport", BM_SqliteShellImport, true);
    Register("BM_SqliteShellDatasetRows", BM_SqliteShellDatasetRows, true);
    Register("BM_SqliteShellDatasetCopy", BM_SqliteShellDatasetCopy, true);
    Register("BM_ImportEngine", BM_ImportEngine, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheDatabase().CloseDataset();
    return 0;
}
