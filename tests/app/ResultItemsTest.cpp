// From the result screen to the Items screen and back, in the started program on a copy of the
// sample: "Edit item" examines the current permutation from the selected item, Next follows the
// result's rows, a value changed there shows in the result after Close, and the headless CSV
// export of the saved dataset agrees with the list.
#include "cli/QueryCsv.h"
#include "platform/MessageBox.h"
#include "query/QueryStore.h"
#include "query/ui/QueryContent.h"
#include "screens/CommandIds.h"
#include "tests/app/AppFixture.h"
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "widgets/DovaneValueEditBox.h"
#include "widgets/TitleTipListCtrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

namespace {

// Fixture whose SetUp leaves each test on the result screen of query 1, over a private copy of the
// sample dataset, with a window large enough to show the result's columns.
class ResultToItems : public StartedApp {
protected:
    // The steps depend on each other: the copy must exist before Start, the dataset must be open
    // before its queries load, and the queries must be loaded before one is made current and shown
    // with ID_VIEW_QUERY.
    void SetUp() override
    {
        StartedApp::SetUp();
        dataset_ = CopySampleDataset(folder_);
        // An empty path means the copy failed, so the test stops before starting the program on
        // nothing.
        ASSERT_FALSE(dataset_.empty());
        ASSERT_TRUE(Start());
        ASSERT_TRUE(app_->OpenDocumentFile(QString::fromStdString(dataset_)));
        CDovaneQuery& queries = Queries();
        EXPECT_TRUE(queries.LoadQueries());
        queries.SetCurrentIndex(queries.IndexOfQuery(1));  // "Whole collection"
        Frame().resize(1100, 700);
        Frame().show();
        Frame().OnCommand(ID_VIEW_QUERY);
        ASSERT_EQ(Frame().ActiveView(), Frame().QueryView());
    }
    // Result is the query view's engine and List its content widget; the tests use one row number
    // for both, selecting in List and reading text from Result.
    CDovaneView& Result() { return Frame().QueryView()->Engine(); }
    CQueryContent& List() { return *Frame().QueryView()->Content(); }
    CDovaneItemEdit& Items() { return *Frame().ItemEdit(); }
    // Reads the last column, which the tests compare with the Items screen's identifier box, so
    // that column holds the item's identifier.
    std::string ItemOfRow(int row) { return Result().CellText(row, Result().ColumnCount() - 1); }
    // Exact title match, first hit wins; -1 when no column has the title, and an index built with
    // -1 is invalid in Qt, so a renamed column selects nothing.
    int ColumnOf(const std::string& title)
    {
        for (int c = 0; c < Result().ColumnCount(); ++c) {
            if (Result().Column(c).title == title)
                return c;
        }
        return -1;
    }
    // Looks for the parameter's name in column 0 of the value grid and returns the first matching
    // row, or -1 when the grid has no such row.
    int GridRowOf(const QString& parameter)
    {
        QAbstractItemModel* grid = Items().ValueGrid()->model();
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->index(row, 0).data().toString() == parameter)
                return row;
        }
        return -1;
    }

    // Path of the copied dataset inside folder_; the CSV export at the end of the first test reads
    // this same file.
    std::string dataset_;
    // Kept for the whole test so answers queued with Answer are used by message boxes shown later
    // in the same test.
    ScriptedMessages messages_;
};

TEST_F(ResultToItems, EditItemStepsThroughThePermutationAndCloseShowsTheChangedValue)
{
    // At least four rows are needed so that row 1 and the row after it, row 2, both exist.
    ASSERT_GT(Result().RowCount(), 3);
    const std::string first = ItemOfRow(1);
    const std::string second = ItemOfRow(2);
    // The current cell's row chooses the item that Edit item opens; the column only has to be
    // valid.
    List().setCurrentIndex(List().model()->index(1, ColumnOf("Price")));
    Frame().OnCommand(ID_EDIT_ITEM);
    ASSERT_EQ(Frame().ActiveView(), &Items());
    EXPECT_EQ(Items().IdentifierBox()->text().toStdString(), first);
    // Opened from the result, Items examines the current permutation with looping on and New
    // disabled.
    EXPECT_EQ(Items().ExamineCombo()->currentText(), "All items in current permutation");
    EXPECT_TRUE(Items().LoopCheck()->isChecked());
    EXPECT_FALSE(Items().NewButton()->isEnabled());

    QTest::mouseClick(Items().NextItemButton(), Qt::LeftButton);
    EXPECT_EQ(Items().IdentifierBox()->text().toStdString(), second)
        << "the next row of the result";

    // The price of that item, changed in the value grid by keyboard.
    CTitleTipListCtrl* grid = Items().ValueGrid();
    // F2 opens the editor on the current cell, which is column 1, the value column, of the Price
    // row; typing then Return commits 123.45.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(GridRowOf("Price"), 1));
    QTest::keyClick(grid, Qt::Key_F2);
    auto* box = qobject_cast<CDovaneValueEditBox*>(Items().ValueEditor());
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, "123.45");
    QTest::keyClick(box, Qt::Key_Return);

    // The answer is queued before the click because Close asks about the unsaved change and takes
    // its answer from messages_.
    messages_.Answer(IDYES);  // "Item changed\nSave changes?"
    QTest::mouseClick(Items().CloseButton(), Qt::LeftButton);
    ASSERT_EQ(Frame().ActiveView(), Frame().QueryView()) << "Close goes back to the result";
    EXPECT_FALSE(Items().IsOpenedFromQuery());
    // The row is looked up through the current item's ID rather than taken as row 2; the next
    // check confirms it still holds the second item.
    const int row = Result().FindRowOfItem(TheDatabase().Items().Current().ITEM_ID);
    ASSERT_GE(row, 0);
    EXPECT_EQ(ItemOfRow(row), second);
    EXPECT_EQ(Result().CellText(row, ColumnOf("Price")), "123.45");

    // A separate run of the program exports the same query from the saved file to standard output
    // ("-"), so matching the on-screen list shows the new price reached the disk.
    const RunResult exported =
        RunTavrin({"--query", "Whole collection", "--csv", "-", QString::fromStdString(dataset_)});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out, ResultListCsv(Result()));
}

