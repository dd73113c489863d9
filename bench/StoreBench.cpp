// The dataset engine under the loads the stores put on it: holding 100,000 item rows, finding
// and saving one of them, and writing many rows through a prepared statement.
#include "store/DatasetTemplate.h"
#include "store/DbConnection.h"
#include "store/DbStatement.h"
#include "store/DbTransaction.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <random>
#include <string>

namespace {

// Used both by the fill and by the random pick in SaveOneItemAmongMany, which draws ITEM_IDs from
// 1 to kItemCount.
constexpr int kItemCount = 100'000;

// A dataset with kItemCount items, made once for the whole program.
const std::string& LargeDataset()
{
    // The folder is static, so the temporary directory and the file in it last until the program
    // exits. A local folder would be deleted as soon as the lambda returned.
    static QTemporaryDir folder;
    // The lambda runs once, on the first call. If CreateDataset fails, the path stays empty for
    // the rest of the run.
    static const std::string path = [] {
        const std::string file = folder.filePath("large.tvd").toStdString();
        std::string error;
        if (!CreateDataset(file, error))
            return std::string();
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // A recursive CTE counts from 1 to kItemCount and inserts one row per number in a single
        // statement. For example, number 42 gives identifier 'Item 42' and note 'note 42'.
        const std::string fill =
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(kItemCount) +
            ") INSERT INTO ItemSet (ITEM_IDENTIFIER, ITEM_NOTE) SELECT 'Item ' || i, 'note ' || i FROM n;";
        sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return file;
    }();
    return path;
}

void OpenTheItemList(benchmark::State& state)
{
    CDbConnection connection;
    if (!connection.Open(CDbConnection::MakeConnectionString(LargeDataset())))
        return state.SkipWithError(connection.lastError().c_str());
    for (auto _ : state) {
        // Each iteration reruns the full ordered SELECT into recordset 0 and takes its record
        // count, so the timing covers reading every row.
        connection.Execute("SELECT * FROM [ItemSet] ORDER BY ITEM_ID;", 0);
        benchmark::DoNotOptimize(connection.Recordset(0).RecordCount());
    }
}
BENCHMARK(OpenTheItemList)->Unit(benchmark::kMillisecond);

// One save of one item among many: find by identifier, change, update, in a transaction.
void SaveOneItemAmongMany(benchmark::State& state)
{
    CDbConnection connection;
    if (!connection.Open(CDbConnection::MakeConnectionString(LargeDataset())))
        return state.SkipWithError(connection.lastError().c_str());
    // The recordset is opened once. Each iteration rewinds with MoveFirst before Find, so every
    // search starts at the first row.
    connection.Execute("SELECT * FROM [ItemSet];", 0);
    CDbRecordset& items = connection.Recordset(0);
    // The fixed seed picks the same sequence of items on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyItem(1, kItemCount);
    for (auto _ : state) {
        // Each save is its own committed transaction, so the 'changed' note stays in the dataset.
        CDbTransaction save(connection);
        items.MoveFirst();
        items.Find("ITEM_ID=" + std::to_string(anyItem(random)));
        items.SetValue("ITEM_NOTE", "changed");
        items.Update();
        save.Commit();
    }
}
BENCHMARK(SaveOneItemAmongMany)->Unit(benchmark::kMicrosecond);

void InsertRowsThroughAPreparedStatement(benchmark::State& state)
{
    CDbConnection connection;
    if (!connection.Open(CDbConnection::MakeConnectionString(LargeDataset())))
        return state.SkipWithError(connection.lastError().c_str());
    for (auto _ : state) {
        CDbTransaction save(connection);
        // The statement is prepared once per iteration, then rebound and run 10,000 times.
        CDbStatement insert(connection,
                            "INSERT INTO [tempvalues] (ITEM_ID, VALUE_NUMBER) VALUES (?, ?)");
        for (int i = 0; i < 10'000; ++i) {
            insert.Bind(1, i);
            // VT_R4 binds the value as single precision; for example, i = 3 gives 1.5.
            insert.Bind(2, i * 0.5, VT_R4);
            insert.Run();
        }
        // The rollback discards the 10,000 rows, so every iteration starts from the same table.
        save.Rollback();
    }
    // Counts the 10,000 inserts of each iteration.
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(InsertRowsThroughAPreparedStatement)->Unit(benchmark::kMillisecond);

}  // namespace
