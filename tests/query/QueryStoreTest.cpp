// The query definitions store: the query list with its order numbers and their save, the
// USER_ORDER upgrade, conditions with their arguments and chosen values, the editor's defaults
// and the following of the viewable columns, the full save and the "Save as" copy, and a dataset
// that refuses writes.
#include "platform/MessageBox.h"
#include "query/QuerySession.h"
#include "query/QueryStore.h"
#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "tests/support/DatasetFixture.h"

#include <gtest/gtest.h>

#include <QDate>

#include <sys/stat.h>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each test gets its own dataset file built from a description, one connection over it and a store
// built on that connection. Members are constructed in declaration order, so database_ already
// exists when store_ is handed it. Tests call Open before any load or save through the store.
class QueryStoreTest : public ::testing::Test {
protected:
    // The default dataset has two numeric parameters (Weight and Age), one alphanumeric parameter
    // with three values and one date parameter. The counts below come from this shape: four
    // viewable columns, conditions and sort keys, and two footers, one for each numeric parameter.
    explicit QueryStoreTest(
        const DatasetDescription& description =
            {.parameters = {{"Weight", TYPE_NUMERIC, 2},
                            {"Colour", TYPE_ALPHANUMERIC, 0, {"Red", "Blue", "Amber"}},
                            {"Found", TYPE_DATETIME},
                            {"Age", TYPE_NUMERIC, 0}}})
        : dataset_(description)
    {}

    // An ASSERT inside a void helper returns only from the helper, so a test that calls Open goes
    // on running after a failed open and fails on its next check.
    void Open()
    {
        ASSERT_TRUE(database_.OpenDataset(dataset_.Path()) && database_.IsOpen());
        database_.RunFirstLoads();
    }
    void AddQueryRow(int id, const std::string& name, bool temporary, int order)
    {
        // Writes straight into the Queries table and bypasses the store, so a row added after
        // LoadQueries is not in the store's list. The clearing test relies on that.
        dataset_.Exec(
            "INSERT INTO Queries (QUERY_ID, QUERY_NAME, IS_TEMPORARY, USER_ORDER) VALUES (" +
            std::to_string(id) + ", '" + name + "', " + (temporary ? "1" : "0") + ", " +
            std::to_string(order) + ")");
    }
    // Parameter identifiers are read from the dataset, so the tests compare against them rather
    // than against fixed numbers.
    int Param(const std::string& name) const { return dataset_.ParameterId(name); }
    std::vector<std::string> Names() const
    {
        // Names follow the store's list order, so tests can compare whole lists.
        std::vector<std::string> names;
        for (const tagQUERY& query : store_.Queries())
            names.push_back(query.QUERY_NAME);
        return names;
    }
    // The editor's full save: the identifier saved under, or -1; saved_ keeps what it told.
    int32_t SaveCurrent()
    {
        int32_t id = -1;
        saved_ = store_.SaveCurrentQuery(id);
        // Ties the Outcome to the identifier: a success must hand back a positive identifier, and
        // a failure must leave one that is not positive, here the -1 set above.
        EXPECT_EQ(saved_.Succeeded(), id > 0);
        return id;
    }

    TestDataset dataset_;
    CDovaneDatabase database_;
    CDovaneQuery store_{database_};
    // Its Shown() list is checked to be empty after failures: the store returns its messages in an
    // Outcome and does not show them.
    ScriptedMessages messages_;
    Outcome saved_;
};

TEST_F(QueryStoreTest, AQueriesTableWithoutTheOrderGainsItNumberedByIdentifier)
{
    // Recreates the layout of an older Queries table, which has no USER_ORDER column.
    dataset_.Exec("ALTER TABLE Queries DROP COLUMN USER_ORDER");
    dataset_.Exec("INSERT INTO Queries (QUERY_ID, QUERY_NAME, IS_TEMPORARY) VALUES (5, 'b', 0), "
                  "(2, 'a', 0), (9, 'c', 1)");
    // Loading adds the column and numbers the rows by ascending QUERY_ID. Identifiers 2, 5 and 9
    // get orders 0, 1 and 2, which puts names a, b and c in that order.
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dataset_.Rows("SELECT QUERY_ID, USER_ORDER FROM Queries ORDER BY QUERY_ID"),
              (Rows{{"2", "0"}, {"5", "1"}, {"9", "2"}}));
    // The temporary flag survives the upgrade: identifier 9 is third in the list.
    EXPECT_TRUE(store_.Queries()[2].IS_TEMPORARY);
}

