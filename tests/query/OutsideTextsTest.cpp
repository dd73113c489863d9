// Texts and dates another program wrote into a dataset: a NUL byte inside a stored text ends the
// text wherever it is read (values, parameter names, item names, the values a condition chooses),
// so queries that choose such a value still run; a date outside 1 January 100 .. 31 December 9999
// in a condition fails the run with a message naming the parameter, and in a cell shows as empty.
#include "query/DovaneView.h"
#include "tests/query/ResultTestFixture.h"

#include <QByteArray>

namespace {

using Texts = std::vector<std::string>;

// Only Apple is Red, so a condition that chooses Red should leave exactly one row, whatever its
// stored text turns into.
const DatasetDescription kShelf{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                   {"Weight", TYPE_NUMERIC, 1},
                   {"Made", TYPE_DATETIME}},
    .items = {{"Apple", {{"Colour", "Red"}, {"Weight", "1.5"}, {"Made", "2007-01-31"}}},
              {"Plum", {{"Colour", "Blue"}, {"Weight", "2.5"}, {"Made", "2008-05-01"}}}},
};

// SQL for a text holding a NUL byte: `before`, NUL, `after`.
std::string WithNul(const std::string& before, const std::string& after)
{
    // The hex blob is cast to TEXT, so the stored text keeps every byte past the NUL. For example,
    // WithNul("Red", "dish") stores eight bytes, with the NUL as the fourth.
    return "CAST(X'" + QByteArray::fromStdString(before).toHex().toStdString() + "00" +
           QByteArray::fromStdString(after).toHex().toStdString() + "' AS TEXT)";
}

class OutsideTextsTest : public ResultTest {
protected:
    void SetUp() override { Open(kShelf); }
    // Adds the query "Shelf" with three columns and a multiple-value condition on Colour (IS_MULTY
    // 1, operation 1) that chooses Red, then returns the query's id.
    int ColourQuery()
    {
        const int id = AddQuery("Shelf", {"Colour", "Weight", "Made"});
        Dataset().Exec(
            "INSERT INTO Conditions (QUERY_ID, PROPERTY_ID, OPERATION_ID, IS_MULTY) VALUES (" +
            std::to_string(id) + ", " + std::to_string(Dataset().ParameterId("Colour")) +
            ", 1, 1)");
        // The subselect ties the Multiply row to the newest condition, so it has to run right
        // after the condition insert above.
        Dataset().Exec(
            "INSERT INTO Multiply (CONDITION_ID, VALUE_ID) VALUES ((SELECT MAX(CONDITION_ID) FROM "
            "Conditions), " +
            std::to_string(Dataset().ValueId("Colour", "Red")) + ")");
        return id;
    }
};

}  // namespace

TEST_F(OutsideTextsTest, ANulByteEndsAStoredTextWhereverItIsRead)
{
    const int query = ColourQuery();
    // The value's id is read before its text gains the NUL byte.
    const std::string red = std::to_string(Dataset().ValueId("Colour", "Red"));
    // These three updates put a NUL into a value text, a parameter name and an item identifier,
    // one place for each kind of read.
    Dataset().Exec("UPDATE [Values] SET VALUE_ANUM = " + WithNul("Red", "dish") +
                   " WHERE VALUE_ID = " + red);
    Dataset().Exec("UPDATE Property SET PROPERTY_NAME = " + WithNul("Weight", " in kg") +
                   " WHERE PROPERTY_NAME = 'Weight'");
    Dataset().Exec("UPDATE ItemSet SET ITEM_IDENTIFIER = " + WithNul("Apple", "core") +
                   " WHERE ITEM_IDENTIFIER = 'Apple'");
    // The stores loaded by Open hold the texts as they were, so the dataset is reopened to read
    // the altered rows.
    Reopen();

    const QueryRunResult result = RunQuery(View(), QueryRun(query));
    ASSERT_TRUE(result.outcome) << result.outcome.FirstText() << "\n" << View().Sql().Statement();
    // The Weight title loses " in kg". Links and Item frame the chosen columns.
    EXPECT_EQ(Titles(), (Texts{"Links", "Colour", "Weight", "Made", "Item"}));
    // The condition's Multiply row points at the altered value, so a single row here means the
    // value was read up to its NUL.
    ASSERT_EQ(View().RowCount(), 1) << "the condition chose the value as it reads";
    const Texts row = RowTexts(0);
    EXPECT_EQ(row[1], "Red");
    EXPECT_EQ(row[2], "1.5");
    // The last cell is the item column.
    EXPECT_EQ(row.back(), "Apple");
    // Index 1 is Weight, the second parameter of kShelf.
    EXPECT_EQ(Params().Params()[1].PROPERTY_NAME, "Weight")
        << "the parameter store reads names alike";
}

TEST_F(OutsideTextsTest, ADateOutsideTheCalendarInAConditionFailsTheRunNamingTheParameter)
{
    // Each case gives an operation id and the SQL for both date arguments. The last case stores
    // text where a number belongs.
    const struct {
        const char* why;
        std::string operation;
        std::string dates;
    } cases[] = {
        {"before 1 January 100", "12", "-700000, NULL"},
        {"after 31 December 9999", "16", "3000000, NULL"},
        {"the second date of a range", "15", "39000, 1e300"},
        {"a text where a date belongs", "12", "'soon', NULL"},
    };
    const std::string made = std::to_string(Dataset().ParameterId("Made"));
    for (const auto& c : cases) {
        // Each case gets its own query, so an earlier case's condition never reaches a later run.
        const int query = AddQuery(c.why, {"Colour", "Made"});
        Dataset().Exec(
            "INSERT INTO Conditions (QUERY_ID, PROPERTY_ID, OPERATION_ID, ARGUMENT_DATE, ARGUMENT_DATE_2) "
            "VALUES (" +
            std::to_string(query) + ", " + made + ", " + c.operation + ", " + c.dates + ")");
        const QueryRunResult result = RunQuery(View(), QueryRun(query));
        EXPECT_FALSE(result.outcome) << c.why;
        const std::string error = result.outcome.FirstText();
        // The message has to quote the parameter's name and give the calendar's bounds.
        EXPECT_NE(error.find("\"Made\""), std::string::npos) << c.why << ": " << error;
        EXPECT_NE(error.find("1 January 100 and 31 December 9999"), std::string::npos)
            << c.why << ": " << error;
        // The run has to fail on the date check rather than pass the value to the engine and
        // report its syntax error.
        EXPECT_EQ(error.find("syntax"), std::string::npos) << c.why << ": " << error;
    }
}

TEST_F(OutsideTextsTest, ADateOutsideTheCalendarInACellShowsAsEmpty)
{
    const int query = AddQuery("Shelf", {"Colour", "Made"});
    // Going by the checks below, this bound catches Apple's date and leaves Plum's.
    Dataset().Exec("UPDATE [Values] SET VALUE_DATE = 3000000 WHERE PROPERTY_ID = " +
                   std::to_string(Dataset().ParameterId("Made")) + " AND VALUE_DATE < 39200");
    Reopen();
    Run(query);
    ASSERT_EQ(View().RowCount(), 2);
    // Sorted by colour: Plum (Blue), then Apple (Red).
    EXPECT_EQ(RowTexts(1), (Texts{"NO", "Red", "", "Apple"}));
    EXPECT_NE(RowTexts(0)[2], "") << "the date in range is shown";
}
