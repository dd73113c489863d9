// Removing checked items from a query on the real result screen, and "Save changes to query" when
// the query is left: Cancel stays, Discard brings the items back, Save keeps them out, Save as...
// hands them to a copy; other queries never lose an item and a temporary query never asks. Every
// outcome is checked in the dataset file.
#include "query/ui/SaveQueryChangesDlg.h"
#include "screens/DovaneSaveAs.h"
#include "tests/query/ResultScreenFixture.h"
#include "tests/support/BuildFolders.h"

#include <QAccessible>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Rows = std::vector<std::vector<std::string>>;
using Texts = std::vector<std::string>;

// The weights are 1.5, 2.3 and 0.5, so the Weight sum is 4.3 with every item and 2.8 without
// Apple.
const DatasetDescription kFruit{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue", "Green"}},
                   {"Weight", TYPE_NUMERIC, 1}},
    .items = {{.identifier = "Apple", .values = {{"Colour", "Red"}, {"Weight", "1.5"}}},
              {.identifier = "Plum", .values = {{"Colour", "Blue"}, {"Weight", "2.3"}}},
              {.identifier = "Pear", .values = {{"Colour", "Green"}, {"Weight", "0.5"}}}},
};
constexpr int kSum = 4;  // the Formula row of the sum

// SetUp lists three queries in index rows 0, 1 and 2: Fruit with a sum footer on Weight, By
// colour, and Scratch, the only temporary one.
class ResultDeletion : public ResultScreenFixture {
protected:
    void SetUp() override
    {
        Open(kFruit);
        fruit_ = AddOrderedQuery("Fruit", {"Weight"}, 0, false, {{"Weight", kSum}});
        colours_ = AddOrderedQuery("By colour", {"Colour"}, 1);
        scratch_ = AddOrderedQuery("Scratch", {"Colour"}, 2, true);
    }
    // The Deleted_Items rows of a query as (item, temporary), in item order.
    Rows DeletedRows(int queryId)
    {
        return Dataset().Rows(
            "SELECT i.ITEM_IDENTIFIER, d.IS_TEMPORARY FROM Deleted_Items d JOIN ItemSet i ON "
            "i.ITEM_ID = d.DELETED_ITEM_ID WHERE d.QUERY_ID = " +
            std::to_string(queryId) + " ORDER BY i.ITEM_ID");
    }
    void DeleteChecked(const std::vector<std::string>& items)
    {
        // The remove command must be enabled before it runs, so a disabled command fails the test
        // rather than doing nothing.
        Check(items);
        ASSERT_TRUE(ScreenCommandState(Screen(), ID_REMOVE_CHECKED).enabled);
        ASSERT_TRUE(RunScreenCommand(Screen(), ID_REMOVE_CHECKED));
    }
    // The third cell of the last row, where the footer's sum is shown.
    std::string Footer() { return Engine().CellText(Engine().RowCount() - 1, 2); }
    // Chooses another query in the index; "Save changes to query" is answered by `answer`.
    void LeaveAnswering(int indexRow, std::function<void(CSaveQueryChangesDlg&)> answer)
    {
        // The answer is registered before the click so that it runs once the modal dialog opens.
        WhenDialogOpens<CSaveQueryChangesDlg>(std::move(answer));
        ChooseQueryAtRow(indexRow);
    }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    int fruit_ = 0;
    int colours_ = 0;
    int scratch_ = 0;
};

TEST_F(ResultDeletion, DeletedItemsLeaveTheResultAndCancelOnLeavingKeepsTheQuery)
{
    ShowScreen(fruit_);
    EXPECT_EQ(Footer(), "Sum:4.3");
    DeleteChecked({"Apple"});
    EXPECT_TRUE(Messages().Texts().empty()) << "nothing is asked before deleting";
    EXPECT_EQ(ItemColumn(), (Texts{"Pear", "Plum"}));
    EXPECT_EQ(Footer(), "Sum:2.8") << "the footer leaves the deleted item out";
    // The deletion is written at once, as a temporary row (1), before any question is asked.
    EXPECT_EQ(DeletedRows(fruit_), (Rows{{"Apple", "1"}}));
    EXPECT_EQ(Dataset().Count("ItemSet"), 3) << "the item stays in the dataset";

    LeaveAnswering(1, [](CSaveQueryChangesDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Save changes to query");
        // Each button's accessible name must match its text without the & mark.
        for (QPushButton* button : {dialog.SaveButton(), dialog.SaveAsButton(),
                                    dialog.DiscardButton(), dialog.CancelButton()}) {
            EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
                      button->text().remove('&'));
        }
        EXPECT_TRUE(QDir().mkpath(ScreenshotFolder()));
        EXPECT_TRUE(dialog.grab().save(ScreenshotFolder() + "result-save-query-changes.png"));
        Click(dialog.CancelButton());
    });
    // Cancel keeps Fruit current in row 0, with Apple still out and the deletion still pending.
    EXPECT_EQ(Screen().CurrentQueryId(), fruit_);
    EXPECT_EQ(Screen().Index()->CurrentRow(), 0);
    EXPECT_EQ(ItemColumn(), (Texts{"Pear", "Plum"}));
    EXPECT_TRUE(Engine().HasPendingDeletions());
}

