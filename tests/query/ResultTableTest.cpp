// The result table build: fulltable's columns, types, rows and NULLs, and tempvalues' rows. Both
// tables are private to the program's connection, so the tests read them through it, and a
// build leaves the dataset file as it was.
#include "query/ResultTable.h"
#include "store/AutomationDate.h"
#include "store/DbStatement.h"
#include "store/ItemStore.h"
#include "tests/query/ResultTestFixture.h"
#include "tests/support/TempFolder.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <functional>
#include <random>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Apple has all three values and a link to Plum, Plum has only a colour, and Pear has only a
// price. The tests rely on these items getting ITEM_IDs 1, 2 and 3 in this order.
const DatasetDescription kShop{
    .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue"}},
                   {"Price", TYPE_NUMERIC, 2},
                   {"Made", TYPE_DATETIME}},
    .items = {{.identifier = "Apple",
               .values = {{"Colour", "Red"}, {"Price", "1.1"}, {"Made", "2007-01-31"}},
               .links = {"Plum"}},
              {.identifier = "Plum", .values = {{"Colour", "Blue"}}},
              {.identifier = "Pear", .values = {{"Price", "2.5"}}}},
};

class ResultTableTest : public ResultTest {
protected:
    // The Outcome converts to bool for the assertions and carries the message text read through
    // FirstText.
    Outcome Build() { return View().BuildResultTable(); }
    // (name, declared type) of every fulltable column, in order.
    Rows Columns() { return Own("SELECT name, type FROM pragma_table_info('fulltable', 'temp')"); }
    // Rows as the program's connection reads them (NULL as "NULL").
    Rows Own(const std::string& sql)
    {
        // Reads through the program's connection, because fulltable and tempvalues are temp tables
        // that only that connection sees.
        CDbStatement statement(TheDatabase().Connection(), sql, false);
        EXPECT_TRUE(statement.IsValid()) << sql;
        Rows rows;
        // Stops at the first step that is not a row, so an invalid statement yields no rows after
        // the failed expectation.
        while (statement.IsValid() && statement.Next() == CDbStatement::Step::Row) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement.Handle()); ++i) {
                const auto* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(statement.Handle(), i));
                // sqlite3_column_text returns null for a NULL cell, and that cell is recorded as
                // the text "NULL".
                row.emplace_back(text ? text : "NULL");
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // Gives -1.0 when the statement is invalid or returns no row.
    double OwnNumber(const std::string& sql)
    {
        CDbStatement statement(TheDatabase().Connection(), sql, false);
        return statement.IsValid() && statement.Next() == CDbStatement::Step::Row
                   ? sqlite3_column_double(statement.Handle(), 0)
                   : -1.0;
    }
    // The argument is pasted after FROM, so callers can add a WHERE clause, as the failed-build
    // test does with sqlite_temp_master.
    int64_t OwnCount(const std::string& table)
    {
        return std::stoll(Own("SELECT count(*) FROM " + table)[0][0]);
    }
};

// Setting SORT_ORDER to 10 - PROPERTY_ID reverses the display order of the three parameters. The
// columns must still come in PROPERTY_ID order, after the four fixed columns, with each declared
// type following its parameter type.
TEST_F(ResultTableTest, ColumnsFollowPropertyIdWithTheParameterTypes)
{
    Open(kShop);
    // The display order (SORT_ORDER) is reversed: the columns still follow PROPERTY_ID.
    Dataset().Exec("UPDATE Property SET SORT_ORDER = 10 - PROPERTY_ID");
    ASSERT_TRUE(Build());
    EXPECT_EQ(Columns(), (Rows{{"FULL_ID", "INTEGER"},
                               {"ITEM_ID", "LONG"},
                               {"IDENT", "TEXT(255)"},
                               {"IS_LINKS", "BIT"},
                               {"Colour", "TEXT(255)"},
                               {"Price", "SINGLE"},
                               {"Made", "DATETIME"}}));
}

