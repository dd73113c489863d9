// Cell edits of the result list: value changes written through the items store, and the
// colours of single cells stored per query.
#include "query/ValueChanges.h"
#include "store/Formats.h"
#include "tests/query/ResultTestFixture.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Plum has no Weight and neither item has a Made value, so some tests start from an item with no
// value row for the parameter. Green is not among Colour's values, so typing it creates a new
// value.
const DatasetDescription kStock{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                   {"Weight", TYPE_NUMERIC, 1},
                   {"Made", TYPE_DATETIME}},
    .items = {{.identifier = "Apple", .values = {{"Colour", "Red"}, {"Weight", "1.5"}}},
              {.identifier = "Plum", .values = {{"Colour", "Blue"}}}},
};
// List columns of the query below.
constexpr int kColour = 2;
constexpr int kWeight = 3;
// These match the order of the columns given to AddQuery in SetUp; changing that list shifts every
// index here.
constexpr int kMade = 4;

class ValueChangesTest : public ResultTest {
protected:
    // Each test gets a fresh dataset and a freshly run list. The list is sorted by its columns in
    // order, so rows are found by item id rather than assumed from insertion order.
    void SetUp() override
    {
        Open(kStock);
        queryId_ = AddQuery("Stock", {"Colour", "Weight", "Made"});
        Run(queryId_);
        apple_ = View().FindRowOfItem(Dataset().ItemId("Apple"));
        plum_ = View().FindRowOfItem(Dataset().ItemId("Plum"));
    }
    // The changes belong to the view, so they act on the list built by the last Run.
    CValueChanges& Changes() { return View().Changes(); }
    // The value rows the item carries for the parameter, as "text|number|date".
    Rows ItemValue(const std::string& item, const std::string& parameter)
    {
        // Each row reads VALUE_ID, text, number, date, and an empty column reads "NULL". No rows
        // means the item has no value for the parameter.
        return Dataset().Rows(
            "SELECT v.VALUE_ID, v.VALUE_ANUM, v.VALUE_NUMBER, v.VALUE_DATE FROM "
            "ItemValues iv JOIN [Values] v ON v.VALUE_ID = iv.VALUE_ID WHERE iv.ITEM_ID = " +
            std::to_string(Dataset().ItemId(item)) +
            " AND v.PROPERTY_ID = " + std::to_string(Dataset().ParameterId(parameter)));
    }
    int queryId_ = 0;
    int apple_ = -1;
    int plum_ = -1;
};

// A numeric edit keeps the item's VALUE_ID (before[0][0]) and changes only the number. It stays
// pending until SaveValueChanges writes it.
TEST_F(ValueChangesTest, ANumberIsWrittenIntoTheSameValueRow)
{
    const Rows before = ItemValue("Apple", "Weight");
    ASSERT_EQ(before.size(), 1u);
    Outcome told;
    EXPECT_EQ(Changes().EnterNumber(apple_, kWeight, "4.5", told), "4.5");
    EXPECT_TRUE(told.Messages().empty());
    EXPECT_EQ(View().CellText(apple_, kWeight), "4.5");
    EXPECT_TRUE(Changes().ValueChangesPending());
    ASSERT_TRUE(Changes().SaveValueChanges());
    EXPECT_FALSE(Changes().ValueChangesPending());
    EXPECT_EQ(ItemValue("Apple", "Weight"), (Rows{{before[0][0], "NULL", "4.5", "NULL"}}));
}

TEST_F(ValueChangesTest, ANumberTooLongIsCutWithAMessage)
{
    Outcome told;
    // The entry "12345678901.5" is cut to its first ten characters, "1234567890", and the message
    // goes into `told` for the caller.
    EXPECT_EQ(Changes().EnterNumber(apple_, kWeight, "12345678901.5", told), "1234567890");
    ASSERT_EQ(told.Messages().size(), 1u);
    EXPECT_EQ(told.Messages()[0].text, kNumberTooBigText);
    EXPECT_TRUE(Messages().Shown().empty()) << "the screen shows it, not the engine";
    // A second edit of the same cell replaces the first.
    Outcome unused;
    Changes().EnterNumber(apple_, kWeight, "7", unused);
    EXPECT_EQ(Changes().Changes().size(), 1u);
    EXPECT_EQ(View().CellText(apple_, kWeight), "7");
}