TEST_F(ResultDeletion, DiscardBringsTheItemsBackSaveKeepsThemOutAndOtherQueriesKeepThem)
{
    const struct {
        const char* why;
        bool save;
        Texts fruitAfter;
        Rows stored;
    } cases[] = {
        {"Discard", false, {"Pear", "Apple", "Plum"}, {}},
        {"Save", true, {"Pear", "Plum"}, {{"Apple", "0"}}},
    };
    for (const auto& c : cases) {
        // Each case starts with no deletion rows, so the second case does not see the first's.
        Dataset().Exec("DELETE FROM Deleted_Items");
        ShowScreen(fruit_);
        DeleteChecked({"Apple"});
        LeaveAnswering(1, [&c](CSaveQueryChangesDlg& dialog) {
            Click(c.save ? dialog.SaveButton() : dialog.DiscardButton());
        });
        EXPECT_EQ(Screen().CurrentQueryId(), colours_) << c.why;
        EXPECT_EQ(ItemColumn(), (Texts{"Plum", "Pear", "Apple"}))
            << c.why << ": the other query keeps Apple";
        // Discard leaves no row. Save turns the temporary row into a kept one (0).
        EXPECT_EQ(DeletedRows(fruit_), c.stored) << c.why;
        ChooseQueryAtRow(0);
        // Back on Fruit, Apple returns after Discard and stays out after Save.
        EXPECT_EQ(ItemColumn(), c.fruitAfter) << c.why;
    }
}

TEST_F(ResultDeletion, TheCheckedFooterRowAloneIsDeletedAndComesBackRecomputedAsTheLastRow)
{
    ShowScreen(fruit_);
    const int footer = Engine().RowCount() - 1;
    ASSERT_TRUE(Engine().IsFooterRow(footer));
    // Only the footer row is checked, so the removal deletes no item.
    Engine().SetChecked(footer, true);
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_REMOVE_CHECKED));
    EXPECT_EQ(ItemColumn(), (Texts{"Pear", "Apple", "Plum"}));
    ASSERT_EQ(Engine().RowCount(), 4);
    EXPECT_TRUE(Engine().IsFooterRow(3));
    EXPECT_FALSE(Engine().IsChecked(3));
    // The footer returns as row 3 after the three items, unchecked, with the full sum.
    EXPECT_EQ(Footer(), "Sum:4.3");
    EXPECT_EQ(Dataset().Count("Deleted_Items"), 0);
}

TEST_F(ResultDeletion, SaveAsRefusesATakenNameAndShowsTheCopyWithoutEveryDeletedItem)
{
    // Pear was deleted from Fruit and saved before.
    Dataset().Exec("INSERT INTO Deleted_Items (DELETED_ITEM_ID, QUERY_ID, IS_TEMPORARY) VALUES (" +
                   std::to_string(Dataset().ItemId("Pear")) + ", " + std::to_string(fruit_) +
                   ", 0)");
    ShowScreen(fruit_);
    EXPECT_EQ(ItemColumn(), (Texts{"Apple", "Plum"}));
    DeleteChecked({"Apple"});

    bool stayedOpen = false;
    // A cancelled name keeps this dialog open. A taken name, By colour, is refused with a message
    // and the name dialog stays open until a free name is accepted.
    LeaveAnswering(1, [&](CSaveQueryChangesDlg& dialog) {
        // A cancelled name leaves this dialog open.
        WhenDialogOpens<CDovaneSaveAs>([](CDovaneSaveAs& names) { names.reject(); });
        Click(dialog.SaveAsButton());
        stayedOpen = dialog.isVisible();
        WhenDialogOpens<CDovaneSaveAs>([this](CDovaneSaveAs& names) {
            names.NameEdit()->setText("By colour");
            names.accept();
            EXPECT_TRUE(Messages().WasShown("Query with this name already exists"));
            EXPECT_TRUE(names.isVisible());
            names.NameEdit()->setText("Fruit kept");
            names.accept();
        });
        Click(dialog.SaveAsButton());
    });
    EXPECT_TRUE(stayedOpen);
    const int copy =
        int(Dataset().Number("SELECT QUERY_ID FROM Queries WHERE QUERY_NAME = 'Fruit kept'"));
    ASSERT_GT(copy, 0);
    EXPECT_EQ(Text("SELECT IS_TEMPORARY FROM Queries WHERE QUERY_ID = " + std::to_string(copy)),
              "0");
    EXPECT_EQ(Screen().CurrentQueryId(), copy) << "the copy is shown, not the query clicked";
    EXPECT_EQ(ItemColumn(), (Texts{"Plum"}));
    // The copy holds both deletions, Apple and Pear, as kept rows, while Fruit keeps only its
    // saved Pear.
    EXPECT_EQ(DeletedRows(copy), (Rows{{"Apple", "0"}, {"Pear", "0"}}));
    EXPECT_EQ(DeletedRows(fruit_), (Rows{{"Pear", "0"}}));
    EXPECT_FALSE(Engine().HasPendingDeletions());

    ChooseQueryAtRow(0);
    EXPECT_EQ(Screen().CurrentQueryId(), fruit_);
    EXPECT_EQ(ItemColumn(), (Texts{"Apple", "Plum"})) << "the source keeps only its saved deletion";
}

TEST_F(ResultDeletion, DeletingFromATemporaryQueryNeverAsks)
{
    ShowScreen(scratch_);
    // In a temporary query the deletions are written as temporary rows at once, so nothing is left
    // pending.
    DeleteChecked({"Plum", "Pear"});
    EXPECT_EQ(ItemColumn(), (Texts{"Apple"}));
    EXPECT_FALSE(Engine().HasPendingDeletions());
    // Any dialog that opened would be a failure; it is rejected so that the test goes on.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "a dialog opened: " << dialog->windowTitle().toStdString();
            dialog->reject();
        }
    });
    ChooseQueryAtRow(0);
    EXPECT_EQ(Screen().CurrentQueryId(), fruit_);
    // Both deletions stay as temporary rows after leaving, without a question.
    EXPECT_EQ(DeletedRows(scratch_), (Rows{{"Plum", "1"}, {"Pear", "1"}}));
    EXPECT_TRUE(Messages().Texts().empty());
}

}  // namespace
