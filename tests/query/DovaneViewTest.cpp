// The result model: columns, rows, cell texts, footers, widths, colours, check marks, deleting
// items from a query and the re-sort of a permutation.
#include "query/DovaneView.h"
#include "store/Formats.h"
#include "tests/query/ResultTestFixture.h"

namespace {

using Texts = std::vector<std::string>;

// Several items lack values: Pear has only a Price, and Plum has no Price or Made. Apple links to
// Plum. Weight has one decimal and Price two, as the "1.00" and "3.14" texts below show. These
// gaps drive the sort, NULL and footer cases.
const DatasetDescription kStock{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                   {"Weight", TYPE_NUMERIC, 1},
                   {"Price", TYPE_NUMERIC, 2},
                   {"Made", TYPE_DATETIME}},
    .items = {{.identifier = "Apple",
               .values = {{"Colour", "Red"},
                          {"Weight", "1.5"},
                          {"Price", "3.14159"},
                          {"Made", "2007-01-31"}},
               .links = {"Plum"}},
              {.identifier = "Plum", .values = {{"Colour", "Blue"}, {"Weight", "2.25"}}},
              {.identifier = "Pear", .values = {{"Price", "1"}}}},
};
// Passed to AddQuery as Weight's formula, which makes the footer show "Sum:".
constexpr int kSum = 4;  // the template's sum formula

// Ten pixels a character, the check box column 16.
class FixedMeasure : public IColumnMeasure {
public:
    // Ten pixels per character plus four, so "Made" measures 44.
    int TextWidth(const std::string& text) const override { return 10 * int(text.size()) + 4; }
    int CheckBoxColumnWidth() const override { return 16; }
};

class DovaneViewTest : public ResultTest {
protected:
    // The query shows its four parameters in the order Weight, Colour, Price, Made, and only
    // Weight has a footer formula.
    void SetUp() override
    {
        Open(kStock);
        queryId_ = AddQuery("Stock", {"Weight", "Colour", "Price", "Made"}, {{"Weight", kSum}});
    }
    // Keeps the order of the given names, so the result compares directly with ShownItems or
    // CheckedItems.
    std::vector<int32_t> ItemIds(const std::vector<std::string>& names)
    {
        std::vector<int32_t> ids;
        for (const std::string& name : names)
            ids.push_back(Dataset().ItemId(name));
        return ids;
    }
    int queryId_ = 0;
};

TEST_F(DovaneViewTest, FillMakesTheColumnsAndRowsInStatementOrder)
{
    Run(queryId_);
    // The parameter titles follow the query's order, between the Links and Item columns.
    EXPECT_EQ(Titles(), (Texts{"Links", "Weight", "Colour", "Price", "Made", "Item"}));
    const struct {
        int column;
        ColumnAlignment alignment;
        int32_t headerCode;
    } columns[] = {
        {1, ColumnAlignment::Left, HEADER_NONE}, {2, ColumnAlignment::Right, HEADER_NUMBER},
        {3, ColumnAlignment::Left, HEADER_TEXT}, {4, ColumnAlignment::Right, HEADER_NUMBER},
        {5, ColumnAlignment::Left, HEADER_DATE}, {6, ColumnAlignment::Left, HEADER_NONE}};
    // Number columns are right-aligned; text, date, Links and Item columns are left-aligned.
    for (const auto& c : columns) {
        EXPECT_EQ(View().Column(c.column).alignment, c.alignment) << c.column;
        EXPECT_EQ(View().Column(c.column).headerCode, c.headerCode) << c.column;
    }
    // Sorted by Weight: a missing number first.
    ASSERT_EQ(View().RowCount(), 4);
    const std::string made = FormatShortDate(AutomationDate::FromDate(2007, 1, 31));
    // A missing alphanumeric value shows "NULL", while a missing number or date shows an empty
    // text. Pear has no link, so its Links cell reads "NO".
    EXPECT_EQ(RowTexts(0), (Texts{"NO", "", "NULL", "1.00", "", "Pear"}));
    EXPECT_EQ(RowTexts(1), (Texts{"YES", "1.5", "Red", "3.14", made, "Apple"}));
    EXPECT_EQ(View().ItemData(1), Dataset().ItemId("Apple"));
    // Only three items are listed although there are four rows, because the last row is the
    // footer.
    EXPECT_EQ(View().ShownItems(), ItemIds({"Pear", "Apple", "Plum"}));
    EXPECT_EQ(View().ReadItems(), View().ShownItems());
    // Column 0 holds the check box and has no text.
    EXPECT_EQ(View().CellText(1, 0), "");
}