// `made` is the only date value in kShop, Apple's. Comparing Made with it gives 1 for Apple and
// NULL for the others, since NULL = x is NULL. typeof(Price) shows real where a price exists and
// null where it does not.
TEST_F(ResultTableTest, OneRowPerItemWithNullWhereAnItemHasNoValue)
{
    Open(kShop);
    ASSERT_TRUE(Build());
    const double made =
        Dataset().Number("SELECT VALUE_DATE FROM [Values] WHERE VALUE_DATE IS NOT NULL");
    EXPECT_EQ(Own("SELECT ITEM_ID, IDENT, IS_LINKS, Colour, typeof(Price), "
                  "iif(Price IS NULL, 'NULL', printf('%.6f', Price)), Made = " +
                  std::to_string(made) + " FROM fulltable ORDER BY FULL_ID"),
              (Rows{{"1", "Apple", "1", "Red", "real", "1.100000", "1"},
                    {"2", "Plum", "0", "Blue", "null", "NULL", "NULL"},
                    {"3", "Pear", "0", "NULL", "real", "2.500000", "NULL"}}));
    // The number is the single-precision value of 1.1, as the SINGLE column keeps it.
    EXPECT_EQ(OwnNumber("SELECT Price FROM fulltable WHERE ITEM_ID = 1"), double(1.1f));
    // The kept item count matches the three rows.
    EXPECT_EQ(View().ItemTotal(), 3);
}

// tempvalues holds one row per ItemValues row. Pear, item 3, has only its price.
TEST_F(ResultTableTest, TempvaluesHoldsOneRowPerItemValue)
{
    Open(kShop);
    ASSERT_TRUE(Build());
    EXPECT_EQ(OwnCount("tempvalues"), Dataset().Count("ItemValues"));
    EXPECT_EQ(Own("SELECT ITEM_IDENTIFIER, PROPERTY_NAME, TYPE FROM tempvalues "
                  "WHERE ITEM_ID = 3"),
              (Rows{{"Pear", "Price", "Numeric"}}));
    // A second build stages afresh instead of adding to the last one.
    ASSERT_TRUE(Build());
    EXPECT_EQ(OwnCount("tempvalues"), Dataset().Count("ItemValues"));
}

