// The server engine: how statements and names are written for it (no server needed), and a
// dataset on a private PostgreSQL cluster (tests/support/PrivateServer.h) made, opened, read and
// written through the same connection, statement, recordset and transaction classes as a file.
// The tests that need the server are skipped only where none is installed.
#include "store/DatasetTemplate.h"
#include "store/DbConnection.h"
#include "store/DbStatement.h"
#include "store/DbTransaction.h"
#include "store/DovaneDatabase.h"
#include "store/ServerEngine.h"
#include "tests/support/PrivateServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ServerStatementText, WritesParameterMarksAsTheServersAndStopsAtTheFirstStatement)
{
    struct Case {
        const char* sql;
        const char* expected;
        int parameters;
        size_t consumed;
        const char* why;
    };
    const Case cases[] = {
        {"SELECT a FROM t WHERE b = ? AND c = ?", "SELECT a FROM t WHERE b = $1 AND c = $2", 2, 37,
         "plain marks count up"},
        {"UPDATE t SET a = ?2 WHERE b = ?1", "UPDATE t SET a = $2 WHERE b = $1", 2, 32,
         "numbered marks keep their number"},
        {"SELECT ?3, ?", "SELECT $3, $4", 4, 12, "a plain mark follows the largest number"},
        {"SELECT '?', \"a?\" -- ?\n/* ? */ FROM t", "SELECT '?', \"a?\" -- ?\n/* ? */ FROM t", 0,
         36, "marks in literals, quoted names and comments stay"},
        {"SELECT 'it''s ?' , ?", "SELECT 'it''s ?' , $1", 1, 20,
         "a doubled apostrophe does not end the literal"},
        {"DELETE FROM t; DROP TABLE t", "DELETE FROM t", 0, 14,
         "only the first statement is taken, up to its semicolon"},
    };
    for (const Case& c : cases) {
        size_t consumed = 0;
        int parameters = -1;
        EXPECT_EQ(ServerStatementText(c.sql, consumed, parameters), c.expected) << c.why;
        EXPECT_EQ(parameters, c.parameters) << c.why;
        EXPECT_EQ(consumed, c.consumed) << c.why;
    }
}

TEST(ServerDatasetNames, AreToldFromFilesAndShownWithoutTheirPassword)
{
    struct Case {
        const char* target;
        bool server;
        const char* shown;
        const char* why;
    };
    const Case cases[] = {
        {"postgresql://ann@db.lab:5433/minerals", true, "postgresql://ann@db.lab:5433/minerals",
         "a URI without a password shows as it is"},
        {"postgresql://ann:s3cret@db.lab/minerals", true, "postgresql://ann@db.lab/minerals",
         "the password of the user part goes"},
        {"postgres:///minerals?host=/run/pg&password=x&sslmode=disable", true,
         "postgres:///minerals?host=/run/pg&sslmode=disable", "a password parameter goes"},
        {"host=/run/pg dbname=minerals password='a b' user=ann", true,
         "host=/run/pg dbname=minerals user=ann", "a quoted password pair goes whole"},
        {"/home/ann/minerals.tvd", false, "", "a path names a file"},
        {"postgresql.tvd", false, "", "a file named like the server is a file"},
        {"/home/ann/stock host=2.TVD", false, "",
         "a dataset file's name may hold a key and a blank"},
        {"dbname=stock.tvd", false, "", "a dataset file may be named like a connection text"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsServerDatasetName(c.target), c.server) << c.why;
        if (c.server) {
            EXPECT_EQ(ServerDisplayName(c.target), c.shown) << c.why;
        }
    }
}

#define SKIP_WITHOUT_A_SERVER()                                                                    \
    if (PrivateServer::BinaryFolder().isEmpty())                                                   \
    GTEST_SKIP() << "no PostgreSQL server is installed (initdb and pg_ctl under "                  \
                    "/usr/lib/postgresql/*/bin): the tests against a server do not run"