TEST_F(ResultToItems, TwoCheckedItemsAddTheCheckedSetAndItemsStartsWithoutASelectedItem)
{
    // Rows 0 and 2 are checked and row 1 is left unchecked, so stepping through the checked set
    // must skip row 1.
    Result().SetChecked(0, true);
    Result().SetChecked(2, true);
    const std::string checkedFirst = ItemOfRow(0);
    const std::string checkedSecond = ItemOfRow(2);
    List().setCurrentIndex(List().model()->index(0, ColumnOf("Price")));
    Frame().OnCommand(ID_EDIT_ITEM);
    ASSERT_EQ(Frame().ActiveView(), &Items());
    // With two checked items the examine list has a fourth entry, at index 3, for the checked set.
    ASSERT_EQ(Items().ExamineCombo()->count(), 4);
    EXPECT_EQ(Items().ExamineCombo()->itemText(3), "Checked items in permutation");
    // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand as a
    // user's choice would.
    Items().ExamineCombo()->setCurrentIndex(3);
    emit Items().ExamineCombo()->activated(3);
    // Starting from row 0, Next skips unchecked row 1 and lands on row 2; Previous returns to row
    // 0.
    QTest::mouseClick(Items().NextItemButton(), Qt::LeftButton);
    EXPECT_EQ(Items().IdentifierBox()->text().toStdString(), checkedSecond)
        << "the next checked item";
    QTest::mouseClick(Items().PreviousButton(), Qt::LeftButton);
    EXPECT_EQ(Items().IdentifierBox()->text().toStdString(), checkedFirst) << "and back";

    // "Items" goes the same way without a selected item; one checked item makes no set.
    QTest::mouseClick(Items().CloseButton(), Qt::LeftButton);
    ASSERT_EQ(Frame().ActiveView(), Frame().QueryView());
    Result().SetChecked(0, true);
    // ID_ITEMS is used without choosing a cell; with only row 0 checked the list keeps three
    // entries and has no checked set.
    Frame().OnCommand(ID_ITEMS);
    ASSERT_EQ(Frame().ActiveView(), &Items());
    EXPECT_TRUE(Items().IsOpenedFromQuery());
    EXPECT_EQ(Items().ExamineCombo()->count(), 3);
}

TEST_F(ResultToItems, AnItemDeletedOnTheItemsScreenLeavesTheSetsAndTheResult)
{
    const int rows = Result().RowCount();
    const std::string doomed = ItemOfRow(0);
    // The ID is kept before deleting, because row 0 no longer holds this item afterwards.
    const int32_t doomedId = Result().ItemData(0);
    List().setCurrentIndex(List().model()->index(0, ColumnOf("Price")));
    Frame().OnCommand(ID_EDIT_ITEM);
    ASSERT_EQ(Frame().ActiveView(), &Items());
    // Entry 0 is chosen and activated by hand so that Delete is enabled, as the next assertion
    // requires.
    Items().ExamineCombo()->setCurrentIndex(0);
    emit Items().ExamineCombo()->activated(0);
    ASSERT_TRUE(Items().DeleteButton()->isEnabled()) << "deleting is for the whole dataset only";
    messages_.Answer(IDYES);  // "Delete current item?"
    QTest::mouseClick(Items().DeleteButton(), Qt::LeftButton);
    const auto& sets = Items().ExaminedSets();
    // std::count also catches a duplicate entry, so the deleted ID must be absent from both the
    // query set and the permutation set.
    for (const std::vector<int32_t>* set : {&sets.query, &sets.permutation})
        EXPECT_EQ(std::count(set->begin(), set->end(), doomedId), 0);

    QTest::mouseClick(Items().CloseButton(), Qt::LeftButton);
    ASSERT_EQ(Frame().ActiveView(), Frame().QueryView());
    // The result loses exactly one row, and FindRowOfItem gives a negative row for the deleted ID.
    EXPECT_EQ(Result().RowCount(), rows - 1);
    EXPECT_LT(Result().FindRowOfItem(doomedId), 0) << doomed;
}

}  // namespace
