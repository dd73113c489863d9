// One query run for the result screen and the headless commands (QueryRun.h): both show the
// same rows and footers; a run fills over the result table only while nothing was written
// since it was built; a headless run writes nothing to the dataset; a query that matches nothing
// keeps its saved permutations; a run that fails says why and leaves an empty list.
#include "query/QueryRun.h"
#include "query/QueryStore.h"
#include "query/StoredQueryRun.h"
#include "store/DbStatement.h"
#include "tests/query/ResultTestFixture.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

const DatasetDescription kCellar{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "White", "Rose"}},
                   {"Vintage", TYPE_NUMERIC, 0},
                   {"Price", TYPE_NUMERIC, 2},
                   {"Bottled", TYPE_DATETIME}},
    .items = {{.identifier = "Rioja",
               .values = {{"Colour", "Red"},
                          {"Vintage", "2015"},
                          {"Price", "12.5"},
                          {"Bottled", "2017-03-01"}},
               .links = {"Douro"}},
              {.identifier = "Chablis",
               .values = {{"Colour", "White"}, {"Vintage", "2019"}, {"Price", "21"}}},
              {.identifier = "Douro", .values = {{"Colour", "Red"}, {"Price", "8.25"}}},
              {.identifier = "Tavel", .values = {{"Colour", "Rose"}, {"Vintage", "2021"}}}},
};
// The template's Formula rows of the sum and the average.
constexpr int kSum = 4;
constexpr int kAverage = 5;

// Ten pixels a character, the check box column 16: the list's font on screen.
class FixedMeasure : public IColumnMeasure {
public:
    int TextWidth(const std::string& text) const override { return 10 * int(text.size()) + 4; }
    int CheckBoxColumnWidth() const override { return 16; }
};

// The titles, then every row's cell texts (footer row included), columns in display order.
std::vector<Texts> Shown(const CDovaneView& view)
{
    std::vector<Texts> shown(1);
    for (int column : view.ColumnOrder())
        shown[0].push_back(view.Column(column).title);
    for (int row = 0; row < view.RowCount(); ++row) {
        Texts cells;
        for (int column : view.ColumnOrder())
            cells.push_back(view.CellText(row, column));
        shown.push_back(std::move(cells));
    }
    return shown;
}

class QueryRunTest : public ResultTest {
protected:
    void SetUp() override { Open(kCellar); }

    // A condition of the query on a parameter, with the operation and its first argument.
    void AddCondition(int queryId, const std::string& parameter, int operation,
                      const std::string& argumentColumn, const std::string& argument)
    {
        Dataset().Exec("INSERT INTO Conditions (QUERY_ID, PROPERTY_ID, OPERATION_ID, " +
                       argumentColumn + ") VALUES (" + std::to_string(queryId) + ", " +
                       std::to_string(Dataset().ParameterId(parameter)) + ", " +
                       std::to_string(operation) + ", " + argument + ")");
    }
    // Only the chosen texts of a parameter (a multiple-value condition).
    void AddChoice(int queryId, const std::string& parameter, const std::string& text)
    {
        Dataset().Exec("INSERT INTO Conditions (QUERY_ID, PROPERTY_ID, OPERATION_ID, IS_MULTY) "
                       "VALUES (" +
                       std::to_string(queryId) + ", " +
                       std::to_string(Dataset().ParameterId(parameter)) + ", 1, 1)");
        Dataset().Exec("INSERT INTO Multiply (CONDITION_ID, VALUE_ID) VALUES ((SELECT "
                       "MAX(CONDITION_ID) FROM Conditions), " +
                       std::to_string(Dataset().ValueId(parameter, text)) + ")");
    }
    void AddSavedPermutation(int queryId, const std::string& order)
    {
        Dataset().Exec("INSERT INTO Combo (QUERY_ID, COMBO_NAME, COMBO) VALUES (" +
                       std::to_string(queryId) + ", 'Saved', '" + order + "')");
    }
    // The run of the result screen: its list's measure, the colours, writes allowed.
    QueryRunResult ScreenRun(int queryId)
    {
        QueryRun run(queryId);
        run.measure = &measure_;
        CDovaneQuery queries(Database());
        EXPECT_TRUE(queries.LoadQueries());
        run.listColoursFrom = &queries;
        return RunQuery(View(), run);
    }
    // The run over the result table as it stands, unless something was written since `current`.
    QueryRunResult RunOver(int queryId, uint64_t current)
    {
        QueryRun run(queryId);
        run.tableCurrentAt = current;
        return RunQuery(View(), run);
    }
    // What a headless command gets for the stored query: its own dataset store and connection.
    std::vector<Texts> HeadlessShown(const std::string& name)
    {
        CDovaneDatabase headless;
        std::vector<Texts> shown;
        std::string error;
        EXPECT_TRUE(RunStoredQuery(
            headless, Dataset().Path(), name,
            [&](const CDovaneView& view, std::string&) {
                shown = Shown(view);
                return true;
            },
            error))
            << error;
        return shown;
    }
    int ItemRow(const std::string& identifier)
    {
        for (int row = 0; row < View().RowCount(); ++row) {
            if (View().CellText(row, View().ColumnCount() - 1) == identifier)
                return row;
        }
        return -1;
    }