// Open is called for each case, so each case gets its own dataset.
TEST_F(ResultTableTest, EdgeDatasets)
{
    const struct {
        const char* why;
        DatasetDescription description;
        Rows columns;
        int64_t rows;
    } cases[] = {
        {"no items: every parameter column, no row",
         {.parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red"}}, {"Price", TYPE_NUMERIC, 2}}},
         {{"FULL_ID", "INTEGER"},
          {"ITEM_ID", "LONG"},
          {"IDENT", "TEXT(255)"},
          {"IS_LINKS", "BIT"},
          {"Colour", "TEXT(255)"},
          {"Price", "SINGLE"}},
         0},
        {"no parameters: the four fixed columns",
         {.items = {{.identifier = "Apple"}, {.identifier = "Plum"}}},
         {{"FULL_ID", "INTEGER"}, {"ITEM_ID", "LONG"}, {"IDENT", "TEXT(255)"}, {"IS_LINKS", "BIT"}},
         2},
    };
    for (const auto& c : cases) {
        Open(c.description);
        ASSERT_TRUE(Build()) << c.why;
        EXPECT_EQ(Columns(), c.columns) << c.why;
        EXPECT_EQ(OwnCount("fulltable"), c.rows) << c.why;
    }
}

// The writes go through the test's own connection after a build. The rebuild must show Fig as the
// fourth row and must clear Apple's IS_LINKS, because every link was deleted.
TEST_F(ResultTableTest, ARebuildShowsTheItemsAsTheyAreNow)
{
    Open(kShop);
    ASSERT_TRUE(Build());
    Dataset().Exec("INSERT INTO ItemSet (ITEM_IDENTIFIER) VALUES ('Fig')");
    Dataset().Exec("DELETE FROM Hyperlink");
    ASSERT_TRUE(Build());
    EXPECT_EQ(Own("SELECT IDENT, IS_LINKS FROM fulltable ORDER BY FULL_ID"),
              (Rows{{"Apple", "0"}, {"Plum", "0"}, {"Pear", "0"}, {"Fig", "0"}}));
}

// "Size [cm]" holds brackets. "ident" matches the fixed IDENT column, since SQLite compares column
// names without regard to case.
TEST_F(ResultTableTest, AParameterNameThatCannotNameAColumnFailsTheBuildWithAMessage)
{
    for (const char* name : {"Size [cm]", "ident"}) {
        Open(kShop);
        // This first build leaves a fulltable behind, which the failing build below must not leave
        // in place.
        ASSERT_TRUE(Build());
        // Written around the parameters store, which refuses such names.
        Dataset().Exec(std::string("UPDATE Property SET PROPERTY_NAME = '") + name +
                       "' WHERE PROPERTY_NAME = 'Price'");
        const Outcome built = Build();
        EXPECT_FALSE(built) << name;
        EXPECT_NE(built.FirstText().find(name), std::string::npos) << built.FirstText();
        // No stale result table stays behind to answer the next query.
        EXPECT_EQ(OwnCount("sqlite_temp_master WHERE name = 'fulltable'"), 0) << name;
    }
}

// The file is made read-only and its bytes are kept before the dataset is reopened. The build
// still succeeds, since its tables are temp, it reports nothing, and the file's bytes stay the
// same. The mode is set back at the end.
TEST_F(ResultTableTest, AReadOnlyDatasetIsBuiltWithoutATouchOfItsFile)
{
    Open(kShop);
    TheDatabase().CloseDataset();
    ASSERT_EQ(chmod(Dataset().Path().c_str(), 0444), 0);
    const std::string before = ReadWholeFile(Dataset().Path());
    Reopen();
    ASSERT_TRUE(TheDatabase().writeRefused());
    EXPECT_TRUE(Build());
    EXPECT_EQ(OwnCount("fulltable"), 3);
    EXPECT_TRUE(Messages().Texts().empty());
    TheDatabase().CloseDataset();
    EXPECT_EQ(ReadWholeFile(Dataset().Path()), before);
    chmod(Dataset().Path().c_str(), 0644);
}

// Ten builds must leave the file's size unchanged and no fulltable in the main schema
// (sqlite_master); the table lives only in temp.
TEST_F(ResultTableTest, RebuildingLeavesTheDatasetFileAsItWas)
{
    Open(kShop);
    TheDatabase().CloseDataset();
    const std::string before = ReadWholeFile(Dataset().Path());
    Reopen();
    for (int run = 0; run < 10; ++run)
        ASSERT_TRUE(Build());
    TheDatabase().CloseDataset();
    EXPECT_EQ(ReadWholeFile(Dataset().Path()).size(), before.size());
    EXPECT_EQ(Dataset().Count("sqlite_master", "name = 'fulltable'"), 0);
}

// Forty items of five parameters with every other combination of missing values and a few
// links.
DatasetDescription FortyItems()
{
    // Colour is set on even items, Price unless i % 3 == 0, Made unless i % 5 == 0, Size unless i
    // % 7 == 0, and Weight unless i % 4 == 1. Every sixth item after the first links to the one
    // before. For example, Item 6 gets Red, Made 2001-01-7, S, Weight 18.5 and a link to Item 5,
    // but no price.
    DatasetDescription description{
        .parameters = {{"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue", "Green"}},
                       {"Price", TYPE_NUMERIC, 2},
                       {"Made", TYPE_DATETIME},
                       {"Size", TYPE_ALPHANUMERIC, 0, {"S", "M", "L"}},
                       {"Weight", TYPE_NUMERIC, 1}}};
    const char* colours[] = {"Red", "Blue", "Green"};
    const char* sizes[] = {"S", "M", "L"};
    for (int i = 0; i < 40; ++i) {
        FixtureItem item{.identifier = "Item " + std::to_string(i)};
        if (i % 2 == 0)
            item.values.push_back({"Colour", colours[i % 3]});
        if (i % 3 != 0)
            item.values.push_back({"Price", std::to_string(i) + ".25"});
        if (i % 5 != 0)
            item.values.push_back({"Made", "2001-01-" + std::to_string(1 + i % 28)});
        if (i % 7 != 0)
            item.values.push_back({"Size", sizes[i % 3]});
        if (i % 4 != 1)
            item.values.push_back({"Weight", std::to_string(i * 3) + ".5"});
        if (i % 6 == 0 && i > 0)
            item.links.push_back("Item " + std::to_string(i - 1));
        description.items.push_back(item);
    }
    return description;
}

