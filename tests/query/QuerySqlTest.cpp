// The generated SELECT of a query run: every condition term as the worked forms give it (with the
// escaped value texts and four-digit years), the WHERE, ORDER BY and column parts, and statements
// built from stored queries and run against a result table.
#include "platform/MessageBox.h"
#include "query/QuerySql.h"
#include "store/DovaneDatabase.h"
#include "tests/support/DatasetFixture.h"

#include <gtest/gtest.h>

namespace {

// Builds an AutomationDate from calendar parts. The run test also stores its Value() in a DATETIME
// column, so conditions and stored rows use the same day serial.
AutomationDate Day(int year, int month, int day)
{
    return AutomationDate::FromDate(year, month, day);
}

// Numeric condition on "Price" with precision 2, so the term prints two decimals: 10 becomes
// 10.00. number2 is read only by the between, operation 14, where 5 and 20 become the two bounds.
ConditionSqlInput Price(int32_t operationId, const std::string& sql, float number,
                        float number2 = 0)
{
    ConditionSqlInput c;
    c.name = "Price";
    c.type = TYPE_NUMERIC;
    c.precision = 2;
    c.operationId = operationId;
    c.sqlString = sql;
    c.noNumber = false;
    c.number = number;
    c.number2 = number2;
    return c;
}

// Date condition on "Made". date2 defaults to the null date, and only the range operation 15 reads
// it. So a beyond-calendar date2 under operation 12 is still accepted.
ConditionSqlInput Made(int32_t operationId, const std::string& sql, AutomationDate date,
                       AutomationDate date2 = AutomationDate::NullDate())
{
    ConditionSqlInput c;
    c.name = "Made";
    c.type = TYPE_DATETIME;
    c.operationId = operationId;
    c.sqlString = sql;
    c.noDate = false;
    c.date = date;
    c.date2 = date2;
    return c;
}

// Alphanumeric condition whose term comes from valueTexts, not from sqlString. With isMulty false,
// or with no texts, the term stays empty.
ConditionSqlInput Color(std::vector<std::string> texts, bool isMulty = true)
{
    ConditionSqlInput c;
    c.name = "Color";
    c.type = TYPE_ALPHANUMERIC;
    c.operationId = 1;
    c.sqlString = "";
    c.isMulty = isMulty;
    c.valueTexts = std::move(texts);
    return c;
}

// Takes the value by copy, applies change to it and returns it, so a table row can alter one field
// of a helper's result inline. The lambdas passed here capture nothing, so they convert to the
// plain function pointer.
template <class T>
T With(T value, void (*change)(T&))
{
    change(value);
    return value;
}

// why is streamed on failure to name the row that broke. An empty term means the condition
// restricts nothing and adds no WHERE part.
struct TermCase {
    const char* why;
    ConditionSqlInput condition;
    std::string term;
};

TEST(QuerySqlTerms, EachConditionGivesItsTerm)
{
    const std::vector<TermCase> cases = {
        {"a comparison prints the number with the parameter's decimals", Price(9, ">=", 10),
         "([Price]>=10.00)"},
        {"the numeric between has exclusive bounds and blanks around AND",
         Price(14, "BETWEEN", 5, 20), "(([Price]>5.00) AND (([Price]<20.00)))"},
        {"ALL_BUT negates the term",
         With<ConditionSqlInput>(Price(9, ">=", 10), [](auto& c) { c.allBut = true; }),
         "(NOT([Price]>=10.00))"},
        {"dates carry a four-digit year", Made(12, "<", Day(2007, 1, 31)), "([Made]<#01/31/2007#)"},
        {"a year of the last century stays in it", Made(16, ">", Day(1925, 6, 1)),
         "([Made]>#06/01/1925#)"},
        {"the date between has no blanks around AND",
         Made(15, "BETWEEN", Day(2007, 1, 1), Day(2007, 2, 1)),
         "(([Made]>#01/01/2007#)AND(([Made]<#02/01/2007#)))"},
        {"the chosen values make an OR list", Color({"Red", "Blue"}),
         "(([Color]=\"Red\") OR ([Color]=\"Blue\"))"},
        {"a double quote inside a value text is doubled", Color({"5\" disk", "a\"\"b"}),
         "(([Color]=\"5\"\" disk\") OR ([Color]=\"a\"\"\"\"b\"))"},
        {"an alphanumeric operation without IS_MULTY restricts nothing", Color({"Red"}, false), ""},
        {"a parameter without values gives no OR list", Color({}), ""},
        {"an SQLString read as NULL restricts nothing", Price(9, "NULL", 10), ""},
        {"an empty SQLString restricts nothing", Price(2, "", 10), ""},
        {"an empty SQLString of the between restricts nothing", Price(14, "", 5, 20), ""},
        {"no number: no term",
         With<ConditionSqlInput>(Price(9, ">=", 10), [](auto& c) { c.noNumber = true; }), ""},
        {"no date: no term",
         With<ConditionSqlInput>(Made(12, "<", Day(2007, 1, 31)), [](auto& c) { c.noDate = true; }),
         ""},
        {"ALL_BUT of nothing stays nothing",
         With<ConditionSqlInput>(Price(9, "", 10), [](auto& c) { c.allBut = true; }), ""},
        {"precision 0 prints integers without a decimal point",
         With<ConditionSqlInput>(Price(9, ">=", 3),
                                 [](auto& c) {
                                     c.name = "Qty";
                                     c.precision = 0;
                                 }),
         "([Qty]>=3)"},
        {"a negative number keeps its sign", Price(6, "<", -2.5f), "([Price]<-2.50)"},
    };
    // Each row is checked on its own, so a mismatch reports its why text and the loop still checks
    // the remaining rows.
    for (const TermCase& c : cases)
        EXPECT_EQ(ConditionTerm(c.condition), c.term) << c.why;
}

// ConditionDateProblem returns an empty string for an acceptable condition. Otherwise it returns a
// message that must quote the parameter name. A date is checked only when the term would print it,
// so disabled, empty-operation and non-date conditions pass even with a beyond date.
TEST(QuerySqlTerms, OnlyADateTheTermUsesMustBeOnTheCalendar)
{
    // The case labels use this serial as a date past the last accepted day, 9999-12-31.
    const AutomationDate beyond(3'000'000.0);
    const struct {
        const char* why;
        ConditionSqlInput condition;
        bool refused;
    } cases[] = {
        {"the first day there is", Made(12, "<", Day(100, 1, 1)), false},
        {"the last day there is", Made(16, ">", Day(9999, 12, 31)), false},
        {"after the last day", Made(16, ">", beyond), true},
        {"no date at all", Made(12, "<", AutomationDate::NullDate()), true},
        {"the second date of a range", Made(15, "BETWEEN", Day(2000, 1, 1), beyond), true},
        {"a second date only a range reads", Made(12, "<", Day(2000, 1, 1), beyond), false},
        {"an operation that restricts nothing", Made(3, "", beyond), false},
        {"a condition without a date",
         With<ConditionSqlInput>(Made(12, "<", beyond), [](auto& c) { c.noDate = true; }), false},
        {"not a date parameter", Price(9, ">=", 10), false},
    };
    for (const auto& c : cases) {
        const std::string problem = ConditionDateProblem(c.condition);
        // The problem text is streamed too, so an unexpected refusal shows its message.
        EXPECT_EQ(!problem.empty(), c.refused) << c.why << ": " << problem;
        if (c.refused) {
            EXPECT_NE(problem.find("\"Made\""), std::string::npos) << c.why << ": " << problem;
        }
    }
}

// The deleted-items exclusion is always the last WHERE part, keyed by the query id. The terms are
// joined by AND without blanks, and the exclusion is joined with blanks. An empty sort list gives
// no ORDER BY at all. The SELECT always starts with the four fixed columns and ends in a blank,
// ready for the WHERE.
TEST(QuerySqlTexts, WhereOrderAndSelectParts)
{
    EXPECT_EQ(MakeWhereText({}, 12),
              "WHERE (fulltable.ITEM_ID NOT IN (SELECT DELETED_ITEM_ID FROM Deleted_Items WHERE "
              "QUERY_ID = 12))");
    EXPECT_EQ(MakeWhereText({"(a)", "(b)"}, 3),
              "WHERE ((a)AND(b) AND fulltable.ITEM_ID NOT IN (SELECT DELETED_ITEM_ID FROM "
              "Deleted_Items WHERE QUERY_ID = 3))");
    EXPECT_EQ(MakeOrderText({}), "");
    EXPECT_EQ(MakeOrderText({"Price", "Color"}), "ORDER BY [Price],[Color]");
    EXPECT_EQ(MakeSelectText({}), "SELECT FULL_ID,ITEM_ID,IDENT,IS_LINKS FROM [fulltable] ");
}

// A dataset with the three parameters of the worked examples and query 7 over them.
class QuerySqlBuild : public ::testing::Test {
protected:
    // Query 7 is inserted before the dataset is opened, so the first loads already see it.
    QuerySqlBuild()
        : dataset_({.parameters = {{"Price", TYPE_NUMERIC, 2},
                                   {"Color", TYPE_ALPHANUMERIC, 0, {"Red", "Green", "Blue"}},
                                   {"Made", TYPE_DATETIME}}})
    {
        dataset_.Exec("INSERT INTO Queries (QUERY_ID, QUERY_NAME, IS_TEMPORARY, USER_ORDER) "
                      "VALUES (7, 'Cheap colours', 0, 0)");
        EXPECT_TRUE(database_.OpenDataset(dataset_.Path()) && database_.IsOpen());
        database_.RunFirstLoads();
    }