TEST_F(QueryStoreTest, AReadOnlyQueriesTableWithoutTheOrderIsNumberedInTheListAlone)
{
    dataset_.Exec("ALTER TABLE Queries DROP COLUMN USER_ORDER");
    dataset_.Exec("INSERT INTO Queries (QUERY_ID, QUERY_NAME, IS_TEMPORARY) VALUES (5, 'b', 0), "
                  "(2, 'a', 0)");
    // With the file read-only the load cannot add the column, so it has to number the list in
    // memory.
    ASSERT_EQ(::chmod(dataset_.Path().c_str(), 0444), 0);
    // The file's bytes are kept so that the end of the test can show the load changed nothing on
    // disk.
    const std::string before = ReadWholeFile(dataset_.Path());
    Open();
    const Outcome loaded = store_.LoadQueries();
    EXPECT_TRUE(loaded) << loaded.FirstText();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(store_.Queries().size(), 2u);
    // Orders are still given in identifier order, 2 before 5, but only in the store's records.
    EXPECT_EQ(store_.Queries()[0].USER_ORDER, 0);
    EXPECT_EQ(store_.Queries()[1].USER_ORDER, 1);
    database_.CloseDataset();
    // The file is compared after the dataset is closed, when nothing of the session can still be
    // pending.
    EXPECT_EQ(ReadWholeFile(dataset_.Path()), before);
    ::chmod(dataset_.Path().c_str(), 0644);
}

TEST_F(QueryStoreTest, NamesOnSaveAndRename)
{
    AddQueryRow(1, "Stones", false, 0);
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    // A new query with an empty name is saved as temporary and takes the next order, 1, after
    // Stones' 0.
    store_.AddQuery("");
    // Renaming with an empty name still reports success, and the name stays Stones.
    ASSERT_TRUE(store_.RenameQuery(0, ""));
    ASSERT_TRUE(store_.SaveQueries());
    EXPECT_EQ(
        dataset_.Rows("SELECT QUERY_NAME, IS_TEMPORARY, USER_ORDER FROM Queries ORDER BY QUERY_ID"),
        (Rows{{"Stones", "0", "0"}, {"Untitled", "1", "1"}}))
        << "a new query without a name is stored as Untitled; an empty rename keeps the name";
    // Stones holds identifier 1, so the new row's identifier must be larger.
    EXPECT_GT(store_.QueryIdAt(1), 1) << "the generated identifier is read back";
    // Index 2 is past the two queries, so the rename is refused.
    EXPECT_FALSE(store_.RenameQuery(2, "x"));
    EXPECT_TRUE(store_.SaveQueries());
    EXPECT_EQ(dataset_.Count("Queries"), 2) << "a second save writes nothing again";
}

TEST_F(QueryStoreTest, DeletingRenumbersTheRemainingQueriesByTheirOrder)
{
    AddQueryRow(1, "first in list, order 2", false, 2);
    AddQueryRow(2, "deleted", false, 0);
    AddQueryRow(3, "order 1", false, 1);
    AddQueryRow(4, "order 3", false, 3);
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    store_.AddQuery("never saved");
    // In this list index 0 is identifier 1 and index 4 is the unsaved query added last. Removing
    // index 4 leaves the current index on 3.
    ASSERT_TRUE(store_.DeleteQuery(4));
    EXPECT_EQ(store_.CurrentIndex(), 3) << "past the live queries: the index before it";
    // Index 1 is identifier 2, named deleted. The list keeps identifier order here, not
    // USER_ORDER, and identifier 3 moves up to index 1.
    ASSERT_TRUE(store_.DeleteQuery(1));
    EXPECT_EQ(store_.CurrentIndex(), 1);
    EXPECT_EQ(store_.CurrentName(), "order 1") << "the next query takes the deleted one's place";
    EXPECT_EQ(store_.CountQueries(0), 3);
    // The remaining orders 2, 1 and 3 (identifiers 1, 3 and 4) are closed up to 1, 0 and 2, and
    // they keep their relative order.
    ASSERT_TRUE(store_.SaveQueries());
    EXPECT_EQ(dataset_.Rows("SELECT QUERY_ID, USER_ORDER FROM Queries ORDER BY QUERY_ID"),
              (Rows{{"1", "1"}, {"3", "0"}, {"4", "2"}}));
    // Index 9 is past the list and is refused.
    EXPECT_FALSE(store_.DeleteQuery(9));
}

// A session's queries belong to the dataset they were loaded from: when it closes, or another
// dataset opens in its place, no query of it is left to run or save into the next.
TEST_F(QueryStoreTest, ASessionEmptiesItsQueriesWhenTheirDatasetGoes)
{
    AddQueryRow(1, "kept", false, 0);
    // The session is built on the fixture's own database_, so the opens and closes done through
    // database_ reach it.
    CQuerySession session(database_);
    // The same session goes through both ways a dataset can go: it is closed, or it is opened
    // again in the place of the first.
    for (const bool closeFirst : {true, false}) {
        SCOPED_TRACE(closeFirst ? "closed" : "another opened");
        Open();
        ASSERT_TRUE(session.Queries().LoadQueries());
        ASSERT_EQ(session.Queries().Queries().size(), 1u);
        // A query is selected first, so the check below proves that the current index is reset
        // along with the list.
        session.Queries().SetCurrentIndex(0);
        if (closeFirst)
            database_.CloseDataset();
        else
            Open();
        EXPECT_TRUE(session.Queries().Queries().empty());
        EXPECT_LT(session.Queries().CurrentIndex(), 0);
    }
    // The pass that reopens ends with the dataset open, so it is closed here.
    database_.CloseDataset();
}

