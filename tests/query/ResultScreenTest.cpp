// The result screen over a dataset built in the test: the index in the user's order and its
// collision rule, choosing and moving queries with the keyboard, the order written when the
// screen is left (and a refused write shown), a stale result table rebuilt before a query is
// shown, a failed run told, Clear with only temporary queries, and the enabling of the
// "Checked items" commands.
#include "query/QueryStore.h"
#include "query/ui/DovaneQueryView.h"
#include "query/ui/QueryContent.h"
#include "query/ui/QueryIndex.h"
#include "screens/CommandIds.h"
#include "store/DbStatement.h"
#include "tests/query/ResultScreenFixture.h"
#include "tests/support/WidgetTesting.h"

#include <QAccessible>
#include <QDir>
#include <QHeaderView>
#include <QTest>

#include <chrono>
#include <memory>

namespace {

using Texts = std::vector<std::string>;

// The fixture over the fruit dataset with prices. Every test here shows the screen itself with
// ShowScreen, after SetUp.
class ResultScreenTest : public ResultScreenFixture {
protected:
    void SetUp() override
    {
        Open(kFruitWithPrices);
        // This has to come before ShowScreen, because the host's setting only takes effect from
        // the next ShowScreen.
        HostRunsCommands(false);  // the commands the screen asks for are looked at, not run
    }
    CQueryIndex& Index() { return *Screen().Index(); }
    // Reads the index's names through its accessibility interface, so the test sees the rows as
    // the tree exposes them rather than the queries' stored order.
    Texts IndexNames()
    {
        QCoreApplication::processEvents();  // the tree lays its rows out when it gets to it
        Texts names;
        QAccessibleInterface* list = FreshAccessible(&Index());
        for (int row = 0; row < list->tableInterface()->rowCount(); ++row)
            names.push_back(
                list->tableInterface()->cellAt(row, 0)->text(QAccessible::Name).toStdString());
        return names;
    }
    // Position i holds the USER_ORDER of the i-th query by QUERY_ID. AddOrderedQuery adds queries
    // in increasing id order, so {0, 1} means the first query added sits at row 0.
    std::vector<int> StoredOrder()
    {
        std::vector<int> order;
        for (const auto& row : Dataset().Rows("SELECT USER_ORDER FROM Queries ORDER BY QUERY_ID"))
            order.push_back(std::stoi(row[0]));
        return order;
    }
    // Presses a key, with modifiers, on any widget. Declaring a Press here hides the fixture's
    // Press(row, column, key) overload in these tests.
    void Press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        widget.setFocus();
        QTest::keyClick(&widget, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
};

// Exercises the placement function on its own, with no screen. Trace of "two claim row 0", orders
// {0, 0, 1}: query 0 takes row 0 and query 2 takes row 1. Query 1 finds row 0 taken and goes to
// the first free row, 2. The rows are therefore {0, 2, 1}, and each query's USER_ORDER becomes its
// row.
TEST(QueryIndexPlacement, QueriesTakeTheirRowsAndACollisionTakesTheFirstFreeRow)
{
    const struct {
        const char* why;
        std::vector<int> userOrders;
        // Element r is the position in `queries` of the query placed at row r.
        std::vector<int> rows;       // query index per row
        std::vector<int> newOrders;  // USER_ORDER afterwards
    } cases[] = {
        {"distinct orders", {2, 0, 1}, {1, 2, 0}, {2, 0, 1}},
        {"two claim row 0", {0, 0, 1}, {0, 2, 1}, {0, 2, 1}},
        {"an order past the end", {7, 0, 1}, {1, 2, 0}, {2, 0, 1}},
    };
    for (const auto& c : cases) {
        std::vector<tagQUERY> queries(c.userOrders.size());
        for (size_t i = 0; i < queries.size(); ++i)
            queries[i].USER_ORDER = c.userOrders[i];
        // The function both returns the placement and rewrites each USER_ORDER in place; the loop
        // below reads the rewritten orders back.
        EXPECT_EQ(PlaceQueriesByUserOrder(queries), c.rows) << c.why;
        std::vector<int> orders;
        for (const tagQUERY& query : queries)
            orders.push_back(query.USER_ORDER);
        EXPECT_EQ(orders, c.newOrders) << c.why;
    }
}

// Both queries claim order 0. The first one added keeps row 0 and "By price" moves to the first
// free row. The new orders reach the dataset only when the screen is left.
TEST_F(ResultScreenTest, QueriesWithTheSameOrderBothAppearAndGetDistinctOrdersWhenLeft)
{
    const int first = AddOrderedQuery("By weight", {"Weight", "Colour"}, 0);
    AddOrderedQuery("By price", {"Price"}, 0);
    ShowScreen(first);
    EXPECT_EQ(IndexNames(), (Texts{"By weight", "By price"}));
    EXPECT_EQ(Index().CurrentRow(), 0);
    EXPECT_EQ(ItemColumn(), (Texts{"Pear", "Apple", "Plum"}));
    EXPECT_EQ(Host().title.toStdString(), " - [View]");
    // Deactivating the view stands for leaving the screen, and that is when the index's order is
    // written.
    Screen().OnActivateView(false);
    EXPECT_EQ(StoredOrder(), (std::vector<int>{0, 1}));
}

// Key_Down chooses "By price", whose id is first + 1 because it was added next. Alt+Up then moves
// that current query up one row, and it stays current. Leaving the screen stores the swapped
// orders {1, 0}.
TEST_F(ResultScreenTest, TheKeyboardChoosesAQueryAndMovesItToTheTopForGood)
{
    const int first = AddOrderedQuery("By weight", {"Weight"}, 0);
    AddOrderedQuery("By price", {"Price"}, 1);
    ShowScreen(first);
    Press(Index(), Qt::Key_Down);
    EXPECT_EQ(Screen().CurrentQueryId(), first + 1);
    EXPECT_EQ(ItemColumn(), (Texts{"Plum", "Pear", "Apple"}));
    Press(Index(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(IndexNames(), (Texts{"By price", "By weight"}));
    EXPECT_EQ(Index().CurrentRow(), 0);
    Screen().OnActivateView(false);
    EXPECT_EQ(StoredOrder(), (std::vector<int>{1, 0}));
}

// The rename goes through the program's own connection after the first query's result table was
// built. Choosing the second query must therefore rebuild the table: Plum's row, first in price
// order, shows the new name.
TEST_F(ResultScreenTest, AnItemChangedSinceTheBuildShowsWhenAnotherQueryIsChosen)
{
    const int first = AddOrderedQuery("By weight", {"Weight"}, 0);
    AddOrderedQuery("By price", {"Price"}, 1);
    ShowScreen(first);
    CDbStatement rename(TheDatabase().Connection(),
                        "UPDATE ItemSet SET ITEM_IDENTIFIER = 'Quince' WHERE ITEM_ID = " +
                            std::to_string(Dataset().ItemId("Plum")));
    ASSERT_TRUE(rename.Run());
    Press(Index(), Qt::Key_Down);
    EXPECT_EQ(ItemColumn(), (Texts{"Quince", "Pear", "Apple"}));
}

// A trigger refuses every UPDATE on Queries, so writing the moved order fails when the screen is
// left. The one message carries SQLite's error text, and the stored orders stay as they were
// before the move.
TEST_F(ResultScreenTest, AnOrderTheDatasetRefusesIsShownWhenTheScreenIsLeft)
{
    const int first = AddOrderedQuery("By weight", {"Weight"}, 0);
    AddOrderedQuery("By price", {"Price"}, 1);
    ShowScreen(first);
    Press(Index(), Qt::Key_Down);
    Press(Index(), Qt::Key_Up, Qt::AltModifier);
    ASSERT_EQ(IndexNames(), (Texts{"By price", "By weight"}));
    Dataset().Exec("CREATE TRIGGER refuse_order BEFORE UPDATE ON Queries BEGIN SELECT "
                   "RAISE(ABORT, 'disk quota exceeded'); END");
    // Cleared so that the count below holds only what leaving the screen reports.
    Messages().Clear();
    Screen().OnActivateView(false);
    ASSERT_EQ(Messages().Texts().size(), 1u);
    EXPECT_NE(Messages().Texts()[0].find("disk quota exceeded"), std::string::npos)
        << Messages().Texts()[0];
    EXPECT_EQ(StoredOrder(), (std::vector<int>{0, 1})) << "written whole or not at all";
}

// A parameter name with brackets cannot name a result column, so the run inside ShowScreen fails.
// The messages are cleared before ShowScreen because the run happens within it.
TEST_F(ResultScreenTest, ARunThatFailsSaysWhyOverAnEmptyList)
{
    const int first = AddOrderedQuery("By weight", {"Weight", "Price"}, 0);
    // Written around the parameters store, which refuses such a name.
    Dataset().Exec("UPDATE Property SET PROPERTY_NAME = 'Size [cm]' WHERE PROPERTY_NAME = "
                   "'Price'");
    Messages().Clear();
    ShowScreen(first);
    ASSERT_EQ(Messages().Texts().size(), 1u);
    EXPECT_NE(Messages().Texts()[0].find("Size [cm]"), std::string::npos) << Messages().Texts()[0];
    EXPECT_EQ(List().model()->rowCount(), 0);
    EXPECT_TRUE(List().horizontalHeader()->isVisible());
    EXPECT_FALSE(List().horizontalHeader()->isEnabled());
    EXPECT_EQ(IndexNames(), (Texts{"By weight"})) << "the index is filled all the same";
}

// With only one temporary query, Clear deletes it and no query remains. The screen then asks the
// host for the new-query command, which this host only records, and it is left with no current
// query (-1).
TEST_F(ResultScreenTest, ClearingWhenEveryQueryIsTemporaryOpensTheEditorOnANewQuery)
{
    const int only = AddOrderedQuery("Scratch", {"Weight"}, 0, true);
    ShowScreen(only);
    EXPECT_TRUE(ScreenCommandState(Screen(), ID_CLEAR_TEMPORARY).enabled);
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_CLEAR_TEMPORARY));
    EXPECT_EQ(Host().commands, (std::vector<int>{ID_VIEW_NEW_QUERY}));
    EXPECT_EQ(Dataset().Count("Queries"), 0);
    EXPECT_EQ(Screen().CurrentQueryId(), -1);
}

// The query has a footer on Weight, and the test expects the footer row to be the last row. A
// checked footer alone leaves the five output commands disabled while Remove checked is enabled.
// Checking item row 0 as well enables all five.
TEST_F(ResultScreenTest, CheckedItemsCommandsStayGreyWhileOnlyTheFooterRowIsChecked)
{
    const int id = AddQuery("Footed", {"Weight"}, {{"Weight", 4}});
    ShowScreen(id);
    CDovaneView& view = Screen().Engine();
    ASSERT_TRUE(view.IsFooterRow(view.RowCount() - 1));
    const int checkedCommands[] = {ID_PREVIEW_CHECKED, ID_PRINT_CHECKED, ID_SAVE_REPORT_CHECKED,
                                   ID_SAVE_PDF_CHECKED, ID_EMAIL_CHECKED};
    view.SetChecked(view.RowCount() - 1, true);
    for (int command : checkedCommands)
        EXPECT_FALSE(ScreenCommandState(Screen(), command).enabled) << command;
    EXPECT_TRUE(ScreenCommandState(Screen(), ID_REMOVE_CHECKED).enabled);
    view.SetChecked(0, true);
    for (int command : checkedCommands)
        EXPECT_TRUE(ScreenCommandState(Screen(), command).enabled) << command;
}

// Shown with no queries in the dataset. The header is hidden and the empty list shows the
// no-queries text. The screenshot goes to the folder named by the environment variable; if it is
// unset, QDir("") resolves to the current directory.
TEST_F(ResultScreenTest, WithNoQueryTheListSaysSoAndTheIndexIsEmpty)
{
    ShowScreen(-1);
    EXPECT_TRUE(IndexNames().empty());
    EXPECT_FALSE(Screen().Content()->horizontalHeader()->isVisible());
    EXPECT_EQ(Screen().Content()->EmptyText().toStdString(), kNoQueriesText);
    Screen().grab().save(
        QDir(qEnvironmentVariable("TAVRIN_BINARY_DIR")).filePath("result-screen-no-query.png"));
}

// The screen hands the host a help topic string and does not open anything itself.
TEST_F(ResultScreenTest, HelpOpensTheScreensTopic)
{
    ShowScreen(-1);
    ASSERT_TRUE(RunScreenCommand(Screen(), ID_HELP));
    EXPECT_EQ(Host().helpTopics, (std::vector<std::string>{"::/view_screen.htm"}));
}

// Two thousand items: a run long enough to ask its check while it works.
DatasetDescription ManyFruit()
{
    // Kind alternates between B and A by parity. Mass cycles through i % 53 + .5, so Fruit 53
    // repeats Fruit 0's mass of 0.5.
    DatasetDescription description{
        .parameters = {{"Kind", TYPE_ALPHANUMERIC, 0, {"A", "B"}}, {"Mass", TYPE_NUMERIC, 1}}};
    for (int i = 0; i < 2000; ++i) {
        description.items.push_back(
            {.identifier = "Fruit " + std::to_string(i),
             .values = {{"Kind", i % 2 ? "A" : "B"}, {"Mass", std::to_string(i % 53) + ".5"}}});
    }
    return description;
}

// Two queries over the two thousand items, with the first one shown. The indicator texts from
// ShowScreen's own run are cleared so that each test sees only its own runs.
class ResultScreenLongRunTest : public ResultScreenFixture {
protected:
    void SetUp() override
    {
        Open(ManyFruit());
        HostRunsCommands(false);
        first_ = AddOrderedQuery("By kind", {"Kind"}, 0);
        second_ = AddOrderedQuery("By mass", {"Mass", "Kind"}, 1);
        ShowScreen(first_);
        Host().busy.clear();
    }
    int first_ = 0;
    int second_ = 0;
};

// With a zero delay every run outlasts it, so the indicator is shown and then hidden with an empty
// text. With an hour's delay it never shows. Either way the run finishes with all 2000 rows and
// the list enabled.
TEST_F(ResultScreenLongRunTest, TheBusyIndicatorShowsOnlyForARunLongerThanTheDelay)
{
    const struct {
        const char* why;
        std::chrono::milliseconds delay;
        std::vector<QString> busy;
    } cases[] = {
        {"every run is long: shown, then hidden",
         std::chrono::milliseconds(0),
         {QStringLiteral("Running query..."), QString()}},
        {"no run lasts an hour: never shown", std::chrono::hours(1), {}},
    };
    for (const auto& c : cases) {
        Host().busy.clear();
        // The delay has to be set before the run starts, since the run decides whether to show the
        // indicator.
        Screen().SetBusyDelay(c.delay);
        Screen().RunCurrentQuery();
        EXPECT_EQ(Host().busy, c.busy) << c.why;
        EXPECT_EQ(Engine().RowCount(), 2000) << c.why;
        EXPECT_TRUE(List().isEnabled()) << c.why << ": the list takes input again";
    }
}

// The callback fires when the indicator is shown, which is in the middle of the run, and captures
// the list's empty text at that moment.
TEST_F(ResultScreenLongRunTest, AnEmptyListUnderARunSaysTheQueryIsRunning)
{
    // Not "There are no queries defined" (no columns yet) nor "no items meeting" while the rows
    // are still being made.
    Screen().SetBusyDelay(std::chrono::milliseconds(0));
    QString underTheRun;
    Host().onBusy = [&](const QString& text) {
        if (!text.isEmpty())
            underTheRun = Screen().Content()->EmptyText();
    };
    Screen().RunCurrentQuery();
    EXPECT_EQ(underTheRun, QStringLiteral("Running query..."));
    EXPECT_EQ(Screen().Content()->EmptyText().toStdString(), kNoMatchingItemsText)
        << "after the run the list says again why it would be empty";
}

// When the first query's run shows the indicator, the callback chooses index row 1. The test
// expects RunCurrentQuery to return with the first query still current and no rows. processEvents
// then lets the deferred choice run the second query, which shows and hides the indicator a second
// time, giving four texts.
TEST_F(ResultScreenLongRunTest, ChoosingAnotherQueryDuringARunGivesItUpAndShowsTheOther)
{
    Screen().SetBusyDelay(std::chrono::milliseconds(0));
    bool runningWhenChosen = false;
    bool listDisabled = false;
    Host().onBusy = [&](const QString& text) {
        // The id check stops the callback from choosing again when the second query's run shows
        // the indicator.
        if (text.isEmpty() || Screen().CurrentQueryId() != first_)
            return;
        runningWhenChosen = Screen().IsRunning();
        listDisabled = !List().isEnabled();
        Screen().ChooseQuery(1, false);
    };
    Screen().RunCurrentQuery();
    EXPECT_EQ(Screen().CurrentQueryId(), first_) << "the choice waits for the run to stop";
    EXPECT_EQ(Engine().RowCount(), 0) << "the run given up shows nothing";
    QCoreApplication::processEvents();

    EXPECT_TRUE(runningWhenChosen);
    EXPECT_TRUE(listDisabled) << "nothing is edited in the list under a run";
    EXPECT_EQ(Screen().CurrentQueryId(), second_);
    EXPECT_EQ(Engine().RowCount(), 2000);
    EXPECT_GE(ColumnOf("Mass"), 0) << "the columns of the query chosen";
    const QString running = QStringLiteral("Running query...");
    EXPECT_EQ(Host().busy, (std::vector<QString>{running, QString(), running, QString()}));
    EXPECT_FALSE(Screen().IsRunning());
}

}  // namespace