// fulltable's rows (quoted cells) and the same flattening read straight from the item tables of
// FortyItems: per item and parameter the value of its last item-value row of that parameter.
std::pair<Rows, Rows> TableAndPivot(const TestDataset& dataset,
                                    const std::function<Rows(const std::string&)>& own)
{
    // quote() is used on both sides, so NULLs read as NULL and numbers as literals, and the two
    // row sets compare as text. The EXISTS column gives 0 or 1, like IS_LINKS. For each parameter
    // the subquery takes the value of the item's highest ITEMVALUE_ID, ignoring VALUE_ID order.
    // Rows of ITEM_ID 0 are skipped.
    std::string pivot =
        "SELECT i.ITEM_ID, i.ITEM_IDENTIFIER, EXISTS (SELECT 1 FROM Hyperlink h WHERE "
        "h.ITEM_ID = i.ITEM_ID)";
    std::string cells = "SELECT ITEM_ID, IDENT, IS_LINKS";
    for (const auto& [name, column] :
         std::vector<std::pair<std::string, std::string>>{{"Colour", "VALUE_ANUM"},
                                                          {"Price", "VALUE_NUMBER"},
                                                          {"Made", "VALUE_DATE"},
                                                          {"Size", "VALUE_ANUM"},
                                                          {"Weight", "VALUE_NUMBER"}}) {
        pivot += ", (SELECT quote(v." + column +
                 ") FROM ItemValues iv JOIN [Values] v ON v.VALUE_ID = "
                 "iv.VALUE_ID WHERE iv.ITEM_ID = i.ITEM_ID AND v.PROPERTY_ID = " +
                 std::to_string(dataset.ParameterId(name)) +
                 " ORDER BY iv.ITEMVALUE_ID DESC LIMIT 1)";
        // The name is bracketed as a column name, as fulltable names its parameter columns.
        cells += ", quote([" + name + "])";
    }
    // The table is read through the program's connection and the pivot through the dataset's own,
    // both in item order.
    return {own(cells + " FROM fulltable ORDER BY FULL_ID"),
            dataset.Rows(pivot + " FROM ItemSet i WHERE i.ITEM_ID <> 0 ORDER BY i.ITEM_ID")};
}

// Every cell of all forty rows, including the missing-value NULLs and the link flags, must match
// the pivot.
TEST_F(ResultTableTest, EveryCellEqualsTheItemsValueReadFromTheItemTables)
{
    Open(FortyItems());
    ASSERT_TRUE(Build());
    const auto [table, pivot] =
        TableAndPivot(Dataset(), [this](const std::string& sql) { return Own(sql); });
    ASSERT_EQ(pivot.size(), 40u);
    EXPECT_EQ(table, pivot);
}