// One cluster for the suite; each test makes a database of its own.
class ServerDataset : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (PrivateServer::BinaryFolder().isEmpty())
            return;
        server_ = new PrivateServer;
        startError_ = server_->Start().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        SKIP_WITHOUT_A_SERVER();
        ASSERT_EQ(startError_, "");
        database_ = "dataset_" + std::to_string(++databases_);
        Administer("CREATE DATABASE " + database_);
    }

    // Runs `sql` on the cluster's own database (or `database`) as its owner.
    void Administer(const std::string& sql, const std::string& database = "postgres")
    {
        ServerEngine owner;
        std::string error;
        ASSERT_TRUE(owner.Open(
            server_->ConnectionText(QString::fromStdString(database)).toStdString(), false, error))
            << error;
        ASSERT_TRUE(owner.Execute(sql)) << sql << ": " << owner.ErrorText();
    }

    // A postgresql:// URI of the test's database through the cluster's socket.
    std::string Uri(const std::string& user = PrivateServer::kUser) const
    {
        return "postgresql://" + user + "@/" + database_ +
               "?host=" + server_->SocketFolder().toStdString();
    }

    void CreateAndOpen(CDbConnection& connection)
    {
        std::string error;
        ASSERT_TRUE(CreateDataset(Uri(), error)) << error;
        const Outcome opened = connection.Open(Uri());
        ASSERT_TRUE(opened.Succeeded()) << connection.lastError();
    }

    static PrivateServer* server_;
    static std::string startError_;
    static int databases_;
    std::string database_;
};

PrivateServer* ServerDataset::server_ = nullptr;
std::string ServerDataset::startError_;
int ServerDataset::databases_ = 0;

TEST_F(ServerDataset, IsMadeOnlyInAnEmptyDatabaseAndOpensWithEveryTable)
{
    CDbConnection connection;
    CreateAndOpen(connection);
    EXPECT_FALSE(connection.IsReadOnly());
    EXPECT_FALSE(connection.IsDamaged()) << "the server has no file check to fail";
    std::string tables;
    ASSERT_TRUE(connection.GetTableList(tables)) << connection.lastError();
    for (const char* table : {"[itemset]", "[property]", "[queries]", "[values]"})
        EXPECT_NE(tables.find(table), std::string::npos) << table << " in " << tables;
    std::string error;
    EXPECT_FALSE(CreateDataset(Uri(), error)) << "a database that holds tables is refused";
    EXPECT_NE(error.find("already holds tables (colors)"), std::string::npos) << error;
    ASSERT_TRUE(connection.Execute("SELECT TYPE_ID, TYPE FROM [Type] ORDER BY TYPE_ID", 2));
    EXPECT_EQ(connection.Recordset(2).RecordCount(), 3) << "the template's fixed rows are there";
}

TEST_F(ServerDataset, BindsEveryTextAsItIsAndComparesTextsWithoutCase)
{
    CDbConnection connection;
    CreateAndOpen(connection);
    // Texts a user can type that would break a statement they were spliced into; a NUL ends a
    // text, as it does for every text the program reads.
    const std::vector<std::string> texts = {"O'Brien", "back\\slash", "$$ dollar $$", "\"quoted\"",
                                            "semi; DROP TABLE itemset; --"};
    CDbStatement insert(connection,
                        "INSERT INTO ItemSet (ITEM_IDENTIFIER, ITEM_NOTE) VALUES (?, ?)");
    ASSERT_TRUE(insert.IsValid()) << connection.lastError();
    for (const std::string& text : texts) {
        ASSERT_TRUE(insert.Bind(1, CFieldValue::Text(text)));
        ASSERT_TRUE(insert.Bind(2, CFieldValue::Text(std::string("kept\0lost", 9))));
        ASSERT_TRUE(insert.Run()) << text << ": " << connection.lastError();
    }
    CDbStatement read(connection,
                      "SELECT ITEM_IDENTIFIER, ITEM_NOTE FROM ItemSet WHERE ITEM_IDENTIFIER = ?");
    ASSERT_TRUE(read.IsValid()) << connection.lastError();
    for (const std::string& text : texts) {
        std::string folded = text;
        for (char& c : folded)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_TRUE(read.Bind(1, CFieldValue::Text(folded)));
        ASSERT_EQ(read.Next(), CDbStatement::Step::Row) << text << " found as " << folded;
        EXPECT_EQ(read.Text(0), text);
        EXPECT_EQ(read.Text(1), "kept");
        EXPECT_EQ(read.Next(), CDbStatement::Step::Done);
        ASSERT_TRUE(read.Reset());
    }
}