TEST_F(DovaneViewTest, ARunDropsSavedPermutationsMadeForOtherColumns)
{
    const std::string id = std::to_string(queryId_);
    // '3,2,4,5' uses the four parameter column numbers, so it still fits after the first run and
    // is kept.
    Dataset().Exec("INSERT INTO Combo (QUERY_ID, COMBO_NAME, COMBO) VALUES (" + id +
                   ", 'Fits', '3,2,4,5')");
    Run(queryId_);
    EXPECT_EQ(Dataset().Count("Combo"), 1);
    Dataset().Exec("DELETE FROM Viewable WHERE QUERY_ID = " + id +
                   " AND PROPERTY_ID = " + std::to_string(Dataset().ParameterId("Made")));
    // With Made no longer viewable the query has three parameter columns, so the run deletes the
    // four-column permutation.
    Run(queryId_);
    EXPECT_EQ(View().ParameterColumnCount(), 3);
    EXPECT_EQ(Dataset().Count("Combo"), 0);
}

TEST_F(DovaneViewTest, TheFooterRowSumsTheRowsThatMeetTheQuery)
{
    Run(queryId_);
    const int footer = View().RowCount() - 1;
    // The footer row is marked by kFooterItemData instead of an item id, and its Item cell reads
    // "(Calculation)".
    EXPECT_EQ(View().ItemData(footer), kFooterItemData);
    // 1.5 + 2.25 = 3.75, shown with the column's one decimal.
    EXPECT_EQ(RowTexts(footer), (Texts{"", "Sum:3.8", "", "", "", "(Calculation)"}));
}

TEST_F(DovaneViewTest, AQueryMatchingNothingGivesAnEmptyListWithTheHeaderDisabled)
{
    // The condition inserted here leaves no item matching the query, as the expectations show.
    Dataset().Exec(
        "INSERT INTO Conditions (QUERY_ID, PROPERTY_ID, OPERATION_ID, ARGUMENT_NUM, ALL_BUT, "
        "IS_MULTY) VALUES (" +
        std::to_string(queryId_) + ", " + std::to_string(Dataset().ParameterId("Price")) +
        ", 9, 100, 0, 0)");
    Run(queryId_);
    EXPECT_TRUE(View().IsEmpty());
    EXPECT_FALSE(View().IsHeaderEnabled());
    // Even an empty result keeps one column.
    EXPECT_EQ(View().ColumnCount(), 1);
    // An id of -1 fails without any message.
    const Outcome noQuery = View().FillResultList(-1, true);
    EXPECT_FALSE(noQuery);
    EXPECT_TRUE(noQuery.Messages().empty()) << "no current query is nothing to tell";
}

