// `Tavrin --copy` between a file and a private PostgreSQL cluster (CTest label postgres), run as
// a user runs it: the sample copied file -> server -> file answers every stored query and
// exports its items exactly as the original does, keeps every key, and leaves the server's key
// sequences after the copied keys; a server that holds tables is refused and a copy that fails
// midway leaves the server as it was. Skipped only where no server is installed.
#include "tests/cli/RunTavrin.h"
#include "tests/support/BuildFolders.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

#define SKIP_WITHOUT_A_SERVER()                                                                    \
    if (PrivateServer::BinaryFolder().isEmpty())                                                   \
    GTEST_SKIP() << "no PostgreSQL server is installed (initdb and pg_ctl under "                  \
                    "/usr/lib/postgresql/*/bin): the copies to a server are not tested"

// The stored queries of a dataset file, in their order.
std::vector<std::string> StoredQueries(const std::string& path)
{
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT QUERY_NAME FROM Queries WHERE IS_TEMPORARY = 0 ORDER BY "
                           "USER_ORDER, QUERY_ID",
                           -1, &rows, nullptr) == SQLITE_OK)
        while (sqlite3_step(rows) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return names;
}

// The first column of `sql`'s rows on a dataset file, as SQL literals (a real to 15 digits).
std::vector<std::string> FileColumn(const std::string& path, const std::string& sql)
{
    std::vector<std::string> values;
    sqlite3* db = nullptr;
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &rows, nullptr) == SQLITE_OK)
        while (sqlite3_step(rows) == SQLITE_ROW)
            values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
    else
        values.emplace_back(std::string("error: ") + sqlite3_errmsg(db));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return values;
}

// The first column of the rows `sql` gives on the server; a row "error: ..." when it fails.
std::vector<std::string> ServerColumn(const std::string& connectionText, const std::string& sql)
{
    PGconn* connection = PQconnectdb(connectionText.c_str());
    PGresult* result = PQexec(connection, sql.c_str());
    std::vector<std::string> values;
    if (PQresultStatus(result) != PGRES_TUPLES_OK && PQresultStatus(result) != PGRES_COMMAND_OK)
        values.push_back(std::string("error: ") + PQerrorMessage(connection));
    for (int row = 0; row < PQntuples(result); ++row)
        values.emplace_back(PQgetvalue(result, row, 0));
    PQclear(result);
    PQfinish(connection);
    return values;
}

std::string Dataset(const PrivateServer& server, const char* database)
{
    return server.ConnectionText(database).toStdString();
}

class ServerCopy : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (PrivateServer::BinaryFolder().isEmpty())
            return;
        server_ = new PrivateServer;
        startError_ = server_->Start().toStdString();
        for (const char* database : {"shared", "refused", "broken"})
            if (startError_.empty()) {
                const auto made = ServerColumn(Dataset(*server_, "postgres"),
                                               std::string("CREATE DATABASE ") + database);
                if (!made.empty())
                    startError_ = made.front();
            }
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
    }

    static PrivateServer* server_;
    static std::string startError_;
};