    FixedMeasure measure_;
};

TEST_F(QueryRunTest, TheScreenRunAndTheHeadlessRunShowTheSameRowsAndFooters)
{
    const struct {
        const char* why;
        std::vector<std::string> columns;
        std::vector<std::pair<std::string, int>> footers;
        std::function<void(int query)> restrict;
        int rows;  // footer row included
    } cases[] = {
        {"every column, a sum and an average under the numbers",
         {"Colour", "Vintage", "Price", "Bottled"},
         {{"Price", kSum}, {"Vintage", kAverage}},
         nullptr,
         5},
        {"only the reds, their footer over them alone",
         {"Price", "Colour"},
         {{"Price", kSum}},
         [&](int query) { AddChoice(query, "Colour", "Red"); },
         3},
        {"an item deleted from the query for good",
         {"Vintage", "Price"},
         {{"Price", kSum}},
         [&](int query) {
             Dataset().Exec(
                 "INSERT INTO Deleted_Items (DELETED_ITEM_ID, QUERY_ID, IS_TEMPORARY) VALUES (" +
                 std::to_string(Dataset().ItemId("Chablis")) + ", " + std::to_string(query) +
                 ", 0)");
         },
         4},
        {"nothing meets the query",
         {"Vintage", "Price"},
         {{"Price", kSum}},
         [&](int query) { AddCondition(query, "Price", 9, "ARGUMENT_NUM", "1000"); },
         0},
    };
    for (const auto& c : cases) {
        const int query = AddQuery(c.why, c.columns, c.footers);
        if (c.restrict)
            c.restrict(query);
        const std::vector<Texts> headless = HeadlessShown(c.why);
        const QueryRunResult screen = ScreenRun(query);
        ASSERT_TRUE(screen.outcome) << c.why << ": " << screen.outcome.FirstText();
        EXPECT_EQ(View().RowCount(), c.rows) << c.why;
        EXPECT_EQ(Shown(View()), headless) << c.why;
    }
    // The footers are there to compare: 12.50 + 21.00 + 8.25 over every wine.
    const int query = AddQuery("Prices", {"Price"}, {{"Price", kSum}});
    ASSERT_TRUE(ScreenRun(query).outcome);
    EXPECT_EQ(View().CellText(View().RowCount() - 1, 2), "Sum:41.75");
    EXPECT_EQ(HeadlessShown("Prices").back()[2], "Sum:41.75");
}