TEST_F(QueryStoreTest, ClearingTemporaryQueriesRemovesEveryTemporaryRow)
{
    AddQueryRow(1, "kept", false, 1);
    AddQueryRow(2, "temporary", true, 0);
    AddQueryRow(3, "kept too", false, 2);
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    // This row is added after the load, so the store's list does not hold it. Clearing must still
    // delete it from the table.
    AddQueryRow(4, "not in the list", true, 3);
    ASSERT_TRUE(store_.ClearTemporaryQueries());
    // The kept rows had orders 1 and 2. Once the temporary row with order 0 is gone, they are
    // renumbered 0 and 1.
    EXPECT_EQ(dataset_.Rows("SELECT QUERY_ID, USER_ORDER FROM Queries ORDER BY QUERY_ID"),
              (Rows{{"1", "0"}, {"3", "1"}}));
}

TEST_F(QueryStoreTest, ConditionArgumentsRoundTrip)
{
    AddQueryRow(1, "q", false, 0);
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    tagCONDITION between;
    between.PROPERTY_ID = Param("Weight");
    between.OPERATION_ID = 14;
    between.noNumber = false;
    between.ARGUMENT_NUM = 1.5f;
    between.ARGUMENT_NUM_2 = 3.0f;
    between.state = RecordNew;
    // The copy keeps the two arguments and RecordNew; only the parameter, the operation and
    // noNumber change.
    tagCONDITION noNumber = between;
    noNumber.PROPERTY_ID = Param("Age");
    noNumber.OPERATION_ID = 9;
    noNumber.noNumber = true;
    tagCONDITION noDate;
    noDate.PROPERTY_ID = Param("Found");
    noDate.OPERATION_ID = 12;
    noDate.state = RecordNew;
    // It has no parameter or operation, so the save skips it and three rows are written, not four.
    tagCONDITION incomplete;
    incomplete.state = RecordNew;
    for (const tagCONDITION& c : {between, noNumber, noDate, incomplete})
        store_.AddCondition(c);
    // Query 1 is the row added above; the conditions are written under it.
    ASSERT_TRUE(store_.SaveConditions(1));
    EXPECT_EQ(dataset_.Count("Conditions"), 3) << "an incomplete condition is never written";

    ASSERT_TRUE(store_.LoadConditions(1));
    ASSERT_EQ(store_.Conditions().size(), 3u);
    // The conditions come back in the parameters' display order (Weight, Found, Age), not in the
    // order they were added (Weight, Age, Found).
    const tagCONDITION& weight = store_.Conditions()[0];  // parameters in display order
    EXPECT_FALSE(weight.noNumber);
    EXPECT_FLOAT_EQ(weight.ARGUMENT_NUM, 1.5f);
    EXPECT_FLOAT_EQ(weight.ARGUMENT_NUM_2, 3.0f);
    EXPECT_TRUE(store_.Conditions()[1].noDate);
    EXPECT_EQ(store_.Conditions()[1].PROPERTY_ID, Param("Found"));
    EXPECT_TRUE(store_.Conditions()[2].noNumber);
    // Numeric arguments print with two decimals: 1.5 becomes 1.50.
    EXPECT_EQ(store_.DescribeCondition(0, true), "BETWEEN 1.50 AND 3.00");
    // The short form only tells that the condition is set, without its arguments.
    EXPECT_EQ(store_.DescribeCondition(0, false), "Set");
    // Index 5 is past the three conditions and gives an empty text.
    EXPECT_EQ(store_.DescribeCondition(5, false), "");
}

TEST_F(QueryStoreTest, DateConditionTextsUseTheShortDateFormat)
{
    Open();
    const AutomationDate first = AutomationDate::FromDate(1925, 1, 31);
    const AutomationDate second = AutomationDate::FromDate(2007, 2, 1);
    tagCONDITION between;
    between.PROPERTY_ID = Param("Found");
    between.OPERATION_ID = 15;
    between.noDate = false;
    between.ARGUMENT_DATE = first;
    between.ARGUMENT_DATE_2 = second;
    // Same parameter and dates; only the operation and the first date change.
    tagCONDITION withoutDate = between;
    withoutDate.OPERATION_ID = 12;
    withoutDate.ARGUMENT_DATE = AutomationDate::NullDate();
    // Same two dates with another operation: both forms print All and ignore the dates.
    tagCONDITION none = between;
    none.OPERATION_ID = 3;
    for (const tagCONDITION& c : {between, withoutDate, none})
        store_.AddCondition(c);
    // Both dates go through FormatShortDate, so the expected text follows the short format in
    // force when the test runs.
    EXPECT_EQ(store_.DescribeCondition(0, true),
              "BETWEEN " + FormatShortDate(first) + " AND " + FormatShortDate(second));
    EXPECT_EQ(store_.DescribeCondition(1, true),
              "< " + FormatShortDate(AutomationDate::FromQDate(QDate::currentDate())))
        << "a null date prints as today";
    EXPECT_EQ(store_.DescribeCondition(2, true), "All");
    EXPECT_EQ(store_.DescribeCondition(2, false), "All");
}