TEST_F(DovaneViewTest, TheFirstFillSavesOneWidthPerColumnButTheLast)
{
    const FixedMeasure measure;
    // The first fill with a measure saves one width for each column except the last, with COL_NUM
    // equal to the column index.
    Run(queryId_, true, &measure);
    const auto sizes = Dataset().Rows("SELECT COL_NUM, COL_SIZE FROM Sizes WHERE QUERY_ID = " +
                                      std::to_string(queryId_) + " ORDER BY COL_NUM");
    ASSERT_EQ(int(sizes.size()), View().ColumnCount() - 1);
    for (int c = 0; c < int(sizes.size()); ++c) {
        EXPECT_EQ(sizes[size_t(c)][0], std::to_string(c));
        EXPECT_EQ(sizes[size_t(c)][1], std::to_string(View().Column(c).width)) << c;
    }
    // The check box column takes the measure's check-box width, 16, and Links takes its fixed
    // width.
    EXPECT_EQ(View().Column(0).width, 16);
    EXPECT_EQ(View().Column(1).width, kLinksColumnWidth);
    // Made: its title is wider than a date of this locale or not; never narrower than it.
    EXPECT_GE(View().Column(5).width, measure.TextWidth("Made"));

    // A dragged divider is kept and restored by position at the next fill.
    View().SetColumnWidth(3, 123);
    // Saving after the drag replaces the stored widths rather than adding to them, since the Sizes
    // row count below stays the same.
    ASSERT_TRUE(View().SaveColumnWidths(queryId_));
    ASSERT_TRUE(View().FillResultList(queryId_, false, &measure));
    EXPECT_EQ(View().Column(3).width, 123);
    EXPECT_EQ(View().Column(1).width, 0);  // links hidden
    EXPECT_EQ(Dataset().Count("Sizes"), int64_t(sizes.size()));
}

TEST_F(DovaneViewTest, AFillWithoutAMeasureSavesNoWidths)
{
    Run(queryId_);
    EXPECT_EQ(Dataset().Count("Sizes"), 0);
}

// Colours are stored by object type. Type 0 with Colour's parameter id colours that column. Type 2
// with Apple's id colours Apple's row. Type 4 with Pear, 2 and the query colours Pear's cell in
// column 2.
TEST_F(DovaneViewTest, CellColoursComeFromCellThenRowThenColumnThenTheDefaults)
{
    const int apple = Dataset().ItemId("Apple");
    const int pear = Dataset().ItemId("Pear");
    Dataset().Exec("INSERT INTO Colors (OBJECT_TYPE, OBJECT_ID, COLOR_FG, COLOR_BG) VALUES (0, " +
                   std::to_string(Dataset().ParameterId("Colour")) + ", 11, 12)");
    Dataset().Exec("INSERT INTO Colors (OBJECT_TYPE, OBJECT_ID, COLOR_FG, COLOR_BG) VALUES (2, " +
                   std::to_string(apple) + ", 21, 22)");
    Dataset().Exec(
        "INSERT INTO Colors (OBJECT_TYPE, OBJECT_ID, OBJECT_ID2, OBJECT_ID3, COLOR_FG, COLOR_BG) "
        "VALUES (4, " +
        std::to_string(pear) + ", 2, " + std::to_string(queryId_) + ", 31, 32)");
    Run(queryId_);
    View().Changes().LoadCellColours(queryId_);
    // Text 41 and background 42 are used wherever no stored colour applies.
    View().SetDefaultColours(42, 41);
    // Only the check box column uses this, and only on a row with no colour of its own, as the
    // last case shows.
    View().SetListBackground(50);
    const int pearRow = View().FindRowOfItem(pear);
    const int appleRow = View().FindRowOfItem(apple);
    const int plumRow = View().FindRowOfItem(Dataset().ItemId("Plum"));
    const struct {
        const char* why;
        int row;
        int column;
        COLORREF background;
        COLORREF text;
    } cases[] = {
        {"the cell's own colours", pearRow, 2, 32, 31},
        {"the row's colours over the column's", appleRow, 3, 22, 21},
        {"the column's colours", pearRow, 3, 12, 11},
        {"the query's defaults", plumRow, 2, 42, 41},
        {"the check box column takes the row's background", appleRow, 0, 22, 41},
        {"else the list's background", plumRow, 0, 50, 41},
    };
    for (const auto& c : cases) {
        // The check box column always takes the default text colour 41, even on Apple's coloured
        // row.
        const CellColours colours = View().ColoursOf(c.row, c.column);
        EXPECT_EQ(colours.background, c.background) << c.why;
        EXPECT_EQ(colours.text, c.text) << c.why;
    }
}

