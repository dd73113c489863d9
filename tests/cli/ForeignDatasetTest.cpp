// The headless commands on datasets that another program or a failing disk has changed: a
// damaged file is still exported but the command fails with the damage notice; a file that lacks
// a table the queries read is refused naming it. Each runs the real program on a copy of the
// sample dataset, changed with SQLite, and compares with an unchanged copy.
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DatasetFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sqlite3.h>

namespace {

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

void Change(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(result, SQLITE_OK) << (message ? message : "") << " in: " << sql;
    sqlite3_free(message);
    sqlite3_close(db);
}

class ForeignDatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dataset_ = CopySampleDataset(folder_);
        pristine_ = CopySampleDataset(folder_, "pristine.tvd");
        ASSERT_FALSE(dataset_.empty());
        ASSERT_FALSE(pristine_.empty());
    }
    static RunResult Csv(const std::string& query, const std::string& path)
    {
        return RunTavrin(
            {"--query", QString::fromStdString(query), "--csv", "-", QString::fromStdString(path)});
    }

    TempFolder folder_;
    std::string dataset_;
    std::string pristine_;
};

}  // namespace

TEST_F(ForeignDatasetTest, ADamagedDatasetIsExportedButTheCommandFailsWithTheNotice)
{
    AddDamagedTable(dataset_);
    const std::string before = ReadWholeFile(dataset_);
    const RunResult expected = Csv("Whole collection", pristine_);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;

    const RunResult run = Csv("Whole collection", dataset_);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, expected.out) << "what can be read is exported";
    EXPECT_TRUE(Has(run.err, "is damaged")) << run.err;
    EXPECT_TRUE(Has(run.err, "nothing will be written to it")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(ReadWholeFile(dataset_), before)
        << "nothing was written, not even the write test's marker";
}

TEST_F(ForeignDatasetTest, ADatasetLackingATableIsRefusedNamingIt)
{
    Change(dataset_, "DROP TABLE Conditions");
    const std::string before = ReadWholeFile(dataset_);
    const RunResult run = Csv("Heavy ore minerals", dataset_);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "") << "no rows without the conditions that choose them";
    EXPECT_TRUE(Has(run.err, "the table Conditions")) << run.err;
    EXPECT_EQ(ReadWholeFile(dataset_), before);
}