TEST_F(QueryRunTest, ARunFillsOverTheResultTableOnlyWhileNothingWasWritten)
{
    const int query = AddQuery("Cellar", {"Colour", "Price"});
    const QueryRunResult first = ScreenRun(query);
    ASSERT_TRUE(first.outcome) << first.outcome.FirstText();
    EXPECT_TRUE(first.tableRebuilt);
    ASSERT_GT(Dataset().Count("Sizes"), 0) << "the first fill saved its widths";

    // The run's own writes (the widths) changed no item: the table is reused. A write by
    // another program is not seen by the count, so the reused table still shows the old name.
    Dataset().Exec("UPDATE ItemSet SET ITEM_IDENTIFIER = 'Tavel rose' WHERE ITEM_IDENTIFIER = "
                   "'Tavel'");
    const QueryRunResult reused = RunOver(query, first.tableCurrentAt);
    ASSERT_TRUE(reused.outcome);
    EXPECT_FALSE(reused.tableRebuilt);
    EXPECT_GE(ItemRow("Tavel"), 0);

    // An item renamed through the program's own connection makes the table stale.
    CDbStatement rename(Database().Connection(),
                        "UPDATE ItemSet SET ITEM_IDENTIFIER = 'Quinta' WHERE ITEM_IDENTIFIER = "
                        "'Douro'");
    ASSERT_TRUE(rename.Run());
    const QueryRunResult stale = RunOver(query, reused.tableCurrentAt);
    ASSERT_TRUE(stale.outcome);
    EXPECT_TRUE(stale.tableRebuilt);
    EXPECT_GE(ItemRow("Quinta"), 0);
    EXPECT_GE(ItemRow("Tavel rose"), 0);
    EXPECT_EQ(ItemRow("Douro"), -1);
}

// A screen run that finds the rows its model holds still current takes them instead of running
// the statement again. Whatever changed since must show as a fresh model shows it, and what a
// fill resets (check marks, unsaved cell texts) is reset all the same.
TEST_F(QueryRunTest, ARunOverTheRowsAlreadyHeldShowsWhatAFreshModelShows)
{
    const auto onProgramConnection = [&](const std::string& sql) {
        CDbStatement statement(Database().Connection(), sql, false);
        ASSERT_TRUE(statement.IsValid() && statement.Run()) << sql;
    };
    const auto deleteFromQuery = [&](int query, const std::string& item) {
        onProgramConnection(
            "INSERT INTO Deleted_Items (DELETED_ITEM_ID, QUERY_ID, IS_TEMPORARY) VALUES (" +
            std::to_string(Dataset().ItemId(item)) + ", " + std::to_string(query) + ", 0)");
    };
    const struct {
        const char* why;
        std::function<void(int query)> before;  // before the first run
        std::function<void(int query)> change;  // between the two runs
    } cases[] = {
        {"nothing changed: the check mark and the unsaved text go as in any fill", nullptr,
         [&](int) {
             View().SetChecked(0, true);
             View().SetCellText(0, 2, "unsaved");
         }},
        {"an item renamed through the program's own connection", nullptr,
         [&](int) {
             onProgramConnection("UPDATE ItemSet SET ITEM_IDENTIFIER = 'Quinta' WHERE "
                                 "ITEM_IDENTIFIER = 'Douro'");
         }},
        {"another program renamed an item", nullptr,
         [&](int) {
             Dataset().Exec("UPDATE ItemSet SET ITEM_IDENTIFIER = 'Tavel rose' WHERE "
                            "ITEM_IDENTIFIER = 'Tavel'");
         }},
        {"an item deleted from the query: no item is written, only the list the query excludes",
         nullptr, [&](int query) { deleteFromQuery(query, "Rioja"); }},
        {"a deletion from the query taken back",
         [&](int query) { deleteFromQuery(query, "Rioja"); },
         [&](int query) {
             onProgramConnection("DELETE FROM Deleted_Items WHERE QUERY_ID = " +
                                 std::to_string(query));
         }},
        {"the footer's formula changed from a sum to an average", nullptr,
         [&](int query) {
             onProgramConnection("UPDATE Footer SET FORMULA_ID = " + std::to_string(kAverage) +
                                 " WHERE QUERY_ID = " + std::to_string(query));
         }},
        {"the footer taken off the query: the footer row goes", nullptr,
         [&](int query) {
             onProgramConnection("DELETE FROM Footer WHERE QUERY_ID = " + std::to_string(query));
         }},
        {"a condition added to the query", nullptr,
         [&](int query) { AddChoice(query, "Colour", "Red"); }},
    };
    int named = 0;
    for (const auto& c : cases) {
        const int query = AddQuery("Held " + std::to_string(++named),
                                   {"Colour", "Vintage", "Price"}, {{"Price", kSum}});
        if (c.before)
            c.before(query);
        ASSERT_TRUE(ScreenRun(query).outcome) << c.why;
        c.change(query);
        const QueryRunResult again = ScreenRun(query);
        ASSERT_TRUE(again.outcome) << c.why << ": " << again.outcome.FirstText();

        CDovaneView fresh(Database());
        QueryRun run(query);
        run.measure = &measure_;
        ASSERT_TRUE(RunQuery(fresh, run).outcome) << c.why;
        EXPECT_EQ(Shown(View()), Shown(fresh)) << c.why;
        EXPECT_EQ(View().CountChecked().count, 0) << c.why;
        ASSERT_EQ(View().ColumnCount(), fresh.ColumnCount()) << c.why;
        for (int column = 0; column < fresh.ColumnCount(); ++column)
            EXPECT_EQ(View().Column(column).width, fresh.Column(column).width) << c.why;
    }
}