TEST_F(ServerDataset, RecordsetsAddChangeAndDeleteRowsByTheirKey)
{
    CDbConnection connection;
    CreateAndOpen(connection);
    ASSERT_TRUE(connection.Execute("SELECT * FROM ItemSet", 0)) << connection.lastError();
    CDbRecordset& items = connection.Recordset(0);
    ASSERT_TRUE(items.SupportsUpdate());
    for (const char* name : {"Azurite", "Beryl"}) {
        ASSERT_TRUE(items.AddNew());
        ASSERT_TRUE(items.SetValue("ITEM_IDENTIFIER", CFieldValue::Text(name)));
        ASSERT_TRUE(items.Update()) << connection.lastError();
        EXPECT_GT(items.GetValue("ITEM_ID").ToLong(), 0) << "the generated key is read back";
    }
    ASSERT_TRUE(items.MoveFirst());
    ASSERT_TRUE(items.Find("ITEM_IDENTIFIER='azurite'"));
    ASSERT_FALSE(items.IsEOF());
    ASSERT_TRUE(items.SetValue("ITEM_NOTE", CFieldValue::Text("blue")));
    ASSERT_TRUE(items.Update()) << connection.lastError();
    ASSERT_TRUE(items.MoveFirst());
    ASSERT_TRUE(items.Find("ITEM_IDENTIFIER='Beryl'"));
    ASSERT_TRUE(items.Delete()) << connection.lastError();

    const uint64_t changes = connection.ChangeCount();
    EXPECT_EQ(changes, 4u) << "two inserts, an update and a deletion";
    ASSERT_TRUE(connection.Execute("SELECT ITEM_IDENTIFIER, ITEM_NOTE FROM ItemSet", 2));
    EXPECT_EQ(connection.ChangeCount(), changes) << "reading changes nothing";
    CDbRecordset& check = connection.Recordset(2);
    ASSERT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.GetValue(0).Bytes(), "Azurite");
    EXPECT_EQ(check.GetValue(1).Bytes(), "blue");
}

TEST_F(ServerDataset, ReadsColumnsWithTheirDeclaredKinds)
{
    CDbConnection connection;
    CreateAndOpen(connection);
    CDbStatement insert(connection,
                        "INSERT INTO [Values] (PROPERTY_ID, VALUE_NUMBER) VALUES (?, ?)");
    ASSERT_TRUE(insert.IsValid()) << connection.lastError();
    ASSERT_TRUE(connection.Execute(
        "INSERT INTO Property (PROPERTY_NAME, TYPE_ID, PRESCISION, SORT_ORDER) VALUES ('Mass', 2, "
        "1, 0)",
        0))
        << connection.lastError();
    ASSERT_TRUE(insert.Bind(1, CFieldValue::Long(1)));
    ASSERT_TRUE(insert.Bind(2, CFieldValue::Double(0.1), VT_R4));
    ASSERT_TRUE(insert.Run()) << connection.lastError();
    CDbStatement read(connection, "SELECT VALUE_ID, VALUE_NUMBER, VALUE_ANUM, VALUE_NUMBER * 2 "
                                  "FROM [Values]");
    ASSERT_EQ(read.Next(), CDbStatement::Step::Row) << connection.lastError();
    EXPECT_EQ(read.DeclaredKind(0), VT_I4);
    EXPECT_EQ(read.DeclaredKind(1), VT_R4);
    EXPECT_EQ(read.DeclaredKind(2), VT_BSTR);
    EXPECT_EQ(read.DeclaredKind(3), VT_EMPTY) << "an expression declares nothing";
    EXPECT_EQ(read.Column(1).Kind(), VT_R4);
    EXPECT_EQ(read.Double(1), double(0.1f)) << "a single reads as the float it is, as on a file";
    EXPECT_TRUE(read.IsNull(2));
}