    // order is the rank. Ranks 0 and up sort in that order, while a negative rank only places the
    // column (see the negative-rank test).
    void AddSortKey(const std::string& parameter, int order, int queryId = 7)
    {
        dataset_.Exec("INSERT INTO SortOrder (QUERY_ID, PROPERTY_ID, SORT_ORDER) VALUES (" +
                      std::to_string(queryId) + ", " + Id(parameter) + ", " +
                      std::to_string(order) + ")");
    }
    void AddViewable(const std::string& parameter, int queryId = 7)
    {
        dataset_.Exec("INSERT INTO Viewable (QUERY_ID, PROPERTY_ID) VALUES (" +
                      std::to_string(queryId) + ", " + Id(parameter) + ")");
    }
    // A condition with the given columns; returns its CONDITION_ID.
    int AddCondition(const std::string& parameter, int operation, const std::string& columns = "",
                     const std::string& values = "")
    {
        dataset_.Exec("INSERT INTO Conditions (QUERY_ID, PROPERTY_ID, OPERATION_ID" + columns +
                      ") VALUES (7, " + Id(parameter) + ", " + std::to_string(operation) + values +
                      ")");
        return int(dataset_.Number("SELECT MAX(CONDITION_ID) FROM Conditions"));
    }
    // Links the stored value id of a Color text to the condition through Multiply. The text must
    // already exist among the Color values.
    void Choose(int conditionId, const std::string& text)
    {
        dataset_.Exec("INSERT INTO Multiply (CONDITION_ID, VALUE_ID) VALUES (" +
                      std::to_string(conditionId) + ", " +
                      std::to_string(dataset_.ValueId("Color", text)) + ")");
    }
    std::string Id(const std::string& parameter) const
    {
        return std::to_string(dataset_.ParameterId(parameter));
    }

