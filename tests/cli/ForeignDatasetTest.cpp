// The headless commands on datasets that another program or a failing disk has changed: a
// damaged file is still exported but the command fails with the damage notice; a file that lacks
// a table the queries read is refused naming it; NUL bytes inside stored texts and dates outside
// the calendar neither break the generated SQL nor reach the output. Each runs the real program on
// a copy of the sample dataset, changed with SQLite, and compares with an unchanged copy.
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/DatasetFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QByteArray>

#include <sqlite3.h>

namespace {

// True when part occurs anywhere in text.
bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Opens the SQLite file at path and runs sql, which may hold several statements. A failure prints
// SQLite's message with the statement. sqlite3_free accepts a null pointer, so it is called
// whether or not a message was set.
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

// The fields of one CSV line (quoted fields unquoted).
std::vector<std::string> Fields(const std::string& line)
{
    // Starts with one empty field, and each unquoted comma opens another, so "a,,b" gives a, an
    // empty field and b.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes a doubled quote stands for one quote character, so "a ""b""",c gives a "b"
        // and c.
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            fields.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::vector<std::vector<std::string>> Table(const std::string& csv)
{
    std::vector<std::vector<std::string>> rows;
    size_t start = 0;
    // Rows end with "\r\n". Text after the last "\r\n" is not taken as a row, and row 0 is the
    // header.
    for (size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2)
        rows.push_back(Fields(csv.substr(start, end - start)));
    return rows;
}

class ForeignDatasetTest : public ::testing::Test {
protected:
    // Two copies of the sample are made. dataset_ is changed by each test, while pristine_ stays
    // as shipped and gives the expected output.
    void SetUp() override
    {
        dataset_ = CopySampleDataset(folder_);
        pristine_ = CopySampleDataset(folder_, "pristine.tvd");
        ASSERT_FALSE(dataset_.empty());
        ASSERT_FALSE(pristine_.empty());
    }
    // Runs the named stored query on the dataset at path, with "-" sending the CSV to standard
    // output.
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
    // before is taken after the damage, so the later comparison checks only what the export itself
    // writes.
    AddDamagedTable(dataset_);
    const std::string before = ReadWholeFile(dataset_);
    const RunResult expected = Csv("Whole collection", pristine_);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;

    const RunResult run = Csv("Whole collection", dataset_);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, expected.out) << "what can be read is exported";
    EXPECT_TRUE(Has(run.err, "is damaged")) << run.err;
    EXPECT_TRUE(Has(run.err, "nothing will be written to it")) << run.err;
    // Exactly one line end in standard error means the notice is a single line.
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

TEST_F(ForeignDatasetTest, ANulByteInsideAChosenValueLeavesTheExportAsItWas)
{
    // Value 101 ("Native elements") is chosen by the Class condition of "Heavy ore minerals".
    const std::string hex = QByteArray("Native elements").toHex().toStdString();
    // The stored text becomes the original name, a NUL byte and a suffix. It is written as a hex
    // blob cast to TEXT, so the NUL stays inside the value.
    Change(dataset_, "UPDATE [Values] SET VALUE_ANUM = CAST(X'" + hex + "00" +
                         QByteArray("(imported)").toHex().toStdString() +
                         "' AS TEXT) WHERE VALUE_ID = 101");
    const RunResult expected = Csv("Heavy ore minerals", pristine_);
    const RunResult run = Csv("Heavy ore minerals", dataset_);
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The output must equal the unchanged dataset's, so neither the NUL nor the suffix reaches it
    // and the value still chooses its rows.
    EXPECT_EQ(run.out, expected.out);
    EXPECT_TRUE(Has(run.out, "Native elements")) << run.out;
}

TEST_F(ForeignDatasetTest, DatesOutsideTheCalendarExportAsEmptyAndFailAConditionByName)
{
    Change(dataset_, "UPDATE [Values] SET VALUE_DATE = 3000000 WHERE PROPERTY_ID = 9");
    const auto pristine = Table(Csv("Whole collection", pristine_).out);
    const RunResult run = Csv("Whole collection", dataset_);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = Table(run.out);
    ASSERT_EQ(rows.size(), pristine.size());
    ASSERT_FALSE(rows.empty());
    // The column is found by its header name. If it is absent, find returns end, the index equals
    // the row size, and the ASSERT below stops the test.
    const auto column = std::find(rows[0].begin(), rows[0].end(), "Acquired") - rows[0].begin();
    ASSERT_LT(size_t(column), rows[0].size()) << run.out;
    int shownBefore = 0;
    // Row 0 is the header; every data row's field must be empty after the change.
    for (size_t r = 1; r < rows.size(); ++r) {
        EXPECT_EQ(rows[r][size_t(column)], "") << "row " << r;
        // Counting the non-empty fields of the unchanged export proves the column held dates, so
        // the empty fields come from the change.
        shownBefore += pristine[r][size_t(column)].empty() ? 0 : 1;
    }
    EXPECT_GT(shownBefore, 0) << "the unchanged dataset shows the dates";

    // A condition's date argument is moved out of range. The query that uses it must be refused
    // with an error naming the column in quotes, not with an SQL syntax error from the generated
    // statement.
    Change(dataset_, "UPDATE Conditions SET ARGUMENT_DATE = -700000 WHERE CONDITION_ID = 49");
    const RunResult refused = Csv("Bought 2015 to 2019", dataset_);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Has(refused.err, "\"Acquired\"")) << refused.err;
    EXPECT_FALSE(Has(refused.err, "syntax")) << refused.err;
}
