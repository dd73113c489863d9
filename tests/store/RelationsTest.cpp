// The relations of a new dataset: deleting an item, a parameter, a query or a condition takes
// along the rows that only mean something with it.
#include "store/DbConnection.h"
#include "tests/support/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

// Each test counts what a delete leaves of these rows. There is one query with two conditions:
// condition 1 is on property 1 and owns both Multiply rows, and condition 2 is on property 2. Its
// sort and view rows name both properties, the Footer row names only property 2, and two
// Deleted_Items rows belong to the query.
constexpr const char* kQuery = R"sql(
INSERT INTO Queries (QUERY_ID, QUERY_NAME, IS_TEMPORARY, USER_ORDER) VALUES (1, 'Q', 0, 0);
INSERT INTO Conditions (CONDITION_ID, QUERY_ID, PROPERTY_ID, OPERATION_ID, IS_MULTY) VALUES (1, 1, 1, 1, 1), (2, 1, 2, 4, 0);
INSERT INTO Multiply (CONDITION_ID, VALUE_ID) VALUES (1, 1), (1, 2);
INSERT INTO SortOrder (QUERY_ID, PROPERTY_ID, SORT_ORDER) VALUES (1, 1, 0), (1, 2, 1);
INSERT INTO Viewable (QUERY_ID, PROPERTY_ID) VALUES (1, 1), (1, 2);
INSERT INTO Footer (QUERY_ID, PROPERTY_ID, FORMULA_ID) VALUES (1, 2, 4);
INSERT INTO Combo (QUERY_ID, QUERY_NAME, COMBO_NAME, COMBO) VALUES (1, 'Q', 'P', '3,2');
INSERT INTO Sizes (QUERY_ID, COL_NUM, COL_SIZE) VALUES (1, 0, 20);
INSERT INTO Deleted_Items (DELETED_ITEM_ID, QUERY_ID, IS_TEMPORARY) VALUES (1, 1, 0), (2, 1, 0);
)sql";

class RelationsTest : public ::testing::Test {
protected:
    // Two parameters and two items. Each item holds one value per parameter and names the other
    // item, and only A has a description.
    RelationsTest()
        : dataset_({.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                                   {"Price", TYPE_NUMERIC, 2}},
                    .items = {{"A", {{"Colour", "Red"}, {"Price", "1"}}, "", {"B"}, "{\\rtf1 a}"},
                              {"B", {{"Colour", "Blue"}, {"Price", "2"}}, "", {"A"}}}})
    {
        // Runs in the constructor, so the query rows are in the dataset before SetUp opens the
        // connection.
        dataset_.Exec(kQuery);
    }

    void SetUp() override
    {
        // A fatal failure here stops the test before its body runs, so no test works on an
        // unopened connection.
        ASSERT_TRUE(connection_.Open(CDbConnection::MakeConnectionString(dataset_.Path())));
    }

    // Deletes the row the criteria finds, the way the stores do.
    void DeleteRow(const std::string& select, const std::string& criteria)
    {
        // The statement's rows land in recordset 0, the same slot Recordset reads next.
        ASSERT_TRUE(connection_.Execute(select, 0)) << connection_.lastError();
        CDbRecordset& rows = connection_.Recordset(0);
        // Find searches from the current row, so the cursor goes back to the start first.
        rows.MoveFirst();
        ASSERT_TRUE(rows.Find(criteria));
        // A Find that matches nothing can leave the cursor at the end. This check stops the test
        // before Delete runs there.
        ASSERT_FALSE(rows.IsEOF()) << criteria;
        // The removal is written by the Update that follows, and the cascades are checked only
        // after it.
        ASSERT_TRUE(rows.Delete()) << connection_.lastError();
        ASSERT_TRUE(rows.Update());
    }

    TestDataset dataset_;
    CDbConnection connection_;
};

}  // namespace

// Each item had two ItemValues rows, so 4 become 2. The Hyperlink rows from A and to A both go,
// one of the two Deleted_Items rows goes, and all four Values rows stay.
TEST_F(RelationsTest, DeletingAnItemTakesItsValuesLinksDescriptionAndDeletions)
{
    DeleteRow("SELECT * FROM [ItemSet];", "ITEM_ID=1");
    EXPECT_EQ(dataset_.Count("ItemValues", "ITEM_ID=1"), 0);
    EXPECT_EQ(dataset_.Count("ItemValues"), 2) << "the other item keeps its values";
    EXPECT_EQ(dataset_.Count("Hyperlink"), 0) << "links in both directions";
    EXPECT_EQ(dataset_.Count("Descriptions"), 0);
    EXPECT_EQ(dataset_.Count("Deleted_Items"), 1);
    EXPECT_EQ(dataset_.Count("Values"), 4)
        << "the values themselves stay for the item store to tidy";
}

TEST_F(RelationsTest, DeletingAParameterTakesEverythingThatNamesIt)
{
    // Property 1 owned two of the four values, so 2 remain. Condition 1, with both its Multiply
    // rows, goes, while condition 2 stays. One SortOrder and one Viewable row remain, the Footer
    // row naming property 2 stays, and the query itself is kept.
    DeleteRow("SELECT * FROM [Property] ORDER BY PROPERTY_ID;", "PROPERTY_ID=1");
    const struct {
        const char* table;
        int64_t remaining;
    } cases[] = {{"Values", 2},    {"ItemValues", 2}, {"Multiply", 0}, {"Conditions", 1},
                 {"SortOrder", 1}, {"Viewable", 1},   {"Footer", 1},   {"Queries", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(dataset_.Count(c.table), c.remaining) << c.table;
}

TEST_F(RelationsTest, DeletingAQueryTakesItsDefinitionButNotItsDeletions)
{
    // The query is deleted by a statement rather than through a recordset, so the cascade is
    // checked for plain SQL as well.
    ASSERT_TRUE(connection_.Execute("DELETE * FROM [Queries] WHERE QUERY_ID=1;", 1))
        << connection_.lastError();
    for (const char* table :
         {"Conditions", "Multiply", "SortOrder", "Viewable", "Footer", "Combo", "Sizes"})
        EXPECT_EQ(dataset_.Count(table), 0) << table;
    EXPECT_EQ(dataset_.Count("Deleted_Items"), 2);
    EXPECT_EQ(dataset_.Count("Property"), 2);
}

TEST_F(RelationsTest, DeletingAConditionTakesItsChosenValues)
{
    // Both Multiply rows belong to condition 1, so none remain. Condition 2 stays, and the Values
    // rows the choices pointed at are kept.
    DeleteRow("SELECT * FROM [Conditions] ORDER BY CONDITION_ID;", "CONDITION_ID=1");
    EXPECT_EQ(dataset_.Count("Multiply"), 0);
    EXPECT_EQ(dataset_.Count("Conditions"), 1);
    EXPECT_EQ(dataset_.Count("Values"), 4);
}

TEST_F(RelationsTest, ATypeInUseCannotBeDeleted)
{
    // Execute reports the refused delete as false, and all three type rows stay.
    EXPECT_FALSE(connection_.Execute("DELETE * FROM [Type] WHERE TYPE_ID=1;", 1));
    EXPECT_EQ(dataset_.Count("Type"), 3);
}