// What the editor's grid shows: chosen values named in the long form, a negated condition
// saying "All but" in both forms, and a long list cut after `listed` names.
TEST_F(QueryStoreTest, ShownConditionsNameTheChosenValuesAndSayAllBut)
{
    Open();
    // Builds a Colour condition that chooses the named values in the given order, each looked up
    // by name. It returns the index AddCondition gives the condition.
    const auto valueSet = [&](std::vector<std::string> names, bool allBut) {
        tagCONDITION condition;
        condition.PROPERTY_ID = Param("Colour");
        condition.OPERATION_ID = 1;
        condition.IS_MULTY = true;
        condition.ALL_BUT = allBut;
        // Each condition gets its own holder on the same database, so the three value sets share
        // no entries.
        condition.multy = std::make_shared<CDovaneMulty>(database_);
        for (const std::string& name : names)
            condition.multy->Add(dataset_.ValueId("Colour", name));
        return store_.AddCondition(condition);
    };
    tagCONDITION weight;
    weight.PROPERTY_ID = Param("Weight");
    weight.OPERATION_ID = 14;
    weight.ARGUMENT_NUM = 1.5f;
    weight.ARGUMENT_NUM_2 = 3.0f;
    weight.noNumber = false;
    // The range condition is negated so that its text gets the "All but: " prefix.
    weight.ALL_BUT = true;
    tagCONDITION nothing = weight;
    nothing.OPERATION_ID = 2;  // NONE: no term, so nothing to negate
    const int three = valueSet({"Red", "Blue", "Amber"}, false);
    const int one = valueSet({"Amber"}, true);
    const int two = valueSet({"Blue", "Red"}, true);
    const int between = store_.AddCondition(weight);
    const int none = store_.AddCondition(nothing);
    // listed is how many value names are shown before the text is cut. With 2 of 3 values, Red and
    // Blue are named and Amber becomes "and 1 more".
    const struct {
        int index;
        bool longForm;
        size_t listed;
        const char* shown;
        const char* why;
    } cases[] = {
        {three, false, 6, "Set", "the short form of a value set stays as it was"},
        {three, true, 6, "Red, Blue, Amber", "the long form names the values in chosen order"},
        {three, true, 2, "Red, Blue and 1 more", "a long list is cut"},
        {one, false, 6, "All but: Amber", "one excluded value, short form"},
        {one, true, 6, "All but: Amber", "... and long"},
        {two, false, 6, "All but: Blue, Red", "two excluded values"},
        {between, false, 6, "All but: BETWEEN 1.50 AND 3.00", "a negated number range"},
        {between, true, 6, "All but: BETWEEN 1.50 AND 3.00", "... in both forms"},
        {none, true, 6, "All", "a negated condition without a term shows All"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store_.ShownCondition(c.index, c.longForm, c.listed), c.shown) << c.why;
    }
    EXPECT_EQ(store_.DescribeCondition(three, true), "Multi") << "the long form itself is kept";
}

TEST_F(QueryStoreTest, MultipleValueConditions)
{
    AddQueryRow(1, "q", false, 0);
    // Colour is switched to alphabetic order before the dataset opens.
    dataset_.Exec("UPDATE Property SET ALPHABETIC_ORDER=1 WHERE PROPERTY_NAME='Colour'");
    Open();
    const int red = dataset_.ValueId("Colour", "Red");
    const int blue = dataset_.ValueId("Colour", "Blue");
    const int amber = dataset_.ValueId("Colour", "Amber");

    CDovaneMulty holder(database_);
    holder.Add(red);
    holder.Add(blue);
    holder.Add(amber);
    // Entry 2 is Amber, the last one added. It is removed before any save, so Red and Blue stay
    // chosen.
    ASSERT_TRUE(holder.Remove(2));
    ASSERT_TRUE(holder.LoadCandidates(Param("Colour")));
    ASSERT_EQ(holder.Candidates().size(), 1u) << "a chosen value is never offered again";
    // The only value not chosen, Amber, is the one candidate offered.
    EXPECT_EQ(holder.Candidates()[0].VALUE_ANUM, "Amber");

    tagCONDITION colour;
    colour.PROPERTY_ID = Param("Colour");
    colour.OPERATION_ID = 1;
    colour.IS_MULTY = true;
    colour.state = RecordNew;
    // The condition holds a new holder copied from holder, so later changes to holder do not reach
    // it.
    colour.multy = std::make_shared<CDovaneMulty>(holder);
    store_.AddCondition(colour);
    ASSERT_TRUE(store_.SaveConditions(1));
    EXPECT_EQ(dataset_.Rows("SELECT VALUE_ID FROM Multiply ORDER BY MULTY_ID"),
              (Rows{{std::to_string(red)}, {std::to_string(blue)}}))
        << "an entry added and removed before the save writes nothing";

    ASSERT_TRUE(store_.LoadConditions(1));
    tagCONDITION loaded;
    // GetCondition fills a copy of the record, but its multy pointer is shared with the stored
    // condition. That is why the removals below change DescribeCondition.
    ASSERT_TRUE(store_.GetCondition(0, loaded));
    ASSERT_TRUE(loaded.multy);
    ASSERT_TRUE(loaded.multy->LoadCandidates(loaded.PROPERTY_ID));
    EXPECT_EQ(loaded.multy->Candidates().size(), 1u);
    // With two values chosen the long form says Multi.
    EXPECT_EQ(store_.DescribeCondition(0, true), "Multi");
    loaded.multy->Remove(1);
    // Removing entry 1 (Blue) leaves only Red, and the text then names the operation and the
    // value.
    EXPECT_EQ(store_.DescribeCondition(0, true), "EQUAL Red");
    loaded.multy->Remove(0);
    // With no value left the holder restricts nothing.
    EXPECT_FALSE(loaded.multy->IsRestricted());
    ASSERT_TRUE(loaded.multy->Save(loaded.CONDITION_ID));
    EXPECT_EQ(dataset_.Count("Multiply"), 0) << "the removed rows are deleted on save";

    // Moving a saved multiple-value condition to another parameter drops its chosen values.
    CDovaneMulty again(database_);
    // A new chosen value is saved under the same condition, so moving the parameter has a Multiply
    // row to drop.
    again.Add(red);
    ASSERT_TRUE(again.Save(loaded.CONDITION_ID));
    loaded.PROPERTY_ID = Param("Weight");
    loaded.state = RecordChanged;
    // Marked changed and moved to Weight, the condition is saved again, and saving deletes Red's
    // row.
    ASSERT_TRUE(store_.SetCondition(0, loaded));
    ASSERT_TRUE(store_.SaveConditions(1));
    EXPECT_EQ(dataset_.Count("Multiply"), 0);
}