    TestDataset dataset_;
    // database_ is declared before sql_, so it is built first and is ready when sql_ takes a
    // reference to it.
    CDovaneDatabase database_;
    CQuerySql sql_{database_};
};

// Made has a sort key but no Viewable row, so it sorts without being selected. WhereText ends
// without a blank, hence "))ORDER BY".
TEST_F(QuerySqlBuild, TheWorkedStatement)
{
    AddViewable("Price");
    AddViewable("Color");
    AddSortKey("Price", 0);
    AddSortKey("Color", 1);
    AddSortKey("Made", 2);
    // Operation 9 appears as >= in the term table; ARGUMENT_NUM 10 prints as 10.00 by Price's
    // precision.
    AddCondition("Price", 9, ", ARGUMENT_NUM", ", 10");
    // IS_MULTY 1 makes the Red and Blue choices form the OR list.
    const int color = AddCondition("Color", 1, ", IS_MULTY", ", 1");
    Choose(color, "Red");
    Choose(color, "Blue");

    ASSERT_TRUE(sql_.Build(7));
    EXPECT_EQ(
        sql_.Statement(),
        "SELECT FULL_ID,ITEM_ID,IDENT,IS_LINKS,[Price],[Color] FROM [fulltable] WHERE "
        "(([Price]>=10.00)AND(([Color]=\"Red\") OR ([Color]=\"Blue\")) AND "
        "fulltable.ITEM_ID NOT IN (SELECT DELETED_ITEM_ID FROM Deleted_Items WHERE QUERY_ID = "
        "7))ORDER BY [Price],[Color],[Made];");
    EXPECT_EQ(sql_.ConditionTerms().size(), 2u);
    EXPECT_EQ(sql_.ColumnNames(), (std::vector<std::string>{"Price", "Color"}));
    EXPECT_EQ(sql_.SortNames(), (std::vector<std::string>{"Price", "Color", "Made"}));
    // The statement is exactly the three parts plus the closing semicolon.
    EXPECT_EQ(sql_.Statement(), sql_.SelectText() + sql_.WhereText() + sql_.OrderText() + ";");
}

// Made ranks 0 and Price 1, so a saved query lists them in rank order. Marking the query temporary
// drops them from the columns, but the ORDER BY stays the same.
TEST_F(QuerySqlBuild, ColumnsFollowSortKeysAndViewableMode)
{
    AddSortKey("Made", 0);
    AddSortKey("Price", 1);
    ASSERT_TRUE(sql_.Build(7));
    EXPECT_EQ(sql_.SelectText(),
              "SELECT FULL_ID,ITEM_ID,IDENT,IS_LINKS,[Made],[Price] FROM [fulltable] ")
        << "a saved query without viewable rows shows every parameter that has a sort key";

    dataset_.Exec("UPDATE Queries SET IS_TEMPORARY=1 WHERE QUERY_ID=7");
    ASSERT_TRUE(sql_.Build(7));
    EXPECT_EQ(sql_.SelectText(), "SELECT FULL_ID,ITEM_ID,IDENT,IS_LINKS FROM [fulltable] ")
        << "a temporary query without viewable rows shows the fixed columns only";
    EXPECT_EQ(sql_.OrderText(), "ORDER BY [Made],[Price]");
}

// Color's rank -1 sorts it ahead of Price, rank 0, among the columns, but it stays out of the
// ORDER BY.
TEST_F(QuerySqlBuild, ANegativeRankPlacesTheColumnButDoesNotSort)
{
    AddSortKey("Price", 0);
    AddSortKey("Color", -1);
    ASSERT_TRUE(sql_.Build(7));
    EXPECT_EQ(sql_.SelectText(),
              "SELECT FULL_ID,ITEM_ID,IDENT,IS_LINKS,[Color],[Price] FROM [fulltable] ");
    EXPECT_EQ(sql_.OrderText(), "ORDER BY [Price]");
}

TEST_F(QuerySqlBuild, AQueryWithoutConditionsOrSortKeys)
{
    ASSERT_TRUE(sql_.Build(7));
    EXPECT_EQ(sql_.Statement(),
              "SELECT FULL_ID,ITEM_ID,IDENT,IS_LINKS FROM [fulltable] WHERE (fulltable.ITEM_ID NOT "
              "IN (SELECT DELETED_ITEM_ID FROM Deleted_Items WHERE QUERY_ID = 7));");
    // A failed build also clears the statement left by the earlier successful build.
    EXPECT_FALSE(sql_.Build(-1));
    EXPECT_EQ(sql_.Statement(), "");
}

// With ALL_BUT set and no Multiply rows, the OR list takes every stored Color value in the order
// Red, Green, Blue, and the whole list is negated.
TEST_F(QuerySqlBuild, NothingChosenListsEveryValueOfTheParameter)
{
    AddCondition("Color", 1, ", IS_MULTY, ALL_BUT", ", 1, 1");
    ASSERT_TRUE(sql_.Build(7));
    EXPECT_EQ(sql_.ConditionTerms(),
              (std::vector<std::string>{"(NOT(([Color]=\"Red\") OR ([Color]=\"Green\") OR "
                                        "([Color]=\"Blue\")))"}));
}

TEST_F(QuerySqlBuild, ARefusedParameterNameFailsTheBuildWithAMessage)
{
    // Renaming Price to item_id makes its column name refused. The sort key reaches the build
    // through that name, so Error must mention it and no statement remains.
    dataset_.Exec("UPDATE Property SET PROPERTY_NAME='item_id' WHERE PROPERTY_NAME='Price'");
    AddSortKey("item_id", 0);
    EXPECT_FALSE(sql_.Build(7));
    EXPECT_NE(sql_.Error().find("item_id"), std::string::npos) << sql_.Error();
    EXPECT_EQ(sql_.Statement(), "");
}

// The statement runs on the dataset engine: the escaped value and the four-digit year match
// exactly what was stored.
TEST_F(QuerySqlBuild, TheStatementSelectsExactlyTheMatchingRows)
{
    // The table is created here so that the built statement can run. Its columns match the fixed
    // four plus the three parameters.
    dataset_.Exec("CREATE TABLE fulltable(FULL_ID INTEGER PRIMARY KEY AUTOINCREMENT, ITEM_ID LONG, "
                  "IDENT TEXT(255), IS_LINKS BIT DEFAULT 0, [Price] SINGLE, [Color] TEXT(255), "
                  "[Made] DATETIME)");
    // The quoted text must exist among the Color values for Choose to find its id.
    dataset_.Exec("INSERT INTO [Values] (PROPERTY_ID, VALUE_ANUM) VALUES (" + Id("Color") +
                  ", '5\" disk')");
    // The color sits inside single quotes, so its double quote needs no escaping in this insert.
    // made is written with std::to_string of the serial.
    const auto row = [&](int item, const std::string& color, double made) {
        dataset_.Exec("INSERT INTO fulltable (ITEM_ID, IDENT, [Color], [Made]) VALUES (" +
                      std::to_string(item) + ", 'i" + std::to_string(item) + "', '" + color +
                      "', " + std::to_string(made) + ")");
    };
    // Row 1 matches both conditions. Row 2 shares its color but was made in 2025, which is not
    // before 1930. Row 3 fails the color. Rows 1 and 2 differ only in the century, so the
    // four-digit year is what separates them.
    row(1, "5\" disk", Day(1925, 3, 1).Value());
    row(2, "5\" disk", Day(2025, 3, 1).Value());
    row(3, "Red", Day(1925, 3, 1).Value());
    AddViewable("Color");
    AddSortKey("Color", 0);
    const int color = AddCondition("Color", 1, ", IS_MULTY", ", 1");
    Choose(color, "5\" disk");
    // Operation 12 appears as < in the term table, so rows made before 1930-01-01 pass.
    AddCondition("Made", 12, ", ARGUMENT_DATE", ", " + std::to_string(Day(1930, 1, 1).Value()));

    ASSERT_TRUE(sql_.Build(7));
    CDbConnection& connection = database_.Connection();
    // The engine error and the statement are streamed on failure, to show which part of the SQL
    // was rejected.
    ASSERT_TRUE(connection.Execute(sql_.Statement(), CDbConnection::kReadOnlyRecordset))
        << connection.lastError() << "\n"
        << sql_.Statement();
    CDbRecordset& rows = connection.Recordset(CDbConnection::kReadOnlyRecordset);
    ASSERT_EQ(rows.RecordCount(), 1);
    // Only item 1 passes the doubled-quote match and the date bound.
    EXPECT_EQ(rows.GetValue("ITEM_ID").ToLong(), 1);
}

}  // namespace