PrivateServer* ServerCopy::server_ = nullptr;
std::string ServerCopy::startError_;

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TEST_F(ServerCopy, FileToServerToFileGivesTheSameQueriesExportAndKeys)
{
    TempFolder folder;
    const std::string sample = CopySampleDataset(folder);
    ASSERT_FALSE(sample.empty());
    const std::string shared = Dataset(*server_, "shared");
    const std::string back = folder.Path("back.tvd");

    const RunResult up = RunTavrin({"--copy", Q(sample), Q(shared)});
    ASSERT_EQ(up.exitCode, 0) << up.err;
    EXPECT_NE(up.err.find("copying table 20 of 20"), std::string::npos) << up.err;
    EXPECT_NE(up.err.find("copied 20 tables"), std::string::npos) << up.err;
    const RunResult down = RunTavrin({"--copy", Q(shared), Q(back)});
    ASSERT_EQ(down.exitCode, 0) << down.err;

    const std::vector<std::string> queries = StoredQueries(sample);
    ASSERT_GE(queries.size(), 3u);
    EXPECT_EQ(StoredQueries(back), queries);
    for (const std::string& query : queries) {
        SCOPED_TRACE(query);
        const RunResult original = RunTavrin({"--query", Q(query), "--csv", "-", Q(sample)});
        const RunResult copied = RunTavrin({"--query", Q(query), "--csv", "-", Q(back)});
        ASSERT_EQ(original.exitCode, 0) << original.err;
        EXPECT_EQ(copied.exitCode, 0) << copied.err;
        EXPECT_EQ(copied.out, original.out);
    }
    const RunResult original = RunTavrin({"--export-items", "-", Q(sample)});
    const RunResult copied = RunTavrin({"--export-items", "-", Q(back)});
    ASSERT_EQ(original.exitCode, 0) << original.err;
    EXPECT_FALSE(original.out.empty());
    EXPECT_EQ(copied.out, original.out);

    // Every value row under its key, numbers as typed: a single-precision number the server
    // keeps as a float comes back as the decimal it was (8.94, not 8.9399995803833).
    const std::string values = "SELECT VALUE_ID || ' ' || PROPERTY_ID || ' ' || "
                               "quote(VALUE_NUMBER) || ' ' || quote(VALUE_DATE) || ' ' || "
                               "quote(VALUE_ANUM) FROM [Values] ORDER BY VALUE_ID";
    EXPECT_EQ(FileColumn(back, values), FileColumn(sample, values));
    const std::string links = "SELECT ITEM_ID || ' ' || ITEM_LINK_ID FROM Hyperlink ORDER BY 1";
    EXPECT_EQ(FileColumn(back, links), FileColumn(sample, links));

    // The server hands out the next key after the copied ones, not 1.
    const auto largest = ServerColumn(shared, "SELECT MAX(item_id) FROM itemset");
    const auto added = ServerColumn(
        shared, "INSERT INTO itemset (item_identifier) VALUES ('new') RETURNING item_id");
    ASSERT_EQ(largest.size(), 1u);
    ASSERT_EQ(added.size(), 1u) << added.front();
    EXPECT_EQ(std::stoll(added.front()), std::stoll(largest.front()) + 1);
}

TEST_F(ServerCopy, RefusesAServerThatHoldsATableAndLeavesIt)
{
    TempFolder folder;
    const std::string sample = CopySampleDataset(folder);
    const std::string refused = Dataset(*server_, "refused");
    ASSERT_EQ(ServerColumn(refused, "CREATE TABLE notes (line text); INSERT INTO notes VALUES "
                                    "('keep')"),
              std::vector<std::string>{});
    const RunResult run = RunTavrin({"--copy", Q(sample), Q(refused)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("already holds tables (notes)"), std::string::npos) << run.err;
    EXPECT_EQ(ServerColumn(refused, "SELECT tablename FROM pg_tables WHERE schemaname = 'public'"),
              std::vector<std::string>{"notes"});
    EXPECT_EQ(ServerColumn(refused, "SELECT line FROM notes"), std::vector<std::string>{"keep"});
}

TEST_F(ServerCopy, AFailureMidwayLeavesTheServerEmpty)
{
    TempFolder folder;
    const std::string dangling = CopySampleDataset(folder);
    ASSERT_FALSE(dangling.empty());
    // A value row of an item that is gone: the server's relations refuse it after the items and
    // parameters were written.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dangling.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO ItemValues (ITEM_ID, VALUE_ID) VALUES (987654, "
                           "(SELECT MIN(VALUE_ID) FROM [Values]))",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string broken = Dataset(*server_, "broken");
    const RunResult run = RunTavrin({"--copy", Q(dangling), Q(broken)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("itemvalues"), std::string::npos) << run.err;
    EXPECT_EQ(ServerColumn(broken, "SELECT tablename FROM pg_tables WHERE schemaname = 'public'"),
              std::vector<std::string>{})
        << "the server keeps nothing of the failed copy";
}