TEST_F(DovaneViewTest, MarkAllChecksTheFooterRowToo)
{
    Run(queryId_);
    View().MarkAll(true);
    // The count is 4: three items plus the footer row.
    EXPECT_EQ(View().CountChecked().count, 4);
    EXPECT_FALSE(View().CountChecked().onlyFooter);
    View().MarkAll(false);
    View().SetChecked(View().RowCount() - 1, true);
    EXPECT_EQ(View().CountChecked().count, 1);
    // onlyFooter tells apart a selection made of the footer row alone.
    EXPECT_TRUE(View().CountChecked().onlyFooter);
}

TEST_F(DovaneViewTest, TheItemsScreenGetsTheCheckedItemsWhenThereAreAtLeastTwo)
{
    Run(queryId_);
    View().SetChecked(0, true);
    View().SetChecked(View().RowCount() - 1, true);  // the footer row does not count
    // One checked item is too few, so nothing is kept and 0 is returned.
    EXPECT_EQ(View().KeepCheckedItems(), 0);
    View().SetChecked(2, true);
    // Row 2 is Plum in the Weight order, so Pear and Plum are kept.
    EXPECT_EQ(View().KeepCheckedItems(), 2);
    EXPECT_EQ(View().CheckedItems(), ItemIds({"Pear", "Plum"}));
}

TEST_F(DovaneViewTest, DeletingCheckedItemsRemovesThemFromThisQueryOnly)
{
    Run(queryId_);
    const int plum = Dataset().ItemId("Plum");
    View().SetChecked(View().FindRowOfItem(plum), true);
    const int rows = View().RowCount();
    // Recording with temporary set to false writes a temporary Deleted_Items row for this query
    // and sets HasPendingDeletions. The item stays in ItemSet.
    EXPECT_TRUE(View().DeleteCheckedItems(false));
    EXPECT_EQ(View().RowCount(), rows - 1);
    EXPECT_TRUE(View().HasPendingDeletions());
    EXPECT_EQ(View().FindRowOfItem(plum), -1);
    EXPECT_EQ(View().ShownItems(), ItemIds({"Pear", "Apple"}));
    EXPECT_EQ(Dataset().Rows("SELECT DELETED_ITEM_ID, QUERY_ID, IS_TEMPORARY FROM Deleted_Items"),
              (std::vector<Texts>{{std::to_string(plum), std::to_string(queryId_), "1"}}));
    // The footer no longer counts the deleted item.
    EXPECT_EQ(View().CellText(View().RowCount() - 1, 2), "Sum:1.5");
    EXPECT_EQ(Dataset().Count("ItemSet"), 3);

    // The shown list returns to all three items and the kept copy of the list is dropped.
    View().RestoreItemLists();
    EXPECT_EQ(View().ShownItems(), ItemIds({"Pear", "Apple", "Plum"}));
    EXPECT_FALSE(View().HasListCopy());
}

TEST_F(DovaneViewTest, DeletingTheFooterRowAloneBringsItBackAsTheLastRow)
{
    Run(queryId_);
    View().SetChecked(View().RowCount() - 1, true);
    // With only the footer checked nothing is deleted: the footer stays the last row, unchecked,
    // with its sum unchanged.
    EXPECT_TRUE(View().DeleteCheckedItems(true));
    EXPECT_FALSE(View().HasPendingDeletions());  // a temporary query never asks
    ASSERT_EQ(View().RowCount(), 4);
    EXPECT_TRUE(View().IsFooterRow(3));
    EXPECT_FALSE(View().IsChecked(3));
    EXPECT_EQ(View().CellText(3, 2), "Sum:3.8");
    EXPECT_EQ(Dataset().Count("Deleted_Items"), 0);
}

