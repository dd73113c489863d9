// Against a private PostgreSQL cluster (CTest label postgres): the test support starts, serves
// and stops it, and every statement of the Jet dialect, translated for the server, runs on a
// dataset made from the template, so the translation is proven by the engine itself. Skipped
// only where no server is installed.
#include "store/DatasetTemplate.h"
#include "store/JetSql.h"
#include "tests/store/JetSqlServerCases.h"
#include "tests/support/PrivateServer.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

struct ConnectionCloser {
    void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ResultClearer {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Connection = std::unique_ptr<PGconn, ConnectionCloser>;
using Result = std::unique_ptr<PGresult, ResultClearer>;

Connection Connect(const PrivateServer& server)
{
    return Connection(PQconnectdb(server.ConnectionText().toUtf8().constData()));
}

// Runs `sql`; an empty result means the server took it, else what it said.
std::string Execute(PGconn* connection, const std::string& sql)
{
    const Result result(PQexec(connection, sql.c_str()));
    const ExecStatusType status = PQresultStatus(result.get());
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return {};
    return PQresultErrorMessage(result.get());
}

// The rows of `sql`, each a list of its values as the server writes them ("NULL" for null);
// none for a statement that returns no rows.
std::vector<std::vector<std::string>> Rows(PGconn* connection, const std::string& sql)
{
    const Result result(PQexec(connection, sql.c_str()));
    const ExecStatusType status = PQresultStatus(result.get());
    EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
        << sql << ": " << PQresultErrorMessage(result.get());
    std::vector<std::vector<std::string>> rows;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        rows.emplace_back();
        for (int column = 0; column < PQnfields(result.get()); ++column)
            rows.back().emplace_back(PQgetisnull(result.get(), row, column)
                                         ? "NULL"
                                         : PQgetvalue(result.get(), row, column));
    }
    return rows;
}

std::string ForServer(const std::string& jet)
{
    std::string server, error;
    EXPECT_TRUE(TranslateJetSql(jet, server, error, SqlTarget::Postgres)) << jet << ": " << error;
    return server;
}

// The dataset template on the file's engine, in memory: the same Jet statements, translated for
// it, give the answers the server's must equal.
class FileDataset {
public:
    FileDataset()
    {
        char* message = nullptr;
        if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
            sqlite3_exec(db_, DatasetTemplateSql().c_str(), nullptr, nullptr, &message) !=
                SQLITE_OK)
            error_ = message != nullptr ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
    }
    ~FileDataset() { sqlite3_close(db_); }
    FileDataset(const FileDataset&) = delete;
    FileDataset& operator=(const FileDataset&) = delete;

    const std::string& Error() const { return error_; }

    std::vector<std::vector<std::string>> Rows(const std::string& jet)
    {
        std::string sql, error;
        EXPECT_TRUE(TranslateJetSql(jet, sql, error)) << jet << ": " << error;
        sqlite3_stmt* statement = nullptr;
        std::vector<std::vector<std::string>> rows;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db_);
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
            rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const unsigned char* text = sqlite3_column_text(statement, column);
                rows.back().emplace_back(text != nullptr ? reinterpret_cast<const char*>(text)
                                                         : "NULL");
            }
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

#define SKIP_WITHOUT_A_SERVER()                                                                    \
    if (PrivateServer::BinaryFolder().isEmpty())                                                   \
    GTEST_SKIP() << "no PostgreSQL server is installed (initdb and pg_ctl under "                  \
                    "/usr/lib/postgresql/*/bin): the tests against a server do not run"

}  // namespace

