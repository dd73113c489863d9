// Copying a whole dataset between files through the engine interface: every row and key
// arrives, the destination must be new, and a failure or a cancel midway leaves nothing behind.
// The copies to and from a server run in tests/cli/ServerCopyTest.cpp.
#include "store/DatasetTransfer.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every table of a dataset file with its rows, as text, in key order: two files with the same
// dump hold the same rows under the same keys.
std::string Dump(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string dump;
    // On failure the dump names the path instead of being empty, so two unreadable files never
    // compare as equal.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open " + path;
    }
    std::vector<std::string> tables;
    sqlite3_stmt* list = nullptr;
    // Tables are listed by name and the engine's own sqlite_ tables are skipped, so two files give
    // their sections in the same order whatever order the tables were created in.
    sqlite3_prepare_v2(db,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                       "'sqlite_%' ORDER BY name",
                       -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
    sqlite3_finalize(list);
    for (const std::string& table : tables) {
        dump += "== " + table + "\n";
        sqlite3_stmt* rows = nullptr;
        // Rows are sorted by their first two columns, so the order in which they were inserted
        // into either file does not change the dump.
        sqlite3_prepare_v2(db, ("SELECT * FROM \"" + table + "\" ORDER BY 1, 2").c_str(), -1, &rows,
                           nullptr);
        while (sqlite3_step(rows) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(rows); ++i) {
                const auto* text = sqlite3_column_text(rows, i);
                // Each value is prefixed with its storage class number, so the same text stored as
                // an integer in one file and as text in the other dumps differently.
                dump += std::to_string(sqlite3_column_type(rows, i)) + ":" +
                        (text ? reinterpret_cast<const char*>(text) : "") + "|";
            }
            dump += "\n";
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return dump;
}

// Returns an empty string on success and the engine's message otherwise. sqlite3_open creates a
// missing file, unlike the read-only opens in Dump.
std::string RunSql(const std::string& path, const std::string& sql)
{
    sqlite3* db = nullptr;
    char* message = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
        error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close(db);
    return error;
}

// Sorted names of every entry in a folder, used to prove that no temporary or partial file is left
// after a transfer.
std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(DatasetTransfer, FileToFileKeepsEveryRowAndKeyAndReportsProgress)
{
    TempFolder folder;
    const std::string source = CopySampleDataset(folder);
    ASSERT_FALSE(source.empty());
    // A gap in the keys shows that keys are copied, not renumbered.
    ASSERT_EQ(RunSql(source,
                     "PRAGMA foreign_keys = ON; "
                     "DELETE FROM ItemSet WHERE ITEM_ID = (SELECT MIN(ITEM_ID) FROM ItemSet)"),
              "");
    const std::string copy = folder.Path("copy.tvd");
    std::vector<TransferProgress> seen;
    std::string error;
    // The callback returns true so the copy goes on, and it keeps every report so their order can
    // be checked afterwards.
    ASSERT_TRUE(TransferDataset(
        source, copy,
        [&seen](const TransferProgress& progress) {
            seen.push_back(progress);
            return true;
        },
        error))
        << error;
    // Equal dumps mean equal rows, values, storage classes and keys, including the gap left by the
    // deleted item.
    EXPECT_EQ(Dump(copy), Dump(source));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().tableNumber, seen.back().tableCount) << "the last table is reported";
    // totalRows must never fall between two consecutive reports.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GE(seen[i].totalRows, seen[i - 1].totalRows) << "the row count only grows";
    EXPECT_EQ(FolderEntries(folder.Root()), (std::vector<std::string>{"copy.tvd", "sample.tvd"}))
        << "no temporary file is left beside the copy";
}

TEST(DatasetTransfer, RefusesWhatItCannotCopyAndLeavesTheDestination)
{
    TempFolder folder;
    const std::string source = CopySampleDataset(folder);
    ASSERT_FALSE(source.empty());
    const std::string existing = folder.WriteFile("existing.tvd", "keep me");
    const std::string foreign = CopySampleDataset(folder, "foreign.tvd");
    ASSERT_EQ(RunSql(foreign, "CREATE TABLE Extra (X LONG)"), "");
    // Each case gives the reason it must fail and a fragment that the error text has to contain.
    struct Case {
        const char* why;
        std::string source;
        std::string destination;
        const char* message;
    } const cases[] = {
        {"an existing file is never replaced", source, existing, "already exists"},
        {"a dataset onto itself is an existing file", source, source, "already exists"},
        {"a missing source", folder.Path("missing.tvd"), folder.Path("a.tvd"),
         "is not a dataset file"},
        {"a table the copy would drop", foreign, folder.Path("b.tvd"), "(Extra)"},
        {"no destination", source, "", "needs a source and a destination"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string error;
        // An empty std::function is passed, so no progress is reported for these calls.
        EXPECT_FALSE(TransferDataset(c.source, c.destination, {}, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_EQ(ReadWholeFile(existing), "keep me");
    // The folder holds only what the test itself made, so none of the refused calls created a
    // destination file.
    EXPECT_EQ(FolderEntries(folder.Root()),
              (std::vector<std::string>{"existing.tvd", "foreign.tvd", "sample.tvd"}));
}

TEST(DatasetTransfer, AFailureOrCancelMidwayLeavesNoFile)
{
    TempFolder folder;
    const std::string source = CopySampleDataset(folder);
    ASSERT_FALSE(source.empty());
    // A value row whose item is gone: the destination's relations refuse it after the items and
    // parameters were written.
    const std::string dangling = CopySampleDataset(folder, "dangling.tvd");
    // RunSql never turns foreign keys on, so the source accepts this row even though no item
    // 987654 exists; the destination rejects it.
    ASSERT_EQ(RunSql(dangling, "INSERT INTO ItemValues (ITEM_ID, VALUE_ID) VALUES (987654, "
                               "(SELECT MIN(VALUE_ID) FROM [Values]))"),
              "");
    std::string error;
    EXPECT_FALSE(TransferDataset(dangling, folder.Path("out.tvd"), {}, error));
    // The error names the table whose row was refused.
    EXPECT_NE(error.find("ItemValues"), std::string::npos) << error;

    // The callback allows the first two reports and refuses the third, at which point calls is 3
    // and the transfer must stop.
    int calls = 0;
    EXPECT_FALSE(TransferDataset(
        source, folder.Path("out.tvd"), [&calls](const TransferProgress&) { return ++calls < 3; },
        error));
    // Exactly three calls show the transfer stopped at the first refusal instead of going on to
    // report again.
    EXPECT_EQ(calls, 3);
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;
    // Neither the failed copy nor the cancelled one left out.tvd or any partial file behind.
    EXPECT_EQ(FolderEntries(folder.Root()),
              (std::vector<std::string>{"dangling.tvd", "sample.tvd"}));
}