TEST_F(DovaneViewTest, EachRowKeepsItsItemsIdentifierThroughDeletionsAndReSorts)
{
    // One identifier longer than a short string holds, one equal to a cell text of the list.
    const std::string longName = "Pear of the orchard by the river, picked late";
    // Plum's new identifier "Red" equals Apple's Colour cell, so the Item column must come from
    // each row's own item and not from matching text.
    Dataset().Exec("UPDATE ItemSet SET ITEM_IDENTIFIER = '" + longName +
                   "' WHERE ITEM_ID = " + std::to_string(Dataset().ItemId("Pear")));
    Dataset().Exec("UPDATE ItemSet SET ITEM_IDENTIFIER = 'Red' WHERE ITEM_ID = " +
                   std::to_string(Dataset().ItemId("Plum")));
    Run(queryId_);
    const auto identifiers = [&] {
        Texts texts;
        for (int row = 0; row < View().RowCount(); ++row)
            texts.push_back(View().CellText(row, View().ColumnCount() - 1));
        return texts;
    };
    EXPECT_EQ(identifiers(), (Texts{longName, "Apple", "Red", "(Calculation)"}));

    View().SetChecked(View().FindRowOfItem(Dataset().ItemId("Apple")), true);
    ASSERT_TRUE(View().DeleteCheckedItems(false));
    EXPECT_EQ(identifiers(), (Texts{longName, "Red", "(Calculation)"}));

    // The footer stays the last row after the re-sort.
    ASSERT_TRUE(View().ApplyOrder({4, 2, 3, 5}));  // by Price: Plum has none
    EXPECT_EQ(identifiers(), (Texts{"Red", longName, "(Calculation)"}));
}

TEST_F(DovaneViewTest, ApplyingAnOrderReSortsByTheDisplayedColumns)
{
    Run(queryId_);
    View().MarkAll(true);
    // The arrangement lists parameter column numbers 2 to 5. The check box and Links columns stay
    // first and Item stays last, giving the column order below.
    ASSERT_TRUE(View().ApplyOrder({4, 2, 3, 5}));  // Price, Weight, Colour, Made
    EXPECT_EQ(View().ColumnOrder(), (std::vector<int>{0, 1, 4, 2, 3, 5, 6}));
    EXPECT_EQ(View().CurrentOrder(), (PermutationOrder{4, 2, 3, 5}));
    EXPECT_NE(View().Statement().find("ORDER BY [Price],[Weight],[Colour],[Made];"),
              std::string::npos)
        << View().Statement();
    // Missing Price sorts first, then Pear's 1 before Apple's 3.14. A re-sort also clears every
    // check mark.
    EXPECT_EQ(View().ShownItems(), ItemIds({"Plum", "Pear", "Apple"}));
    EXPECT_EQ(View().CountChecked().count, 0);
    EXPECT_EQ(View().CellText(3, 2), "Sum:3.8");
    // A list that is not an arrangement of all four parameter columns is refused.
    EXPECT_FALSE(View().ApplyOrder({4, 2}));  // not an arrangement of the four columns
}

}  // namespace

namespace {

// Records what a list view over the model would hear.
class RecordingObserver : public IResultObserver {
public:
    void ListAboutToChange() override { events.push_back("about to change"); }
    void ListChanged() override { events.push_back("changed"); }
    void CellChanged(int row, int column) override
    {
        events.push_back("cell " + std::to_string(row) + "," + std::to_string(column));
    }
    std::vector<std::string> events;
};

// Expected events in order: a fill reports about to change and changed. MarkAll reports cell -1,0.
// EnterNumber reports its cell 1,2. SetCellColour with true reports cell 1,-1. The deletion then
// reports the list change again.
TEST_F(DovaneViewTest, AListViewHearsOfEveryChange)
{
    RecordingObserver observer;
    View().SetObserver(&observer);
    Run(queryId_);
    View().MarkAll(true);
    Outcome told;
    View().Changes().EnterNumber(1, 2, "8", told);
    View().Changes().SetCellColour(1, 3, 9, true);
    EXPECT_TRUE(View().DeleteCheckedItems(true));
    // The observer is detached before it goes out of scope, so the view keeps no pointer to it.
    View().SetObserver(nullptr);
    EXPECT_EQ(observer.events, (Texts{"about to change", "changed", "cell -1,0", "cell 1,2",
                                      "cell 1,-1", "about to change", "changed"}));
}

}  // namespace