// Item-value rows as a dataset comes to hold them after years of edits: written after other
// items' rows, split, repeated, naming no item or no value, value numbers far apart. Each item
// shows the value of its last row of each parameter, whichever way the table is made.
TEST_F(ResultTableTest, ValueRowsInAnyOrderShowTheLastRowOfEachParameter)
{
    // A new item-value row of item `item` naming a new value of `parameter` (a number column).
    const auto addNumber = [this](const std::string& item, const std::string& parameter,
                                  const std::string& number, const std::string& valueId = "NULL") {
        // The item-value row below takes the highest VALUE_ID, which is the row just added when it
        // carries the largest id, as the 50000000 case does.
        Dataset().Exec("INSERT INTO [Values] (VALUE_ID, PROPERTY_ID, VALUE_NUMBER) VALUES (" +
                       valueId + ", " + std::to_string(Dataset().ParameterId(parameter)) + ", " +
                       number + ")");
        Dataset().Exec("INSERT INTO ItemValues (ITEM_ID, VALUE_ID) VALUES (" +
                       std::to_string(Dataset().ItemId(item)) +
                       ", (SELECT max(VALUE_ID) FROM [Values]))");
    };
    // A row as the dataset's keys may not allow it (an older program wrote such rows).
    const auto addRow = [this](const std::string& item, const std::string& valueId) {
        // Foreign keys are switched off in the same Exec, so rows naming an item or value that
        // does not exist can be inserted.
        Dataset().Exec("PRAGMA foreign_keys=OFF; INSERT INTO ItemValues (ITEM_ID, VALUE_ID) "
                       "VALUES (" +
                       item + ", " + valueId + ")");
    };
    struct Case {
        const char* why;
        std::function<void()> write;
    };
    const std::vector<Case> cases{
        {"an older item's value written after every other row",
         [&] { addNumber("Item 0", "Price", "7.5"); }},
        {"two older items edited in reverse order, one of them twice",
         [&] {
             addNumber("Item 9", "Weight", "1.25");
             addNumber("Item 3", "Price", "2.75");
             addNumber("Item 9", "Weight", "4.5");
         }},
        {"a text chosen again for an item: the existing value's row is repeated later",
         [&] {
             // Item 2 was given Green (colours[2 % 3]). The repeated Blue row comes later, so the
             // pivot, and therefore the table, must show Blue.
             addRow(std::to_string(Dataset().ItemId("Item 2")),
                    std::to_string(Dataset().ValueId("Colour", "Blue")));
         }},
        {"rows of no item and of no value, and a row without a value number",
         [&] {
             // Item 4000 does not exist, value 987654 does not exist, and the third row has a NULL
             // VALUE_ID. None of these rows join a value in the pivot, so the affected items keep
             // their earlier values. The item count stays 40, showing that the orphan row adds no
             // item.
             addRow("4000", std::to_string(Dataset().ValueId("Size", "L")));
             addRow(std::to_string(Dataset().ItemId("Item 5")), "987654");
             addRow(std::to_string(Dataset().ItemId("Item 6")), "NULL");
         }},
        {"value numbers too far apart to index by number",
         [&] { addNumber("Item 7", "Price", "3.5", "50000000"); }},
        {"every item edited after the others, newest first (more than a share of the items)",
         [&] {
             for (int i = 39; i >= 0; --i)
                 addNumber("Item " + std::to_string(i), "Weight", std::to_string(i) + ".75");
         }},
    };
    // Each case starts from a freshly opened FortyItems, so the writes of one case do not carry
    // into the next.
    for (const Case& c : cases) {
        Open(FortyItems());
        c.write();
        ASSERT_TRUE(Build()) << c.why;
        const auto [table, pivot] =
            TableAndPivot(Dataset(), [this](const std::string& sql) { return Own(sql); });
        ASSERT_EQ(pivot.size(), 40u) << c.why;
        EXPECT_EQ(table, pivot) << c.why;
        EXPECT_EQ(View().ItemTotal(), 40) << c.why;
    }
}

// Given the parameters in this order, the statement follows their order, and the parameter of type
// 9 gets no column.
TEST(FullTableStatement, IsWrittenAsTheDatasetHasAlwaysMadeIt)
{
    EXPECT_EQ(MakeFullTableStatement({{1, TYPE_NUMERIC, "Price"},
                                      {2, TYPE_ALPHANUMERIC, "Colour"},
                                      {3, TYPE_DATETIME, "Made"},
                                      {4, 9, "Odd"}}),
              "CREATE TEMP TABLE fulltable(FULL_ID int  IDENTITY(1,1) primary key, ITEM_ID int, "
              "IDENT varchar(255), IS_LINKS bit DEFAULT 0, [Price] Single, [Colour] varchar(255), "
              "[Made] smalldatetime)");
}

}  // namespace

// ---- The kept table ----------------------------------------------------------------------------

class KeptResultTableTest : public ResultTableTest {
protected:
    using Update = CResultTableBuilder::Update;

    // Every row of fulltable, every column, in FULL_ID order.
    Rows TableRows() { return Own("SELECT * FROM temp.fulltable ORDER BY FULL_ID"); }
    // Brings the kept table up to date and tells how; the table as it is then.
    Update BringUpToDate(Rows& rows)
    {
        // Builds, then reads the table and which kind of update the build made (Current,
        // RowsRewritten, Rebuilt or Failed). The rows go out through the reference, so the caller
        // keeps them for comparison.
        EXPECT_TRUE(Build());
        rows = TableRows();
        return View().ResultTable().LastUpdate();
    }
    // The table a whole build makes of the dataset as it is now.
    Rows FreshTable()
    {
        // A separate builder builds the table anew, and its item count must match the kept one.
        // The caller's `rows` is read before this call, so the kept table is captured before the
        // fresh build replaces what TableRows reads.
        CResultTableBuilder fresh(Database());
        EXPECT_TRUE(fresh.BuildAnew());
        EXPECT_EQ(fresh.ItemTotal(), View().ItemTotal()) << "the kept item count";
        return TableRows();
    }
    // Makes entry `index` current with its values and links, as the Items screen shows it.
    bool Show(int index)
    {
        // The values and links are loaded because SaveCurrentItem saves them for the current item.
        if (!Items().ShowItem(index))
            return false;
        Items().LoadItemValues(Items().Current().ITEM_ID);
        Items().LoadLinks(Items().Current().ITEM_ID);
        return true;
    }
    // Saves the current item as the Items screen saves it, then reloads the list.
    void SaveCurrentItem()
    {
        // The item rows are saved first. Values and links are saved only for an item that was not
        // removed. Reloading the list keeps the next Show's index in line with the saved items.
        ASSERT_TRUE(Items().SaveItems());
        if (!IsRemoved(Items().Current().state)) {
            const int32_t id = Items().Current().ITEM_ID;
            ASSERT_TRUE(Items().SaveItemValues(id));
            ASSERT_TRUE(Items().SaveLinks(id));
        }
        ASSERT_TRUE(Items().LoadItems());
    }
};