TEST_F(QueryStoreTest, ANewQueryGetsEveryParameterViewableAndOneConditionEach)
{
    dataset_.Exec("UPDATE Property SET SORT_ORDER = 4 - SORT_ORDER");  // display order reversed
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    store_.AddQuery("new");
    // Viewable columns come in name order whatever the display order is.
    ASSERT_TRUE(store_.MakeAllViewable());
    std::vector<int32_t> viewable;
    for (const tagVIEWABLE& v : store_.Viewable())
        viewable.push_back(v.PROPERTY_ID);
    EXPECT_EQ(viewable, (std::vector<int32_t>{Param("Age"), Param("Colour"), Param("Found"),
                                              Param("Weight")}))
        << "in name order";
    // The display order is reversed, so the default conditions run Age, Found, Colour, Weight.
    // Both numeric parameters get the same operation, 2.
    ASSERT_TRUE(store_.CreateDefaultConditions());
    std::vector<std::pair<int32_t, int32_t>> conditions;
    for (const tagCONDITION& c : store_.Conditions())
        conditions.emplace_back(c.PROPERTY_ID, c.OPERATION_ID);
    EXPECT_EQ(
        conditions,
        (std::vector<std::pair<int32_t, int32_t>>{
            {Param("Age"), 2}, {Param("Found"), 3}, {Param("Colour"), 1}, {Param("Weight"), 2}}))
        << "in display order, each with the first operation its type offers";
    // The sync adds a sort key for each of the four viewable columns and a footer for each of the
    // two numeric ones.
    EXPECT_TRUE(store_.SyncWithViewable());
    ASSERT_EQ(store_.SortKeys().size(), 4u);
    EXPECT_EQ(store_.Footers().size(), 2u) << "numeric parameters get a footer";
    for (const tagFOOTER& footer : store_.Footers())
        EXPECT_EQ(footer.FORMULA_ID, 2);

    // The full save gives the new query its identifier and writes its lists under it.
    const int32_t id = SaveCurrent();
    ASSERT_GT(id, 0);
    for (const char* table : {"Viewable", "SortOrder", "Conditions"})
        EXPECT_EQ(dataset_.Count(table, "QUERY_ID=" + std::to_string(id)), 4) << table;
    EXPECT_EQ(dataset_.Count("Footer", "QUERY_ID=" + std::to_string(id)), 2);
}

TEST_F(QueryStoreTest, ASecondNewQuerySavedInTheSameSessionLeavesTheFirstOneItsLists)
{
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    std::vector<int32_t> ids;
    // Both queries are built and saved through one store. The counts below are taken per
    // identifier, so they show that the second save neither rewrote nor dropped the first query's
    // rows.
    for (const char* name : {"first", "second"}) {
        store_.AddQuery(name);
        ASSERT_TRUE(store_.MakeAllViewable());
        ASSERT_TRUE(store_.CreateDefaultConditions());
        ASSERT_TRUE(store_.SyncWithViewable());
        ids.push_back(SaveCurrent());
        ASSERT_GT(ids.back(), 0);
    }
    for (int32_t id : ids) {
        for (const char* table : {"Viewable", "Conditions", "SortOrder"})
            EXPECT_EQ(dataset_.Count(table, "QUERY_ID=" + std::to_string(id)), 4)
                << table << " of query " << id;
        EXPECT_EQ(dataset_.Count("Footer", "QUERY_ID=" + std::to_string(id)), 2) << id;
    }
}