// Two copies of a dataset that differ in one price, each opened as the program opens a dataset,
// stand at the same place in their own histories: a model kept over the second opening must
// not take the first one's rows for the second's.
TEST_F(QueryRunTest, RowsHeldFromOneDatasetAreNotTakenForTheNextOneOpened)
{
    const int query = AddQuery("Prices", {"Price"});
    const std::string first = Dataset().Path();
    const std::string second = Dataset().Folder().Path("second.tvd");
    const auto open = [&](const std::string& path) {
        Database().CloseDataset();
        ASSERT_TRUE(Database().OpenDataset(path));
        Database().RunFirstLoads();
    };
    open(first);
    std::filesystem::copy_file(first, second);
    open(second);
    {
        CDbStatement reprice(Database().Connection(),
                             "UPDATE [Values] SET VALUE_NUMBER = 9.75 WHERE VALUE_NUMBER = 8.25",
                             false);
        ASSERT_TRUE(reprice.IsValid() && reprice.Run());
    }

    CDovaneView kept(Database());
    open(first);
    ASSERT_TRUE(RunQuery(kept, QueryRun(query)).outcome);
    const int douro = kept.FindRowOfItem(Dataset().ItemId("Douro"));
    ASSERT_GE(douro, 0);
    EXPECT_EQ(kept.CellText(douro, 2), "8.25");
    open(second);
    ASSERT_TRUE(RunQuery(kept, QueryRun(query)).outcome);
    EXPECT_EQ(kept.CellText(kept.FindRowOfItem(Dataset().ItemId("Douro")), 2), "9.75");
}

TEST_F(QueryRunTest, AHeadlessRunWritesNothingToTheDataset)
{
    const int query = AddQuery("Cellar", {"Colour", "Vintage", "Price"});
    AddSavedPermutation(query, "3,2");  // of two columns: the query has three now
    Dataset().Exec("DROP TABLE Deleted_Items");
    Reopen();
    const std::string before = ReadWholeFile(Dataset().Path());

    QueryRun headlessRun(query);
    headlessRun.writes = false;
    const QueryRunResult headless = RunQuery(View(), headlessRun);
    ASSERT_TRUE(headless.outcome) << headless.outcome.FirstText();
    EXPECT_EQ(View().RowCount(), 4);
    EXPECT_EQ(ReadWholeFile(Dataset().Path()), before);
    EXPECT_EQ(Dataset().Count("Combo"), 1);
    EXPECT_EQ(Dataset().Count("Sizes"), 0);
    EXPECT_EQ(Dataset().Count("sqlite_schema", "name = 'Deleted_Items'"), 0);

    // What the screen's run of the same query writes, so that the above could have failed.
    ASSERT_TRUE(ScreenRun(query).outcome);
    EXPECT_EQ(Dataset().Count("Combo"), 0);
    EXPECT_GT(Dataset().Count("Sizes"), 0);
    EXPECT_EQ(Dataset().Count("sqlite_schema", "name = 'Deleted_Items'"), 1);
}

