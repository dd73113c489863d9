// Transactions and prepared statements on the connection: a save is all or nothing, nested
// saves are savepoints, bulk statements convert values as recordsets do, typed binds and reads
// keep values as stored, and the change count follows every row written.
#include "store/DbConnection.h"
#include "store/DbStatement.h"
#include "store/DbTransaction.h"
#include "tests/support/DatasetFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each test gets a fresh dataset and a connection opened on it. Members are destroyed in reverse
// order, so connection_ closes before dataset_ goes away.
class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT_TRUE in SetUp stops the test before its body runs if the dataset cannot be
        // opened.
        ASSERT_TRUE(connection_.Open(CDbConnection::MakeConnectionString(dataset_.Path())));
    }

    // AddItem adds one ItemSet row through recordset slot 0. The SELECT runs again on every call
    // and reloads that slot, so slot 0 never holds an old row set. The && chain returns false at
    // the first step that fails and skips the rest.
    bool AddItem(const std::string& identifier)
    {
        if (!connection_.Execute("SELECT * FROM [ItemSet];", 0))
            return false;
        CDbRecordset& items = connection_.Recordset(0);
        return items.AddNew() && items.SetValue("ITEM_IDENTIFIER", identifier) && items.Update();
    }

    TestDataset dataset_;
    CDbConnection connection_;
};

}  // namespace

TEST_F(TransactionTest, ACommittedSaveIsKept)
{
    // A save is active as soon as it is built on an open connection. The first save on a
    // connection is not nested.
    CDbTransaction save(connection_);
    ASSERT_TRUE(save.IsActive());
    EXPECT_FALSE(save.IsNested());
    ASSERT_TRUE(AddItem("Kept"));
    ASSERT_TRUE(save.Commit());
    // dataset_.Count reads through another connection, so it sees only committed rows.
    EXPECT_EQ(dataset_.Count("ItemSet"), 1);
}

TEST_F(TransactionTest, AnUncommittedSaveLeavesNothing)
{
    {
        // This save is destroyed at the closing brace without Commit, which undoes everything done
        // inside it.
        CDbTransaction save(connection_);
        ASSERT_TRUE(AddItem("First"));
        ASSERT_TRUE(AddItem("Second"));
        // A plain Execute is undone as well, not only the recordset's Update.
        ASSERT_TRUE(connection_.Execute("DELETE * FROM [Property]", 1));
    }
    EXPECT_EQ(dataset_.Count("ItemSet"), 0);
    // Type still holds the three rows the fixture dataset starts with.
    EXPECT_EQ(dataset_.Count("Type"), 3);
    ASSERT_TRUE(AddItem("After")) << "the connection works on after a rollback";
    EXPECT_EQ(dataset_.Count("ItemSet"), 1);
}

TEST_F(TransactionTest, ANestedSaveIsASavepointOfTheOuterOne)
{
    // An inner save built while the outer one is active becomes a savepoint of the outer save.
    CDbTransaction outer(connection_);
    ASSERT_TRUE(AddItem("Outer"));
    {
        // This inner save leaves scope without Commit, so only its own row is undone and "Outer"
        // stays.
        CDbTransaction inner(connection_);
        ASSERT_TRUE(inner.IsActive());
        EXPECT_TRUE(inner.IsNested());
        ASSERT_TRUE(AddItem("Inner, undone"));
    }
    {
        CDbTransaction inner(connection_);
        ASSERT_TRUE(AddItem("Inner, kept"));
        // Committing the inner save only releases its savepoint, and its row still depends on the
        // outer commit.
        ASSERT_TRUE(inner.Commit());
    }
    EXPECT_EQ(dataset_.Count("ItemSet"), 0) << "nothing is visible before the outer commit";
    ASSERT_TRUE(outer.Commit());
    // ORDER BY ITEM_ID shows both kept rows in insert order and no "Inner, undone".
    EXPECT_EQ(dataset_.Rows("SELECT ITEM_IDENTIFIER FROM ItemSet ORDER BY ITEM_ID"),
              (std::vector<std::vector<std::string>>{{"Outer"}, {"Inner, kept"}}));
}

