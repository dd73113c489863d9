// Crash safety of saves: worker processes (CrashSafetyWorker.cpp) that save parameters, values,
// items and queries, or compact a dataset, are killed with SIGKILL at random moments. After
// every kill the dataset passes integrity_check and foreign_key_check, opens as the program
// opens it, and holds every save whole or not at all; a compaction killed at any moment leaves
// the original dataset or the compacted one in its place, never neither.
//
// Label "slow" (several minutes): ctest --test-dir build -L slow --output-on-failure.
// TAVRIN_CRASH_KILLS sets the number of kills (default 300), TAVRIN_CRASH_SEED the random seed
// (printed, so that a failing run can be repeated).
#include "platform/MessageBox.h"
#include "store/DovaneDatabase.h"
#include "tests/support/DatasetFixture.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kModes[] = {"parameters", "values", "items", "queries", "compact"};
constexpr int kBatches = 200;  // items deleted three at a time

// A dataset of three parameters and batches "D<b>-1".."D<b>-3" of items, each item with a value
// for every parameter, a link to its batch's first item and a description.
DatasetDescription SavesDataset()
{
    DatasetDescription description{.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                                                  {"Weight", TYPE_NUMERIC, 2},
                                                  {"Found", TYPE_DATETIME}}};
    for (int batch = 1; batch <= kBatches; ++batch) {
        for (int part = 1; part <= 3; ++part) {
            const std::string name = "D" + std::to_string(batch) + "-" + std::to_string(part);
            description.items.push_back(
                {name,
                 {{"Colour", part % 2 ? "Red" : "Blue"},
                  {"Weight", std::to_string(part) + ".5"},
                  {"Found", "1/31/2007"}},
                 "note",
                 part > 1 ? std::vector<std::string>{"D" + std::to_string(batch) + "-1"}
                          : std::vector<std::string>{},
                 "{\\rtf1 " + name + "}"});
        }
    }
    return description;
}