// Each case opens FortyItems afresh. The first bring-up must be Rebuilt because no kept table
// exists yet. After the case's write, the kind of update must match, and the table must equal a
// whole build.
TEST_F(KeptResultTableTest, WhatWasWrittenDecidesHowTheTableIsBroughtUpToDate)
{
    struct Case {
        const char* why;
        std::function<void()> write;
        Update expected;
    };
    const std::vector<Case> cases{
        {"nothing was written: the kept table is taken as it is", [] {}, Update::Current},
        {"an item's colours are not in the table",
         [this] {
             // Writes a row into Colors, which the test expects to leave the kept table as it is.
             CDbStatement write(Database().Connection(),
                                "INSERT INTO Colors (OBJECT_TYPE, OBJECT_ID, COLOR_FG, COLOR_BG) "
                                "VALUES (2, 1, 11, 12)",
                                false);
             ASSERT_TRUE(write.Run());
         },
         Update::Current},
        {"one item's value saved: its row alone is rewritten",
         [this] {
             ASSERT_TRUE(Show(3));
             ASSERT_TRUE(Items().SetItemValue(Dataset().ParameterId("Price"), "99.5"));
             SaveCurrentItem();
         },
         Update::RowsRewritten},
        {"a value row changed under many items (a choice renamed) rewrites their rows",
         [this] {
             CDbStatement write(Database().Connection(),
                                "UPDATE [Values] SET VALUE_ANUM = 'Navy' WHERE VALUE_ANUM = 'Blue'",
                                false);
             ASSERT_TRUE(write.Run());
         },
         Update::RowsRewritten},
        {"a parameter's row written: the columns may differ, the table is made anew",
         [this] {
             CDbStatement write(Database().Connection(),
                                "UPDATE Property SET PROPERTY_NAME = 'Cost' WHERE PROPERTY_NAME = "
                                "'Price'",
                                false);
             ASSERT_TRUE(write.Run());
         },
         Update::Rebuilt},
        {"another program's commit is seen by the data version alone",
         [this] {
             Dataset().Exec("UPDATE ItemSet SET ITEM_IDENTIFIER = 'Renamed' WHERE ITEM_ID = 2");
         },
         Update::Rebuilt},
        {"most items touched at once: one ordered scan beats row by row",
         [this] {
             // ITEM_ID % 3 <> 0 touches about two thirds of the forty items.
             CDbStatement write(Database().Connection(),
                                "UPDATE ItemSet SET ITEM_NOTE = 'bulk' WHERE ITEM_ID % 3 <> 0",
                                false);
             ASSERT_TRUE(write.Run());
         },
         Update::Rebuilt},
    };
    for (const Case& c : cases) {
        Open(FortyItems());
        Rows rows;
        ASSERT_EQ(BringUpToDate(rows), Update::Rebuilt) << "a newly opened dataset has none";
        c.write();
        EXPECT_EQ(BringUpToDate(rows), c.expected) << c.why;
        EXPECT_EQ(rows, FreshTable()) << c.why;
    }
}