TEST_F(TransactionTest, NeedsAnOpenDataset)
{
    // A default-built connection is never opened, so the save cannot start and Commit fails.
    CDbConnection closed;
    CDbTransaction save(closed);
    EXPECT_FALSE(save.IsActive());
    EXPECT_FALSE(save.Commit());
}

TEST_F(TransactionTest, PreparedStatementsWriteManyRowsInOneSave)
{
    CDbTransaction save(connection_);
    CDbStatement insert(
        connection_,
        "INSERT INTO [Values] (PROPERTY_ID, VALUE_NUMBER, VALUE_ANUM) VALUES (?, ?, ?)");
    ASSERT_TRUE(insert.IsValid()) << connection_.lastError();
    ASSERT_TRUE(AddItem("unused"));  // the recordset and the statement share the handle
    connection_.Execute("INSERT INTO [Property] (PROPERTY_NAME, TYPE_ID) VALUES (\"Weight\", 2)",
                        1);
    for (int i = 0; i < 100; ++i) {
        // Parameters are numbered from 1. Each Run writes one row with the values bound just
        // before it.
        ASSERT_TRUE(insert.Bind(1, 1));
        ASSERT_TRUE(insert.Bind(2, i + 0.1, VT_R4));
        ASSERT_TRUE(insert.Bind(3, CFieldValue::Null()));
        ASSERT_TRUE(insert.Run()) << connection_.lastError();
    }
    // Bind refuses text for a VT_R4 parameter and returns false without writing anything.
    EXPECT_FALSE(insert.Bind(2, "heavy", VT_R4))
        << "a bound value is checked against the column kind";
    ASSERT_TRUE(save.Commit());
    // All 100 rows appear together only after the single commit.
    EXPECT_EQ(dataset_.Count("Values"), 100);

    CDbStatement read(connection_,
                      "SELECT VALUE_NUMBER, VALUE_ANUM FROM [Values] WHERE VALUE_ID=?");
    ASSERT_TRUE(read.Bind(1, 3));
    // The row with VALUE_ID 3 was written when i was 2, so it holds 2 + 0.1 rounded to a single.
    ASSERT_EQ(read.Next(), CDbStatement::Step::Row);
    EXPECT_EQ(read.ColumnName(0), "VALUE_NUMBER");
    EXPECT_EQ(read.Column(0).Kind(), VT_R4);
    EXPECT_EQ(read.Column(0).ToDouble(), static_cast<double>(2.1f));
    EXPECT_TRUE(read.Column(1).IsNull());
    // After the only matching row, Next reports Done.
    EXPECT_EQ(read.Next(), CDbStatement::Step::Done);

    CDbStatement broken(connection_, "SELECT * FROM Nowhere");
    // A statement on a missing table is built but reports invalid, and the engine's message is
    // left in lastError.
    EXPECT_FALSE(broken.IsValid());
    EXPECT_NE(connection_.lastError().find("no such table"), std::string::npos);
}