TEST_F(QueryStoreTest, RemovingAViewableColumnRemovesItsConditionSortKeyAndFooter)
{
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    store_.AddQuery("q");
    ASSERT_TRUE(store_.MakeAllViewable());
    ASSERT_TRUE(store_.CreateDefaultConditions());
    ASSERT_TRUE(store_.SyncWithViewable());
    const int32_t id = SaveCurrent();
    ASSERT_GT(id, 0);

    // The four lists are reloaded from the saved query before the column is removed.
    ASSERT_TRUE(store_.LoadViewable(id));
    ASSERT_TRUE(store_.LoadConditions(id));
    ASSERT_TRUE(store_.LoadSortOrder(id));
    store_.LoadFooters(id);
    // Weight is first in display order: its sort key has rank 0.
    for (size_t i = 0; i < store_.Viewable().size(); ++i) {
        if (store_.Viewable()[i].PROPERTY_ID == Param("Weight")) {
            ASSERT_TRUE(store_.DeleteViewable(int(i)));
        }
    }
    // The sync drops the removed column's condition, sort key and footer from the lists, and the
    // save deletes their rows.
    ASSERT_TRUE(store_.SyncWithViewable());
    ASSERT_GT(SaveCurrent(), 0);
    const std::string weight = "PROPERTY_ID=" + std::to_string(Param("Weight"));
    for (const char* table : {"Viewable", "SortOrder", "Conditions", "Footer"})
        EXPECT_EQ(dataset_.Count(table, weight), 0) << table;
    // The keys ranked 1, 2 and 3 after Weight's 0 are renumbered 0, 1 and 2.
    EXPECT_EQ(dataset_.Rows("SELECT SORT_ORDER FROM SortOrder ORDER BY SORT_ORDER"),
              (Rows{{"0"}, {"1"}, {"2"}}))
        << "the remaining keys are ranked without gaps";
    // Of the two footers only Age's, the other numeric column's, remains.
    EXPECT_EQ(dataset_.Count("Footer"), 1);
}

TEST_F(QueryStoreTest, SaveAsCopiesTheQueryAndLeavesTheSourceAlone)
{
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    store_.AddQuery("source");
    ASSERT_TRUE(store_.MakeAllViewable());
    ASSERT_TRUE(store_.CreateDefaultConditions());
    ASSERT_TRUE(store_.SyncWithViewable());
    // A query added through the store is saved as temporary, with order 0.
    const int32_t source = SaveCurrent();
    ASSERT_GT(source, 0);
    // The source's colour condition chooses two values.
    dataset_.Exec("UPDATE Conditions SET IS_MULTY=1 WHERE PROPERTY_ID=" +
                  std::to_string(Param("Colour")));
    // Adds one Multiply row for Red and one for Blue to each Colour condition. Only the source has
    // conditions at this point.
    dataset_.Exec(
        "INSERT INTO Multiply (CONDITION_ID, VALUE_ID) SELECT CONDITION_ID, VALUE_ID FROM "
        "Conditions, [Values] WHERE Conditions.PROPERTY_ID=[Values].PROPERTY_ID AND "
        "[Values].VALUE_ANUM IN ('Red', 'Blue')");
    // Reloading picks up the rows edited above before the copy is made.
    ASSERT_TRUE(store_.LoadQueries());
    store_.SetCurrentIndex(store_.IndexOfQuery(source));
    ASSERT_TRUE(store_.LoadViewable(source));
    ASSERT_TRUE(store_.LoadConditions(source));
    ASSERT_TRUE(store_.LoadSortOrder(source));
    store_.LoadFooters(source);
    ASSERT_TRUE(store_.DeleteViewable(0));  // removed in memory: not part of the copy

    // The copy takes a new name and order 7 and is saved as not temporary, while the source stays
    // temporary.
    ASSERT_TRUE(store_.CopyCurrentQuery("copy", 7));
    const int32_t copy = SaveCurrent();
    ASSERT_GT(copy, source);
    EXPECT_EQ(
        dataset_.Rows("SELECT QUERY_NAME, IS_TEMPORARY, USER_ORDER FROM Queries ORDER BY QUERY_ID"),
        (Rows{{"source", "1", "0"}, {"copy", "0", "7"}}));
    const auto count = [&](const char* table, int32_t id) {
        return dataset_.Count(table, "QUERY_ID=" + std::to_string(id));
    };
    EXPECT_EQ(count("Viewable", source), 4);
    // The copy has three viewable columns because the column deleted in memory is left out. The
    // sync was not run after that delete, so conditions, sort keys and footers are copied in full:
    // 4, 4 and 2.
    EXPECT_EQ(count("Viewable", copy), 3);
    EXPECT_EQ(count("Conditions", copy), 4);
    EXPECT_EQ(count("SortOrder", copy), 4);
    EXPECT_EQ(count("Footer", copy), 2);
    // The chosen value names of a query, in the order the Multiply rows were written.
    const auto chosen = [&](int32_t id) {
        return dataset_.Rows("SELECT VALUE_ANUM FROM Multiply JOIN Conditions USING (CONDITION_ID) "
                             "JOIN [Values] USING (VALUE_ID) WHERE QUERY_ID=" +
                             std::to_string(id) + " ORDER BY MULTY_ID");
    };
    EXPECT_EQ(chosen(source), (Rows{{"Red"}, {"Blue"}}));
    EXPECT_EQ(chosen(copy), chosen(source)) << "the copy chooses the same values";
}

