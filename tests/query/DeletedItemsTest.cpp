// Items removed from a query's result: recording (once per item and query), saving, discarding,
// the "Save as" copy that excludes every deleted item while the source keeps only its saved
// deletions, the table made when a dataset lacks it, and a dataset that refuses writes.
#include "platform/MessageBox.h"
#include "query/DeletedItems.h"
#include "query/QuerySql.h"
#include "query/QueryStore.h"
#include "store/DovaneDatabase.h"
#include "tests/support/DatasetFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each test gets a fresh dataset with one numeric parameter, four items and two stored queries
// (ids 1 and 2), and a database object that is not yet open. A test that changes the schema or the
// file's mode does so before calling Open.
class DeletedItemsTest : public ::testing::Test {
protected:
    DeletedItemsTest()
        : dataset_({.parameters = {{"Hardness", TYPE_NUMERIC, 1}},
                    .items = {{"Quartz"}, {"Talc"}, {"Gypsum"}, {"Calcite"}}})
    {
        // A second query gives the tests a QUERY_ID whose deletion rows must stay as they are
        // while query 1 is changed.
        dataset_.Exec("INSERT INTO Queries (QUERY_ID, QUERY_NAME, IS_TEMPORARY, USER_ORDER) VALUES "
                      "(1, 'Soft', 0, 0), (2, 'Other', 0, 1)");
    }

    // Opening is followed by the first loads, the same order the fuzzer uses for a dataset.
    // Because this is a void helper, a failed ASSERT ends only the helper, and the calling test
    // goes on.
    void Open()
    {
        ASSERT_TRUE(database_.OpenDataset(dataset_.Path()) && database_.IsOpen());
        database_.RunFirstLoads();
    }
    int Item(const std::string& name) const { return dataset_.ItemId(name); }
    // (item, temporary) of a query's rows, by item.
    Rows RowsOf(int queryId) const
    {
        // Ordering by item id keeps the comparison independent of the order in which rows were
        // written.
        return dataset_.Rows(
            "SELECT DELETED_ITEM_ID, IS_TEMPORARY FROM Deleted_Items WHERE QUERY_ID=" +
            std::to_string(queryId) + " ORDER BY DELETED_ITEM_ID");
    }
    // Builds the expected row in the text form the query returns: the item id in decimal and
    // IS_TEMPORARY as "1" or "0".
    std::vector<std::string> Row(const std::string& item, bool temporary) const
    {
        return {std::to_string(Item(item)), temporary ? "1" : "0"};
    }

    TestDataset dataset_;
    CDovaneDatabase database_;
    // Declared after database_, so it is constructed with the database already built, since
    // members are initialised in declaration order.
    CDeletedItems deleted_{database_};
    // Takes any message box the code under test would show, so a test can check afterwards that
    // none appeared.
    ScriptedMessages messages_;
};

TEST_F(DeletedItemsTest, ASecondDeletionOfTheSameItemAddsNoRow)
{
    Open();
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Talc"), 1));
    // A repeated (item, query) pair still reports success; the expectation below shows it adds
    // nothing.
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Talc"), 1));
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Talc"), 2));
    EXPECT_EQ(RowsOf(1), (Rows{Row("Talc", true)}));
    EXPECT_EQ(RowsOf(2), (Rows{Row("Talc", true)})) << "each query has its own deletions";
}

TEST_F(DeletedItemsTest, SaveKeepsAndDiscardDropsOnlyTheTemporaryRows)
{
    Open();
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Talc"), 1));
    // Saving turns query 1's temporary Talc row into a kept one (IS_TEMPORARY 0). Gypsum, recorded
    // after the save, stays temporary.
    ASSERT_TRUE(deleted_.SaveDeletions(1));
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Gypsum"), 1));
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Gypsum"), 2));
    EXPECT_EQ(RowsOf(1), (Rows{Row("Talc", false), Row("Gypsum", true)}));

    // Only query 1's temporary row goes: Gypsum is dropped, while the saved Talc row and query 2's
    // own Gypsum row remain.
    ASSERT_TRUE(deleted_.DiscardDeletions(1));
    EXPECT_EQ(RowsOf(1), (Rows{Row("Talc", false)}));
    EXPECT_EQ(RowsOf(2), (Rows{Row("Gypsum", true)})) << "other queries are not affected";
    ASSERT_TRUE(deleted_.SaveDeletions(2));
    EXPECT_EQ(RowsOf(2), (Rows{Row("Gypsum", false)}));
}