// The permutations are checked against the columns the query selects: a query that matches
// nothing at the moment shows no columns, but its saved arrangements still fit it.
TEST_F(QueryRunTest, AQueryThatMatchesNothingKeepsItsSavedPermutations)
{
    const struct {
        const char* why;
        const char* saved;
        bool matchesNothing;
        bool kept;
    } cases[] = {
        {"same column count, rows shown", "3,2", false, true},
        {"same column count, nothing matches", "3,2", true, true},
        {"another column count, nothing matches", "4,3,2", true, false},
        {"another column count, rows shown", "4,3,2", false, false},
    };
    for (const auto& c : cases) {
        const int query = AddQuery(c.why, {"Vintage", "Price"});
        AddSavedPermutation(query, c.saved);
        if (c.matchesNothing)
            AddCondition(query, "Price", 9, "ARGUMENT_NUM", "1000");
        const QueryRunResult run = ScreenRun(query);
        ASSERT_TRUE(run.outcome) << c.why << ": " << run.outcome.FirstText();
        EXPECT_EQ(View().IsEmpty(), c.matchesNothing) << c.why;
        EXPECT_EQ(Dataset().Count("Combo", "QUERY_ID = " + std::to_string(query)), c.kept ? 1 : 0)
            << c.why;
    }
}