// The choices are the parameter's values in their given order plus a trailing blank choice with
// VALUE_ID -1. Choosing it deletes the item's link to the value but keeps Red itself in the value
// table.
TEST_F(ValueChangesTest, BlankRemovesTheItemsValueAndKeepsTheChoice)
{
    std::vector<std::string> offered;
    for (const CValueChanges::Choice& choice : Changes().ValueChoices(kColour))
        offered.push_back(choice.text);
    EXPECT_EQ(offered, (std::vector<std::string>{"Red", "Blue", kBlankValueText}));
    EXPECT_EQ(Changes().ValueChoices(kColour).back().VALUE_ID, -1);

    Changes().ChooseValue(apple_, kColour, -1, kBlankValueText);
    ASSERT_TRUE(Changes().SaveValueChanges());
    EXPECT_TRUE(ItemValue("Apple", "Colour").empty());
    EXPECT_EQ(Dataset().ValueId("Colour", "Red") > 0, true);
}

// EnterValueText creates the value row at once and cuts the 60 characters to 49. Discarding drops
// only the pending assignment, so the new value survives while Plum still reads Blue.
TEST_F(ValueChangesTest, ATypedTextBecomesAValueAtOnceEvenWhenTheEditIsDiscarded)
{
    const std::string longText(60, 'g');
    Outcome told;
    EXPECT_EQ(Changes().EnterValueText(plum_, kColour, longText, told), std::string(49, 'g'));
    EXPECT_TRUE(told) << "the new value was saved";
    Changes().DiscardChanges();
    EXPECT_FALSE(Changes().AnyPending());
    EXPECT_GT(Dataset().ValueId("Colour", std::string(49, 'g')), 0);
    EXPECT_EQ(ItemValue("Plum", "Colour")[0][1], "Blue");

    Changes().EnterValueText(plum_, kColour, "Green", told);
    ASSERT_TRUE(Changes().SaveValueChanges());
    EXPECT_EQ(ItemValue("Plum", "Colour")[0][1], "Green");
    // The next run shows what was saved.
    Run(queryId_);
    EXPECT_EQ(View().CellText(View().FindRowOfItem(Dataset().ItemId("Plum")), kColour), "Green");
}

// Plum has no Made row beforehand, so saving inserts one. Its date column (index 3) holds the
// AutomationDate's numeric value.
TEST_F(ValueChangesTest, ADateGivesTheItemAValueRow)
{
    const AutomationDate date = AutomationDate::FromDate(2020, 5, 1);
    Changes().ChooseDate(plum_, kMade, date);
    EXPECT_EQ(View().CellText(plum_, kMade), FormatShortDate(date));
    ASSERT_TRUE(Changes().SaveValueChanges());
    const Rows stored = ItemValue("Plum", "Made");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_DOUBLE_EQ(std::stod(stored[0][3]), date.Value());
}

// With `false` the colour set is the background, and the text keeps the default 200. Column 0 is
// refused. The stored row holds item id, list column and query id, so loading another query's
// colours finds nothing.
TEST_F(ValueChangesTest, CellColoursAreStoredForThisQueryOnly)
{
    View().SetDefaultColours(100, 200);
    EXPECT_FALSE(Changes().SetCellColour(apple_, 0, 7, false));  // the check box column
    ASSERT_TRUE(Changes().SetCellColour(apple_, kWeight, 0x123456, false));
    EXPECT_EQ(View().ColoursOf(apple_, kWeight).background, 0x123456u);
    EXPECT_EQ(View().ColoursOf(apple_, kWeight).text, 200u);
    ASSERT_TRUE(Changes().SaveCellColours(queryId_));
    EXPECT_FALSE(Changes().ColourChangesPending());
    EXPECT_EQ(
        Dataset().Rows("SELECT OBJECT_ID, OBJECT_ID2, OBJECT_ID3, COLOR_FG, COLOR_BG FROM Colors "
                       "WHERE OBJECT_TYPE = 4"),
        (Rows{{std::to_string(Dataset().ItemId("Apple")), std::to_string(kWeight),
               std::to_string(queryId_), "200", std::to_string(0x123456)}}));

    const int other = AddQuery("Other", {"Colour", "Weight"});
    Changes().LoadCellColours(other);
    EXPECT_EQ(Changes().FindCellColours(Dataset().ItemId("Apple"), kWeight), nullptr);
    Changes().LoadCellColours(queryId_);
    EXPECT_NE(Changes().FindCellColours(Dataset().ItemId("Apple"), kWeight), nullptr);
}

// Discarding before a save writes nothing and also forgets the colour in memory.
TEST_F(ValueChangesTest, DiscardedCellColoursAreLost)
{
    Changes().SetCellColour(plum_, kColour, 5, true);
    Changes().DiscardChanges();
    EXPECT_EQ(Dataset().Count("Colors", "OBJECT_TYPE = 4"), 0);
    EXPECT_EQ(Changes().FindCellColours(Dataset().ItemId("Plum"), kColour), nullptr);
}

}  // namespace