TEST(PrivateServer, StartsServesThroughItsSocketAndStops)
{
    SKIP_WITHOUT_A_SERVER();
    PrivateServer server;
    ASSERT_EQ(server.Start().toStdString(), "");
    {
        const Connection connection = Connect(server);
        ASSERT_EQ(PQstatus(connection.get()), CONNECTION_OK) << PQerrorMessage(connection.get());
        EXPECT_EQ(std::string(PQhost(connection.get())), server.SocketFolder().toStdString())
            << "the connection goes through the cluster's own socket";
        ASSERT_EQ(Execute(connection.get(), "CREATE TABLE stones(name text, hardness real)"), "");
        ASSERT_EQ(Execute(connection.get(), "INSERT INTO stones VALUES ('Azurite', 3.5)"), "");
        EXPECT_EQ(Rows(connection.get(), "SELECT name, hardness FROM stones"),
                  (std::vector<std::vector<std::string>>{{"Azurite", "3.5"}}));
        EXPECT_EQ(Rows(connection.get(), "SHOW listen_addresses"),
                  (std::vector<std::vector<std::string>>{{""}}))
            << "the cluster listens on no TCP address";
    }
    server.Stop();
    EXPECT_FALSE(server.Running());
    const Connection afterStop = Connect(server);
    EXPECT_NE(PQstatus(afterStop.get()), CONNECTION_OK) << "the server still answers after Stop";
}

// One cluster for the dialect's tests, holding a dataset made from the template translated for
// the server.
class ServerDialect : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (PrivateServer::BinaryFolder().isEmpty())
            return;
        server_ = new PrivateServer;
        startError_ = server_->Start().toStdString();
        if (!startError_.empty())
            return;
        Connection connection = Connect(*server_);
        if (PQstatus(connection.get()) != CONNECTION_OK) {
            startError_ = PQerrorMessage(connection.get());
            return;
        }
        std::string error;
        if (!TranslateJetSql(DatasetTemplateSql(), templateSql_, error, SqlTarget::Postgres))
            templateError_ = "the template does not translate: " + error;
        else
            templateError_ =
                Execute(connection.get(), std::string(kServerTextExtension) + ";" + templateSql_);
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
        connection_ = Connect(*server_);
        ASSERT_EQ(PQstatus(connection_.get()), CONNECTION_OK) << PQerrorMessage(connection_.get());
    }

    static PrivateServer* server_;
    static std::string startError_;
    static std::string templateSql_;
    static std::string templateError_;
    Connection connection_;
};

PrivateServer* ServerDialect::server_ = nullptr;
std::string ServerDialect::startError_;
std::string ServerDialect::templateSql_;
std::string ServerDialect::templateError_;

TEST_F(ServerDialect, BuildsTheDatasetTemplateWithItsFixedRows)
{
    ASSERT_EQ(templateError_, "") << templateSql_;
    EXPECT_EQ(Rows(connection_.get(), ForServer("SELECT TYPE_ID, TYPE FROM [Type] ORDER BY 1")),
              (std::vector<std::vector<std::string>>{
                  {"1", "Alphanumeric"}, {"2", "Numeric"}, {"3", "Date/Time"}}));
    EXPECT_EQ(Rows(connection_.get(), "SELECT count(*) > 0 FROM operations WHERE for_argument=1"),
              (std::vector<std::vector<std::string>>{{"t"}}));
}

TEST_F(ServerDialect, RunsEveryTranslatedStatement)
{
    ASSERT_EQ(templateError_, "");
    for (const JetServerCase& c : kJetServerCases) {
        // Each statement runs in a transaction that is rolled back, in front of a schema of its
        // own, so the cases neither see nor collide with each other's tables.
        ASSERT_EQ(Execute(connection_.get(), "BEGIN; CREATE SCHEMA scratch; "
                                             "SET LOCAL search_path TO scratch, public"),
                  "");
        EXPECT_EQ(Execute(connection_.get(), ForServer(c.jet)), "") << c.why << "\n"
                                                                    << ForServer(c.jet);
        ASSERT_EQ(Execute(connection_.get(), "ROLLBACK"), "");
    }
}