// A dataset of more than 1,000,000 bytes, so that it is compacted.
DatasetDescription LargeDataset()
{
    DatasetDescription description{.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red"}}}};
    for (int i = 1; i <= 300; ++i)
        description.items.push_back(
            {"L" + std::to_string(i), {{"Colour", "Red"}}, std::string(4000, char('a' + i % 26))});
    return description;
}

class CrashSafety : public ::testing::Test {
protected:
    CrashSafety() : saves_(SavesDataset()), large_(LargeDataset(), "large.tvd") {}

    static std::string Worker()
    {
        return qEnvironmentVariable("TAVRIN_BINARY_DIR").toStdString() + "/bin/crash_safety_worker";
    }
    const std::string& DatasetOf(const std::string& mode) const
    {
        return mode == "compact" ? large_.Path() : saves_.Path();
    }

    // Runs a worker; with `killAfterMs` >= 0 kills it then, else lets it finish. The exit code,
    // or -1 when it was killed.
    static int RunWorker(const std::string& mode, const std::string& path, int killAfterMs,
                         int saves = 0)
    {
        QProcess process;
        process.start(
            QString::fromStdString(Worker()),
            {QString::fromStdString(mode), QString::fromStdString(path), QString::number(saves)});
        if (!process.waitForStarted(10000))
            return -2;
        if (killAfterMs >= 0) {
            QThread::msleep(static_cast<unsigned long>(killAfterMs));
            process.kill();  // SIGKILL
        }
        process.waitForFinished(120000);
        if (process.exitStatus() != QProcess::NormalExit)
            return -1;
        if (process.exitCode() != 0)
            std::fprintf(stderr, "%s", process.readAllStandardError().constData());
        return process.exitCode();
    }

    // One text per row of `sql` (its first column), read with SQLite directly.
    static std::vector<std::string> Column(const TestDataset& dataset, const std::string& sql)
    {
        std::vector<std::string> texts;
        for (const auto& row : dataset.Rows(sql))
            texts.push_back(row.empty() ? "" : row[0]);
        return texts;
    }

    // What must hold after any kill.
    static void CheckSound(const TestDataset& dataset)
    {
        ASSERT_TRUE(fs::exists(dataset.Path())) << "the dataset is gone";
        EXPECT_EQ(Column(dataset, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        EXPECT_TRUE(dataset.Rows("PRAGMA foreign_key_check").empty());
        ScriptedMessages messages;
        CDovaneDatabase database;
        database.SetCurrentDatasetPath(dataset.Path());
        const Outcome opened = database.OpenDataset(dataset.Path());
        ASSERT_TRUE(opened && database.IsOpen()) << opened.FirstText();
        EXPECT_TRUE(opened.Messages().empty()) << opened.FirstText();
        database.RunFirstLoads();
        EXPECT_FALSE(database.writeRefused());
        EXPECT_FALSE(database.Params().Params().empty());
        database.CloseDataset();
        EXPECT_TRUE(messages.Shown().empty()) << messages.Shown().front().text;
    }

    // Every save is there whole or not at all.
    void CheckSavesWhole() const
    {
        const auto partial = [&](const std::string& table, const std::string& column,
                                 const char* pattern, int parts) {
            return Column(saves_, "SELECT substr(" + column + ", 1, instr(" + column +
                                      ", '-') - 1) AS save FROM [" + table + "] WHERE " + column +
                                      " GLOB '" + pattern + "' GROUP BY save HAVING count(*) <> " +
                                      std::to_string(parts));
        };
        EXPECT_EQ(partial("Property", "PROPERTY_NAME", "P[0-9]*-[0-9]", 3),
                  std::vector<std::string>{});
        EXPECT_EQ(partial("Values", "VALUE_ANUM", "V[0-9]*-[0-9]", 4), std::vector<std::string>{});
        EXPECT_EQ(partial("ItemSet", "ITEM_IDENTIFIER", "D[0-9]*-[0-9]", 3),
                  std::vector<std::string>{});
        // An item of a batch still there has all it had.
        EXPECT_EQ(
            Column(saves_,
                   "SELECT ITEM_IDENTIFIER FROM ItemSet i WHERE ITEM_IDENTIFIER GLOB 'D*' AND ("
                   "(SELECT count(*) FROM ItemValues v WHERE v.ITEM_ID = i.ITEM_ID) <> 3 OR "
                   "(SELECT count(*) FROM Descriptions d WHERE d.ITEM_ID = i.ITEM_ID) <> 1)"),
            std::vector<std::string>{});
        // A saved query has a viewable column, a condition and a sort key for each parameter
        // it shows.
        EXPECT_EQ(
            Column(
                saves_,
                "SELECT QUERY_NAME || ': ' || shown || ' shown, ' || conditions || "
                "' conditions, ' || keys || ' sort keys' FROM (SELECT QUERY_NAME,"
                " (SELECT count(*) FROM Viewable v WHERE v.QUERY_ID = q.QUERY_ID) AS shown,"
                " (SELECT count(*) FROM Conditions c WHERE c.QUERY_ID = q.QUERY_ID) AS conditions,"
                " (SELECT count(*) FROM SortOrder s WHERE s.QUERY_ID = q.QUERY_ID) AS keys"
                " FROM Queries q WHERE QUERY_NAME GLOB 'Q[0-9]*')"
                " WHERE shown = 0 OR shown <> conditions OR shown <> keys"),
            std::vector<std::string>{});
    }

    // The large dataset, original or compacted, still holds every item and every note.
    void CheckCompactionLostNothing() const
    {
        EXPECT_EQ(large_.Count("ItemSet"), 300);
        EXPECT_EQ(large_.Number("SELECT sum(length(ITEM_NOTE)) FROM ItemSet"), 300 * 4000);
    }

    TestDataset saves_;
    TestDataset large_;
};

TEST_F(CrashSafety, SavesKilledAtRandomMomentsAreWholeOrAbsentAndTheDatasetStaysSound)
{
    // Unkilled, every worker saves what it is asked to: the kills below interrupt real saves.
    for (const char* mode : kModes)
        ASSERT_EQ(RunWorker(mode, DatasetOf(mode), -1, 2), 0) << mode;
    EXPECT_EQ(saves_.Count("Property", "PROPERTY_NAME GLOB 'P*'"), 6);
    EXPECT_EQ(saves_.Count("Values", "VALUE_ANUM GLOB 'V*'"), 8);
    EXPECT_EQ(saves_.Count("ItemSet", "ITEM_IDENTIFIER GLOB 'D*'"), 3 * kBatches - 6);
    EXPECT_EQ(saves_.Count("Queries", "QUERY_NAME GLOB 'Q*'"), 2);
    ASSERT_TRUE(fs::exists(fs::path(large_.Path()).replace_extension(".bak")));

    const int kills = qEnvironmentVariableIntValue("TAVRIN_CRASH_KILLS") > 0
                          ? qEnvironmentVariableIntValue("TAVRIN_CRASH_KILLS")
                          : 300;
    const unsigned seed = qEnvironmentVariableIsSet("TAVRIN_CRASH_SEED")
                              ? unsigned(qEnvironmentVariableIntValue("TAVRIN_CRASH_SEED"))
                              : std::random_device{}();
    std::printf("crash safety: %d kills, seed %u\n", kills, seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(
        0, 1000);  // ms: from before the first save to many saves in
    int midTransaction = 0, midCompaction = 0, finished = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const std::string mode = kModes[kill % std::size(kModes)];
        const std::string& path = DatasetOf(mode);
        const int ms = delay(random);
        const int exit = RunWorker(mode, path, ms);
        ASSERT_LE(exit, 0) << mode << " worker failed";
        finished += exit == 0;
        // A journal left behind: the kill came inside a transaction (rolled back at next open).
        midTransaction += fs::exists(path + "-journal") && fs::file_size(path + "-journal") > 0;
        midCompaction += mode == "compact" && fs::exists(fs::path(path).replace_extension(".tmp"));
        const TestDataset& dataset = mode == "compact" ? large_ : saves_;
        SCOPED_TRACE("kill " + std::to_string(kill) + " of " + mode + " after " +
                     std::to_string(ms) + " ms");
        ASSERT_NO_FATAL_FAILURE(CheckSound(dataset));
        if (mode == "compact")
            ASSERT_NO_FATAL_FAILURE(CheckCompactionLostNothing());
        else
            ASSERT_NO_FATAL_FAILURE(CheckSavesWhole());
        if (HasFailure())
            break;
    }
    std::printf(
        "crash safety: %d kills inside a transaction, %d during a compaction's copy; saves "
        "made: %lld parameters, %lld values, %lld items deleted, %lld queries\n",
        midTransaction, midCompaction,
        static_cast<long long>(saves_.Count("Property", "PROPERTY_NAME GLOB 'P*'") / 3),
        static_cast<long long>(saves_.Count("Values", "VALUE_ANUM GLOB 'V*'") / 4),
        static_cast<long long>(3 * kBatches - saves_.Count("ItemSet", "ITEM_IDENTIFIER GLOB 'D*'")),
        static_cast<long long>(saves_.Count("Queries", "QUERY_NAME GLOB 'Q*'")));
    RecordProperty("kills_inside_a_transaction", midTransaction);
    RecordProperty("kills_during_compaction", midCompaction);
    EXPECT_GT(midTransaction, 0) << "no kill came inside a save: the delays miss the saves";
}

}  // namespace