TEST_F(DeletedItemsTest, SaveAsExcludesEveryDeletedItemAndTheSourceKeepsItsSavedOnes)
{
    Open();
    CDovaneQuery store(database_);
    ASSERT_TRUE(store.LoadQueries());
    // The copy is taken from the current query, so the query is made current and its conditions
    // are loaded before CopyCurrentQuery.
    store.SetCurrentIndex(store.IndexOfQuery(1));
    ASSERT_TRUE(store.LoadConditions(1));
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Talc"), 1));
    ASSERT_TRUE(deleted_.SaveDeletions(1));
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Gypsum"), 1));

    ASSERT_TRUE(store.CopyCurrentQuery("Soft copy"));
    int32_t copy = -1;
    ASSERT_TRUE(store.SaveCurrentQuery(copy));
    // Queries 1 and 2 already exist, so a newly saved copy must get a larger id.
    ASSERT_GT(copy, 2);
    // The copy receives both of the source's rows as kept rows. The source loses its temporary
    // Gypsum row and keeps only the saved Talc row.
    ASSERT_TRUE(deleted_.CopyDeletions(copy, 1));
    EXPECT_EQ(RowsOf(copy), (Rows{Row("Talc", false), Row("Gypsum", false)}));
    EXPECT_EQ(RowsOf(1), (Rows{Row("Talc", false)}));

    // Run against a result table, the copy shows neither item and the source shows Gypsum again.
    dataset_.Exec("CREATE TABLE fulltable(FULL_ID INTEGER PRIMARY KEY AUTOINCREMENT, ITEM_ID LONG, "
                  "IDENT TEXT(255), IS_LINKS BIT DEFAULT 0)");
    // Gives the built statement a result table to read: one row per item, with IDENT taken from
    // the item's identifier.
    dataset_.Exec(
        "INSERT INTO fulltable (ITEM_ID, IDENT) SELECT ITEM_ID, ITEM_IDENTIFIER FROM ItemSet");
    // Builds the query's statement, runs it read-only and returns the IDENT values sorted, so the
    // check ignores the statement's own order.
    const auto shown = [&](int32_t queryId) {
        CQuerySql sql(database_);
        EXPECT_TRUE(sql.Build(queryId));
        std::vector<std::string> idents;
        CDbConnection& connection = database_.Connection();
        EXPECT_TRUE(connection.Execute(sql.Statement(), CDbConnection::kReadOnlyRecordset));
        CDbRecordset& rows = connection.Recordset(CDbConnection::kReadOnlyRecordset);
        for (; rows.IsOpen() && !rows.IsEOF(); rows.MoveNext())
            idents.push_back(rows.GetValue("IDENT").ToText());
        std::sort(idents.begin(), idents.end());
        return idents;
    };
    EXPECT_EQ(shown(copy), (std::vector<std::string>{"Calcite", "Quartz"}));
    // Gypsum is back because the source's temporary row was removed by the copy; only the saved
    // Talc exclusion remains.
    EXPECT_EQ(shown(1), (std::vector<std::string>{"Calcite", "Gypsum", "Quartz"}));
}

TEST_F(DeletedItemsTest, TheTableIsMadeWhenTheDatasetLacksIt)
{
    dataset_.Exec("DROP TABLE Deleted_Items");
    Open();
    // A second call must also succeed, because the first has already made the table.
    ASSERT_TRUE(deleted_.EnsureDeletedItemsTable());
    ASSERT_TRUE(deleted_.EnsureDeletedItemsTable()) << "a second call finds the table";
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Quartz"), 1));
    EXPECT_EQ(RowsOf(1), (Rows{Row("Quartz", true)}));
}

TEST_F(DeletedItemsTest, AReadOnlyDatasetWritesNothing)
{
    Open();
    ASSERT_TRUE(deleted_.RecordDeletion(Item("Quartz"), 1));
    database_.CloseDataset();
    // The dataset is closed first, so the next Open sees the file as read-only and sets
    // writeRefused.
    ASSERT_EQ(::chmod(dataset_.Path().c_str(), 0444), 0);
    Open();
    ASSERT_TRUE(database_.writeRefused());
    // Each of the four writing calls fails with exactly one returned message, the
    // update-not-supported text.
    for (const Outcome& refused :
         {deleted_.RecordDeletion(Item("Talc"), 1), deleted_.SaveDeletions(1),
          deleted_.DiscardDeletions(1), deleted_.CopyDeletions(2, 1)}) {
        EXPECT_FALSE(refused);
        ASSERT_EQ(refused.Messages().size(), 1u);
        EXPECT_EQ(refused.Messages()[0].text, kUpdateNotSupportedText);
    }
    EXPECT_TRUE(deleted_.EnsureDeletedItemsTable()) << "the table exists: nothing to write";
    EXPECT_TRUE(messages_.Shown().empty()) << "the refusals are returned, not shown";
    database_.CloseDataset();
    ::chmod(dataset_.Path().c_str(), 0644);
    // The Quartz row recorded before the change of mode remains, and the refused copy added
    // nothing to query 2.
    EXPECT_EQ(RowsOf(1), (Rows{Row("Quartz", true)}));
    EXPECT_EQ(RowsOf(2), Rows{});
}

}  // namespace