TEST_F(ServerDialect, StoresTheNumbersTheFileStores)
{
    ASSERT_EQ(templateError_, "");
    ASSERT_EQ(Execute(connection_.get(), "BEGIN"), "");
    // An identity key is generated when not given, as on the file.
    const auto queries =
        Rows(connection_.get(), ForServer("INSERT INTO [Queries] (QUERY_NAME, IS_TEMPORARY) "
                                          "VALUES (\"Stones\", True) RETURNING QUERY_ID"));
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(
        Execute(connection_.get(),
                ForServer("INSERT INTO Conditions (QUERY_ID, ARGUMENT_DATE, ARGUMENT_NUM, ALL_BUT) "
                          "VALUES (" +
                          queries[0][0] + ", #1/31/2007 6:00 PM#, 0.1, True)")),
        "");
    // Dates are day numbers in double precision, single-precision numbers stay single (0.1 is
    // the nearest float, not the nearest double), True is the 1 of a small integer.
    EXPECT_EQ(Rows(connection_.get(),
                   "SELECT argument_date, pg_typeof(argument_date)::text, "
                   "argument_num::double precision = 0.1::real::double precision, "
                   "pg_typeof(argument_num)::text, all_but, pg_typeof(all_but)::text "
                   "FROM conditions"),
              (std::vector<std::vector<std::string>>{
                  {"39113.75", "double precision", "t", "real", "1", "smallint"}}));
    // A date condition written as a literal finds the row.
    EXPECT_EQ(
        Rows(connection_.get(), ForServer("SELECT count(*) FROM [Conditions] WHERE [ARGUMENT_DATE] "
                                          "Between #1/31/2007# And #2/1/2007# AND ALL_BUT=True")),
        (std::vector<std::vector<std::string>>{{"1"}}));
    ASSERT_EQ(Execute(connection_.get(), "ROLLBACK"), "");
}

TEST_F(ServerDialect, ComparesTextsAsTheFilesNocaseDoes)
{
    ASSERT_EQ(templateError_, "");
    FileDataset file;
    ASSERT_EQ(file.Error(), "");
    // Every statement runs on both engines; the file's answer is the one the server must give.
    const auto onBoth = [this, &file](const std::string& jet) {
        const auto rows = Rows(connection_.get(), ForServer(jet));
        EXPECT_EQ(rows, file.Rows(jet)) << "the engines answer differently: " << jet;
        return rows;
    };
    ASSERT_EQ(Execute(connection_.get(), "BEGIN"), "");
    for (const char* text : {"azurite", "Azurite", "AZURITE", "b", "_x",
                             "\xc3\x89"
                             "clat",
                             "\xc3\xa9"
                             "clat",
                             "Zoisite"})
        onBoth("INSERT INTO [Values] (PROPERTY_ID, VALUE_ANUM) VALUES (NULL, " +
               QuoteSqlText(text) + ")");
    const struct {
        const char* why;
        const char* jet;
        const char* count;
    } conditions[] = {
        {"ASCII letters fold in a condition", "VALUE_ANUM=\"AZURITE\"", "3"},
        {"letters beyond ASCII do not fold",
         "VALUE_ANUM=\"\xc3\xa9"
         "CLAT\"",
         "1"},
        {"a range compares folded: Z and z both sort after b", "VALUE_ANUM > \"b\"", "3"},
        {"LIKE folds too", "VALUE_ANUM LIKE 'azu%'", "3"},
    };
    for (const auto& c : conditions)
        EXPECT_EQ(onBoth(std::string("SELECT count(*) FROM [Values] WHERE ") + c.jet),
                  (std::vector<std::vector<std::string>>{{c.count}}))
            << c.why;
    // ORDER BY folds ASCII letters and orders the rest by code point: _ (5F) before the letters,
    // zoisite between b and the accented letters, the capital accented letter (C3 89) before
    // the small one (C3 A9); equal texts keep their key order.
    EXPECT_EQ(onBoth("SELECT VALUE_ANUM FROM [Values] ORDER BY VALUE_ANUM, VALUE_ID"),
              (std::vector<std::vector<std::string>>{{"_x"},
                                                     {"azurite"},
                                                     {"Azurite"},
                                                     {"AZURITE"},
                                                     {"b"},
                                                     {"Zoisite"},
                                                     {"\xc3\x89"
                                                      "clat"},
                                                     {"\xc3\xa9"
                                                      "clat"}}));
    // A join on text columns matches without regard to ASCII case.
    EXPECT_EQ(onBoth("SELECT count(*) FROM [Values] AS a INNER JOIN [Values] AS b ON "
                     "a.VALUE_ANUM = b.VALUE_ANUM WHERE a.VALUE_ANUM = 'azurite'"),
              (std::vector<std::vector<std::string>>{{"9"}}));
    ASSERT_EQ(Execute(connection_.get(), "ROLLBACK"), "");
}