TEST_F(QueryStoreTest, OperationsFormulasAndCompletedSortKeys)
{
    Open();
    ASSERT_TRUE(store_.LoadOperations(TYPE_DATETIME));
    for (const tagOPERATION& operation : store_.Operations())
        EXPECT_EQ(operation.TYPE_ID, TYPE_DATETIME);
    EXPECT_EQ(store_.OperationName(14), "BETWEEN");
    EXPECT_EQ(store_.OperationName(1), "NONE");
    // An unknown operation identifier gives an empty name.
    EXPECT_EQ(store_.OperationName(999), "");
    ASSERT_TRUE(store_.LoadFormulas());
    ASSERT_FALSE(store_.Formulas().empty());
    for (const tagFORMULA& formula : store_.Formulas())
        EXPECT_EQ(formula.TYPE_ID, TYPE_NUMERIC) << "footers exist only for numeric columns";

    // A key for Found is pushed straight into the list. After completion it ranks 0, and Weight,
    // Colour and Age follow at 1, 2 and 3 in display order.
    store_.SortKeys().push_back({0, 0, Param("Found"), 3, RecordNew});
    ASSERT_TRUE(store_.CompleteSortOrder(3));
    std::vector<std::pair<int32_t, int32_t>> keys;
    for (const tagSORTORDER& key : store_.SortKeys())
        keys.emplace_back(key.PROPERTY_ID, key.SORT_ORDER);
    EXPECT_EQ(
        keys,
        (std::vector<std::pair<int32_t, int32_t>>{
            {Param("Found"), 0}, {Param("Weight"), 1}, {Param("Colour"), 2}, {Param("Age"), 3}}))
        << "every parameter without a key gets one, in display order";
}