TEST_F(ServerDataset, KeepsATransactionGoingPastAFailedStatementAndRollsBackWhole)
{
    CDbConnection connection;
    CreateAndOpen(connection);
    {
        CDbTransaction save(connection);
        ASSERT_TRUE(save.IsActive());
        ASSERT_TRUE(connection.Execute("INSERT INTO ItemSet (ITEM_IDENTIFIER) VALUES ('One')", 0));
        EXPECT_FALSE(connection.Execute("INSERT INTO NoSuchTable (A) VALUES (1)", 0));
        EXPECT_NE(connection.lastError().find("nosuchtable"), std::string::npos)
            << connection.lastError();
        ASSERT_TRUE(connection.Execute("INSERT INTO ItemSet (ITEM_IDENTIFIER) VALUES ('Two')", 0))
            << "a failed statement leaves the transaction usable: " << connection.lastError();
        ASSERT_TRUE(save.Commit()) << connection.lastError();
    }
    {
        CDbTransaction dropped(connection);
        ASSERT_TRUE(connection.Execute("DELETE * FROM ItemSet", 0)) << connection.lastError();
    }
    ASSERT_TRUE(connection.Execute("SELECT ITEM_IDENTIFIER FROM ItemSet ORDER BY ITEM_ID", 2));
    EXPECT_EQ(connection.Recordset(2).RecordCount(), 2)
        << "the committed rows stay; the uncommitted deletion is undone";
}

TEST_F(ServerDataset, OpensReadOnlyForARoleThatMayOnlyRead)
{
    {
        CDbConnection owner;
        CreateAndOpen(owner);
    }
    Administer("CREATE ROLE reader_" + database_ +
                   " LOGIN; GRANT SELECT ON ALL TABLES IN SCHEMA "
                   "public TO reader_" +
                   database_,
               database_);
    CDbConnection connection;
    ASSERT_TRUE(connection.Open(Uri("reader_" + database_)).Succeeded()) << connection.lastError();
    EXPECT_TRUE(connection.IsReadOnly());
    ASSERT_TRUE(connection.Execute("SELECT * FROM ItemSet", 0)) << connection.lastError();
    EXPECT_FALSE(connection.Recordset(0).SupportsUpdate());
}

TEST_F(ServerDataset, RefusesADatabaseThatHoldsNoDatasetNamingWhatIsMissing)
{
    Administer("CREATE TABLE property (property_id integer)", database_);
    CDbConnection connection;
    EXPECT_FALSE(connection.Open(Uri()).Succeeded());
    EXPECT_NE(connection.lastError().find("is not a complete Tavrin dataset"), std::string::npos)
        << connection.lastError();
    EXPECT_NE(connection.lastError().find("the table Type"), std::string::npos)
        << connection.lastError();
}

TEST_F(ServerDataset, OpensInTheStoreWhoseParametersSaveAndLoadAgain)
{
    {
        CDbConnection owner;
        CreateAndOpen(owner);
    }
    CDovaneDatabase database;
    ASSERT_TRUE(database.OpenDataset(Uri()).Succeeded());
    ASSERT_TRUE(database.IsOpen()) << database.Connection().lastError();
    database.RunFirstLoads();
    EXPECT_FALSE(database.writeRefused()) << database.Connection().lastError();
    database.Params().AddParam("Hardness", TYPE_NUMERIC, 1);
    database.Params().AddParam("Found", TYPE_DATETIME, 0);
    ASSERT_TRUE(database.Params().SaveParams().Succeeded()) << database.Connection().lastError();
    database.CloseDataset();

    ASSERT_TRUE(database.OpenDataset(Uri()).Succeeded());
    database.RunFirstLoads();
    ASSERT_EQ(database.Params().Params().size(), 2u);
    const tagPARAM* hardness = database.Params().ParamAt(0);
    ASSERT_NE(hardness, nullptr);
    EXPECT_EQ(hardness->TYPE_ID, TYPE_NUMERIC);
    EXPECT_EQ(hardness->PRESCISION, 1u);
    EXPECT_GT(hardness->PROPERTY_ID, 0);
}

TEST_F(ServerDataset, RefusesWritesInTheStoreForARoleThatMayOnlyRead)
{
    {
        CDbConnection owner;
        CreateAndOpen(owner);
    }
    const std::string reader = "store_reader_" + database_;
    Administer("CREATE ROLE " + reader + " LOGIN; GRANT SELECT ON ALL TABLES IN SCHEMA public TO " +
                   reader,
               database_);
    CDovaneDatabase database;
    ASSERT_TRUE(database.OpenDataset(Uri(reader)).Succeeded());
    ASSERT_TRUE(database.IsOpen()) << database.Connection().lastError();
    database.RunFirstLoads();
    EXPECT_TRUE(database.writeRefused());
    EXPECT_EQ(database.ReadOnlyReason(), kReadOnlyRefusedText)
        << "a server dataset is not a file without permission";
}

}  // namespace