TEST_F(QueryRunTest, AFailedRunSaysWhyLeavesAnEmptyListAndKeepsThePermutations)
{
    const struct {
        const char* why;
        std::function<void(int query)> spoil;
        std::string named;  // what the message names
    } cases[] = {
        {"a parameter name the engine cannot take as a column",
         [&](int) {
             Dataset().Exec("UPDATE Property SET PROPERTY_NAME = 'Size [cm]' WHERE "
                            "PROPERTY_NAME = 'Vintage'");
         },
         "Size [cm]"},
        {"a date outside the calendar in a condition",
         [&](int query) { AddCondition(query, "Bottled", 12, "ARGUMENT_DATE", "-700000"); },
         "\"Bottled\""},
    };
    for (const auto& c : cases) {
        Open(kCellar);
        const int query = AddQuery("Cellar", {"Colour", "Price", "Bottled"});
        AddSavedPermutation(query, "3,2,4");
        ASSERT_TRUE(ScreenRun(query).outcome) << c.why;
        ASSERT_GT(View().RowCount(), 0) << c.why;
        c.spoil(query);

        const QueryRunResult failed = ScreenRun(query);
        EXPECT_FALSE(failed.outcome) << c.why;
        ASSERT_EQ(failed.outcome.Messages().size(), 1u) << c.why;
        const ShownMessage& told = failed.outcome.Messages()[0];
        EXPECT_NE(told.text.find(c.named), std::string::npos) << c.why << ": " << told.text;
        EXPECT_EQ(told.style, unsigned(MB_OK | MB_ICONERROR)) << c.why;
        EXPECT_EQ(View().RowCount(), 0) << c.why;
        EXPECT_EQ(View().ColumnCount(), 1) << c.why;
        EXPECT_FALSE(View().IsHeaderEnabled()) << c.why;
        EXPECT_EQ(View().QueryId(), query) << c.why << ": the header stays for the query";
        EXPECT_EQ(Dataset().Count("Combo"), 1) << c.why << ": a failed run counts no columns";

        // The headless command stops with the same reason on its one line.
        CDovaneDatabase headless;
        std::string error;
        EXPECT_FALSE(RunStoredQuery(
            headless, Dataset().Path(), "Cellar",
            [](const CDovaneView&, std::string&) { return true; }, error))
            << c.why;
        EXPECT_EQ(error.rfind("query \"Cellar\" failed: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << c.why << ": " << error;
    }
}

// Two thousand items with four parameters: enough work that a run asks its check many times.
DatasetDescription ManyItems()
{
    DatasetDescription description{.parameters = {{"Kind", TYPE_ALPHANUMERIC, 0, {"A", "B", "C"}},
                                                  {"Mass", TYPE_NUMERIC, 1},
                                                  {"Found", TYPE_DATETIME},
                                                  {"Price", TYPE_NUMERIC, 2}}};
    const char* kinds[] = {"A", "B", "C"};
    for (int i = 0; i < 2000; ++i) {
        description.items.push_back({.identifier = "Item " + std::to_string(i),
                                     .values = {{"Kind", kinds[i % 3]},
                                                {"Mass", std::to_string(i % 37) + ".5"},
                                                {"Found", "2019-0" + std::to_string(1 + i % 9) +
                                                              "-1" + std::to_string(i % 10)},
                                                {"Price", std::to_string(i % 101)}}});
    }
    return description;
}

class QueryRunCancelTest : public ResultTest {
protected:
    void SetUp() override
    {
        Open(ManyItems());
        query_ = AddQuery("By kind", {"Kind", "Mass", "Found", "Price"}, {{"Price", kSum}});
    }
    // A write by another connection (a query's place in the list, which no result shows): the
    // next run makes the result table anew.
    void WriteElsewhere() { Dataset().Exec("UPDATE Queries SET USER_ORDER = USER_ORDER + 1"); }
    // A run whose check answers "keep going" `allowed` times, then gives up; `asked` counts.
    QueryRunResult RunGivenUpAfter(int allowed, int& asked)
    {
        QueryRun run(query_);
        run.keepGoing = [allowed, &asked] { return asked++ < allowed; };
        return RunQuery(View(), run);
    }

    int query_ = 0;
};

TEST_F(QueryRunCancelTest, ARunGivenUpShowsNothingAndTheNextRunShowsTheWholeResult)
{
    ASSERT_TRUE(RunQuery(View(), QueryRun(query_)).outcome);
    const std::vector<Texts> whole = Shown(View());
    ASSERT_EQ(whole.size(), 1u + 2000u + 1u) << "titles, every item, the footer";
    WriteElsewhere();
    int checks = 0;
    ASSERT_TRUE(RunGivenUpAfter(1 << 30, checks).outcome);
    ASSERT_GT(checks, 20) << "the run asks its check while it builds and fills";
    ASSERT_EQ(Shown(View()), whole);

    const struct {
        const char* why;
        int allowed;
        bool tableMadeAnew;  // whether the run after it must make the table again
    } cases[] = {
        {"given up at once: the table build stops on its first check", 0, true},
        {"given up midway through the work", checks / 2, false},
        {"given up near the end, while the rows are read", checks - 2, false},
    };
    for (const auto& c : cases) {
        WriteElsewhere();
        int asked = 0;
        const QueryRunResult cancelled = RunGivenUpAfter(c.allowed, asked);
        EXPECT_TRUE(cancelled.cancelled) << c.why;
        EXPECT_FALSE(cancelled.outcome) << c.why;
        EXPECT_TRUE(cancelled.outcome.Messages().empty()) << c.why << ": nothing to tell";
        EXPECT_EQ(View().RowCount(), 0) << c.why << ": no half result shown";

        QueryRun next(query_);
        next.tableCurrentAt = cancelled.tableCurrentAt;
        const QueryRunResult after = RunQuery(View(), next);
        ASSERT_TRUE(after.outcome) << c.why << ": " << after.outcome.FirstText();
        EXPECT_FALSE(after.cancelled) << c.why;
        if (c.tableMadeAnew) {
            EXPECT_TRUE(after.tableRebuilt) << c.why;
        }
        EXPECT_EQ(Shown(View()), whole) << c.why;
    }
}

}  // namespace