// A part of the full save that fails undoes the whole save, in the dataset and in memory.
TEST_F(QueryStoreTest, AFailedFullSaveWritesNothingAndKeepsTheRecords)
{
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    store_.AddQuery("new");
    ASSERT_TRUE(store_.MakeAllViewable());
    tagCONDITION orphan;
    orphan.PROPERTY_ID = 999;  // no such parameter: the dataset's relations refuse the row
    orphan.OPERATION_ID = 2;
    orphan.state = RecordNew;
    store_.AddCondition(orphan);
    // The refused condition makes the whole save fail, so the helper gets -1.
    EXPECT_EQ(SaveCurrent(), -1);
    ASSERT_EQ(saved_.Messages().size(), 1u) << "the engine's error is returned";
    // The one message carries the error style: an OK button with an error icon.
    EXPECT_EQ(saved_.Messages()[0].style, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_TRUE(messages_.Shown().empty()) << "the store shows nothing itself";
    // All three tables stay empty: the query row, its columns and the condition are undone
    // together.
    for (const char* table : {"Queries", "Viewable", "Conditions"})
        EXPECT_EQ(dataset_.Count(table), 0) << table;
    ASSERT_EQ(store_.Queries().size(), 1u);
    // In memory the records keep RecordNew and the query keeps identifier 0, so none of them
    // points at a row that was undone.
    EXPECT_EQ(store_.Queries()[0].state, RecordNew);
    EXPECT_EQ(store_.Queries()[0].QUERY_ID, 0);
    EXPECT_EQ(store_.Viewable()[0].state, RecordNew);

    // Only the parameter changes. With a real parameter the same records save in full, four
    // columns and one condition.
    tagCONDITION fixed = orphan;
    fixed.PROPERTY_ID = Param("Weight");
    ASSERT_TRUE(store_.SetCondition(0, fixed));
    const int32_t id = SaveCurrent();
    ASSERT_GT(id, 0) << "the records kept their states, so the next save writes them";
    EXPECT_EQ(dataset_.Count("Viewable", "QUERY_ID=" + std::to_string(id)), 4);
    EXPECT_EQ(dataset_.Count("Conditions", "QUERY_ID=" + std::to_string(id)), 1);
}

TEST_F(QueryStoreTest, AReadOnlyDatasetLoadsItsQueriesButRefusesSaves)
{
    AddQueryRow(1, "q", false, 0);
    ASSERT_EQ(::chmod(dataset_.Path().c_str(), 0444), 0);
    Open();
    // Opening a read-only file succeeds but marks writes as refused.
    ASSERT_TRUE(database_.writeRefused());
    // Its queries can be run and browsed; only changes are refused.
    ASSERT_TRUE(store_.LoadQueries());
    ASSERT_EQ(store_.Queries().size(), 1u);
    EXPECT_EQ(store_.Queries()[0].QUERY_NAME, "q");
    store_.AddQuery("new");
    // Four ways of writing are collected: the list save, the full save, deleting permutations and
    // saving the order. Each must fail with exactly one message, the update-not-supported text.
    std::vector<Outcome> refusals{store_.SaveQueries()};
    EXPECT_EQ(SaveCurrent(), -1);
    refusals.push_back(saved_);
    refusals.push_back(store_.DeleteSavedPermutations(1));
    refusals.push_back(store_.SaveQueryOrder({1}));
    for (const Outcome& refused : refusals) {
        EXPECT_FALSE(refused);
        ASSERT_EQ(refused.Messages().size(), 1u);
        EXPECT_EQ(refused.Messages()[0].text, kUpdateNotSupportedText);
    }
    // The store shows none of these refusals itself.
    EXPECT_TRUE(messages_.Shown().empty());
    database_.CloseDataset();
    ::chmod(dataset_.Path().c_str(), 0644);
    // Checked after the file mode is restored: the file holds only the row added before opening,
    // not the new query.
    EXPECT_EQ(dataset_.Count("Queries"), 1);
}

// The result screen's index order: each listed query takes its place, and nothing else of a
// query's row is written (a pending rename waits for its own save).
TEST_F(QueryStoreTest, SavingTheOrderWritesEachListedPlaceAndNothingElse)
{
    AddQueryRow(1, "a", false, 0);
    AddQueryRow(2, "b", false, 1);
    AddQueryRow(3, "c", true, 2);
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    ASSERT_TRUE(store_.RenameQuery(0, "renamed, not saved"));
    store_.AddQuery("never saved");  // no row yet: its identifier is 0
    // The list holds query identifiers in their new places. Identifier 3 (c) goes to place 0, and
    // the unsaved query's identifier 0 matches no row. Identifier 1 (a) goes to place 2, and
    // identifier 2 (b) to place 3.
    const Outcome saved = store_.SaveQueryOrder({3, 0, 1, 2});
    ASSERT_TRUE(saved) << saved.FirstText();
    EXPECT_TRUE(saved.Messages().empty());
    EXPECT_EQ(
        dataset_.Rows("SELECT QUERY_ID, QUERY_NAME, USER_ORDER FROM Queries ORDER BY QUERY_ID"),
        (Rows{{"1", "a", "2"}, {"2", "b", "3"}, {"3", "c", "0"}}));
    std::vector<int32_t> orders;
    for (const tagQUERY& query : store_.Queries())
        orders.push_back(query.USER_ORDER);
    // The unsaved query keeps order 3, the one it was given when added after 0, 1 and 2.
    EXPECT_EQ(orders, (std::vector<int32_t>{2, 3, 0, 3})) << "the unsaved query keeps its own";
    EXPECT_EQ(store_.Queries()[0].state, RecordChanged);
    // The pending rename stays only in memory: the record is still changed and the row still says
    // a.
    EXPECT_EQ(store_.Queries()[0].QUERY_NAME, "renamed, not saved");
}

TEST_F(QueryStoreTest, AnOrderTheDatasetRefusesPartlyIsWrittenNowhere)
{
    AddQueryRow(1, "a", false, 0);
    AddQueryRow(2, "b", false, 1);
    Open();
    ASSERT_TRUE(store_.LoadQueries());
    // The second row written fails: the first one's new place goes back with it.
    dataset_.Exec("CREATE TRIGGER refuse_order BEFORE UPDATE ON Queries WHEN NEW.QUERY_ID = 1 "
                  "BEGIN SELECT RAISE(ABORT, 'disk quota exceeded'); END");
    // Identifier 2 moves to place 0 first, then identifier 1's move to place 1 is refused.
    const Outcome saved = store_.SaveQueryOrder({2, 1});
    EXPECT_FALSE(saved);
    ASSERT_EQ(saved.Messages().size(), 1u);
    EXPECT_NE(saved.Messages()[0].text.find("disk quota exceeded"), std::string::npos)
        << saved.Messages()[0].text;
    EXPECT_EQ(dataset_.Rows("SELECT QUERY_ID, USER_ORDER FROM Queries ORDER BY QUERY_ID"),
              (Rows{{"1", "0"}, {"2", "1"}}));
    // The records keep their old orders as well.
    EXPECT_EQ(store_.Queries()[0].USER_ORDER, 0);
    EXPECT_EQ(store_.Queries()[1].USER_ORDER, 1);
}

TEST_F(QueryStoreTest, SavedPermutationsAndWidthsOfAQuery)
{
    AddQueryRow(1, "q", false, 0);
    AddQueryRow(2, "other", false, 1);
    // Both queries get a permutation and a column width, so deleting query 1's shows that query
    // 2's are untouched.
    dataset_.Exec(
        "INSERT INTO Combo (QUERY_ID, COMBO_NAME, COMBO) VALUES (1, 'p', '3,2'), (2, 'p', '2,3')");
    dataset_.Exec("INSERT INTO Sizes (QUERY_ID, COL_NUM, COL_SIZE) VALUES (1, 0, 20), (2, 0, 20)");
    Open();
    EXPECT_TRUE(store_.HasSavedPermutations(1));
    ASSERT_TRUE(store_.DeleteSavedPermutations(1));
    EXPECT_FALSE(store_.HasSavedPermutations(1));
    EXPECT_TRUE(store_.HasSavedPermutations(2));
    ASSERT_TRUE(store_.DeleteColumnWidths(1));
    EXPECT_EQ(dataset_.Rows("SELECT QUERY_ID FROM Sizes"), (Rows{{"2"}}));
}

}  // namespace