// The typed binds and reads that the result table build and the result fill use over millions
// of cells: each reads the value as the row holds it, without a field value in between.
TEST_F(TransactionTest, TypedBindsAndReadsGiveEachValueAsTheRowHoldsIt)
{
    CDbStatement create(
        connection_, "CREATE TEMP TABLE cells (n LONG, x SINGLE, d DATETIME, s TEXT(255))", false);
    ASSERT_TRUE(create.Run()) << connection_.lastError();
    CDbStatement insert(connection_, "INSERT INTO cells VALUES (?, ?, ?, ?)", false);
    const std::string plain = "plain";
    // The length 7 keeps the embedded NUL and "off" in the string passed to BindText.
    const std::string withNul("cut\0off", 7);
    ASSERT_TRUE(insert.BindInt(1, -7) && insert.BindDouble(2, 2.5) &&
                insert.BindDouble(3, 39000.25) && insert.BindText(4, plain));
    ASSERT_TRUE(insert.Run()) << connection_.lastError();
    ASSERT_TRUE(insert.BindInt(1, INT32_MAX) && insert.BindNull(2) && insert.BindNull(3) &&
                insert.BindText(4, withNul));
    ASSERT_TRUE(insert.Run()) << connection_.lastError();
    // The INSERT has only four placeholders, so index 9 is refused and an error text is set.
    EXPECT_FALSE(insert.BindInt(9, 1)) << "a parameter the statement lacks is refused";
    EXPECT_FALSE(connection_.lastError().empty());

    // The expression column n + 1 has no declared type. For the first row it gives -7 + 1 = -6.
    CDbStatement read(connection_, "SELECT n, x, d, s, n + 1 FROM cells ORDER BY rowid", false);
    ASSERT_EQ(read.Next(), CDbStatement::Step::Row);
    using Stored = CDbStatement::Stored;
    // Each entry pairs the kind that the column's declared type maps to with the storage class the
    // value actually has.
    const struct {
        const char* why;
        int column;
        VariantKind declared;
        Stored stored;
    } columns[] = {
        {"LONG declares an integer", 0, VT_I4, Stored::Integer},
        {"SINGLE declares a single", 1, VT_R4, Stored::Real},
        {"DATETIME declares a date, stored as a number", 2, VT_DATE, Stored::Real},
        {"TEXT declares a text", 3, VT_BSTR, Stored::Text},
        {"an expression declares nothing", 4, VT_EMPTY, Stored::Integer},
    };
    for (const auto& c : columns) {
        EXPECT_EQ(read.DeclaredKind(c.column), c.declared) << c.why;
        EXPECT_EQ(read.StoredAs(c.column), c.stored) << c.why;
        EXPECT_FALSE(read.IsNull(c.column)) << c.why;
    }
    EXPECT_EQ(read.Int(0), -7);
    EXPECT_EQ(read.Double(1), 2.5);
    EXPECT_EQ(read.Double(2), 39000.25);
    EXPECT_EQ(read.TextView(3), "plain");
    EXPECT_EQ(read.Int(4), -6);

    ASSERT_EQ(read.Next(), CDbStatement::Step::Row);
    EXPECT_EQ(read.Int(0), INT32_MAX);
    EXPECT_TRUE(read.IsNull(1));
    EXPECT_TRUE(read.IsNull(2));
    // Text returns only the bytes before the NUL, so "cut\0off" reads back as "cut".
    EXPECT_EQ(read.Text(3), "cut") << "a NUL byte ends a stored text";
    EXPECT_EQ(read.Next(), CDbStatement::Step::Done);
}

TEST_F(TransactionTest, TheChangeCountMovesWithEveryRowWrittenAndWithNothingElse)
{
    // A temporary, never-opened connection reports zero changes.
    EXPECT_EQ(CDbConnection().ChangeCount(), 0u) << "no dataset open";
    const uint64_t opened = connection_.ChangeCount();
    // A read through another connection must not move this connection's count.
    dataset_.Count("ItemSet");  // another connection reads
    ASSERT_TRUE(connection_.Execute("SELECT * FROM [ItemSet];", 2));
    EXPECT_EQ(connection_.ChangeCount(), opened) << "reading changes nothing";
    ASSERT_TRUE(AddItem("One"));
    ASSERT_TRUE(AddItem("Two"));
    // Each AddItem writes one row, so the count rises by exactly 2.
    EXPECT_EQ(connection_.ChangeCount(), opened + 2);
    CDbStatement scratch(connection_, "CREATE TEMP TABLE scratch (one INTEGER)", false);
    ASSERT_TRUE(scratch.Run());
    CDbStatement fill(connection_, "INSERT INTO scratch VALUES (2)", false);
    ASSERT_TRUE(fill.Run());
    // CREATE TABLE adds nothing to the count and the one scratch row adds one, so the count is the
    // two items plus 1.
    EXPECT_EQ(connection_.ChangeCount(), opened + 3)
        << "a row of the connection's own temporary tables counts as well";
}