// Random edits, deletions, additions and links saved through the items store between runs: the
// kept table, brought up to date row by row, equals a whole build every time it is compared.
TEST_F(KeptResultTableTest, RowRewritesAfterRandomSavesEqualAWholeBuild)
{
    Open(FortyItems());
    Rows rows;
    ASSERT_EQ(BringUpToDate(rows), Update::Rebuilt);
    // The fixed seed makes the random edits the same on every run, so a failing round can be
    // reproduced.
    std::mt19937 random(26);
    // Returns a value from 0 to count - 1, so callers must pass count > 0, as the check at the
    // pick of an item does.
    const auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };
    const int colour = Dataset().ParameterId("Colour");
    const int size = Dataset().ParameterId("Size");
    const int price = Dataset().ParameterId("Price");
    const int weight = Dataset().ParameterId("Weight");
    const int made = Dataset().ParameterId("Made");
    const std::vector<std::pair<int, std::string>> choices{{colour, "Red"},   {colour, "Blue"},
                                                           {colour, "Green"}, {size, "S"},
                                                           {size, "M"},       {size, "L"}};
    int rewrites = 0;
    int added = 0;
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(Items().LoadItems());
        for (int operations = 1 + pick(3); operations > 0; --operations) {
            const int count = int(Items().Items().size());
            if (count == 0 || !Show(pick(count)))
                continue;
            // Cases 0 to 5 each take one value, and 6 falls to default.
            switch (pick(7)) {
            case 0: {  // a text value chosen or blanked
                const auto& [parameter, text] = choices[size_t(pick(int(choices.size())))];
                // One pick in four blanks the value, passing "(Blank)" with value id -1 instead of
                // a choice's id.
                const bool blank = pick(4) == 0;
                ASSERT_TRUE(Items().SetItemValue(
                    parameter, blank ? "(Blank)" : text,
                    blank ? -1 : Dataset().ValueId(parameter == colour ? "Colour" : "Size", text)));
                break;
            }
            case 1:  // a number changed or emptied
                // Either Price or Weight. One in five is emptied; otherwise the number is 0 to 999
                // with a fraction of 0 to 99.
                ASSERT_TRUE(Items().SetItemValue(pick(2) ? price : weight,
                                                 pick(5) == 0 ? ""
                                                              : std::to_string(pick(1000)) + "." +
                                                                    std::to_string(pick(100))));
                break;
            case 2:  // a date
                // The year runs from 1990 to 2019, the month from 1 to 12 and the day from 1 to
                // 28, so every date is valid.
                ASSERT_TRUE(Items().SetItemValue(
                    made, "date", 0,
                    AutomationDate::FromDate(1990 + pick(30), 1 + pick(12), 1 + pick(28))));
                break;
            case 3:  // renamed
                Items().SetItemText("Renamed " + std::to_string(round), "note");
                break;
            case 4:  // deleted, its values and links with it
                Items().DeleteItem(true);
                break;
            case 5: {  // a new item with a number
                Items().CreateItem(false);
                Items().LoadItemValues(0);
                Items().SetItemText("New " + std::to_string(++added), "");
                ASSERT_TRUE(Items().SetItemValue(price, std::to_string(pick(50)) + ".5"));
                break;
            }
            default: {  // a link added or removed
                // Half the time the first link is removed, if the item has any. Otherwise a random
                // link target is added, if BuildLinkTargets finds one.
                if (!Items().Links().empty() && pick(2) == 0) {
                    Items().RemoveLink(0);
                } else {
                    Items().BuildLinkTargets(Items().Current().ITEM_ID);
                    if (!Items().LinkTargets().empty())
                        Items().AddLink(
                            Items()
                                .LinkTargets()[size_t(pick(int(Items().LinkTargets().size())))]
                                .ITEM_ID);
                }
                break;
            }
            }
            SaveCurrentItem();
        }
        // The table is brought up to date every round, even when it is not compared, so rewrites
        // build on earlier rewrites.
        const Update update = BringUpToDate(rows);
        EXPECT_NE(update, Update::Failed);
        rewrites += update == Update::RowsRewritten ? 1 : 0;
        // Compared every few rounds, so that rewrites also build on rewritten rows.
        if (round % 4 == 3) {
            ASSERT_EQ(rows, FreshTable()) << "round " << round;
        }
    }
    // At least 21 of the 40 rounds must take the row-rewrite path, so the test is not passing on
    // whole rebuilds alone.
    EXPECT_GT(rewrites, 20) << "the rounds are to exercise the row rewrites";
}
