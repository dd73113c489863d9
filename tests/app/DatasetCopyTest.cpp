// Copying a dataset for "Duplicate current dataset".
#include "store/DatasetCopy.h"

#include "store/DatasetTemplate.h"
#include "tests/app/AppFixture.h"

#include <QCoreApplication>

#include <sqlite3.h>

namespace {

// Runs `sql` on the file at `path` and returns the first column of the first row as text.
std::string QueryOne(const std::string& path, const std::string& sql)
{
    // The file is opened read-write without SQLITE_OPEN_CREATE, so a missing path fails and the
    // empty string comes back rather than a new empty database.
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // Text is copied only when a row exists and its first column is not NULL; otherwise the
        // result stays empty. Statements such as INSERT give no row, and callers ignore their
        // result.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // sqlite3_finalize and sqlite3_close both accept a null handle, so these run even when
        // prepare or open failed. Close is needed after a failed open too, because open can still
        // allocate a connection.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

TEST(DatasetCopy, CopiesTheCommittedContentAndReplacesAnOlderFile)
{
    TempFolder folder;
    const std::string source = MakeDataset(folder, "source.tvd");
    // The row is written and committed through a separate connection before the copy, so the copy
    // must carry committed content from the file.
    QueryOne(source, "INSERT INTO [Property] (PROPERTY_NAME, TYPE_ID) VALUES ('Weight', 2)");
    // The target already exists and holds no dataset, so a successful copy has to replace it.
    const std::string target = folder.WriteFile("copy.tvd", "an older file");
    std::string error;
    ASSERT_TRUE(CopyDataset(source, target, error)) << error;
    EXPECT_EQ(QueryOne(target, "SELECT PROPERTY_NAME FROM [Property]"), "Weight");
    EXPECT_EQ(QueryOne(source, "SELECT PROPERTY_NAME FROM [Property]"), "Weight");
}

TEST(DatasetCopy, RefusesTheSameFileAndLeavesEverythingWhenTheSourceIsNoDataset)
{
    TempFolder folder;
    const std::string source = MakeDataset(folder, "source.tvd");
    const std::string before = ReadWholeFile(source);
    std::string error;
    // Copying a file onto itself must fail with an error text and leave the file byte for byte as
    // it was.
    EXPECT_FALSE(CopyDataset(source, source, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadWholeFile(source), before);

    const std::string text = folder.WriteFile("notes.tvd", "plain text, no dataset");
    const std::string target = folder.WriteFile("kept.tvd", "kept");
    EXPECT_FALSE(CopyDataset(text, target, error));
    EXPECT_EQ(ReadWholeFile(target), "kept") << "a failed copy never touches the target";
    // After the failed copy, no file may remain under the target's name followed by ".part-" and
    // this process's id.
    EXPECT_FALSE(
        FileExists(target + ".part-" + std::to_string(QCoreApplication::applicationPid())));
}
