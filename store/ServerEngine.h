// A dataset on a database server, reached through the server's client library: the dataset's
// tables live in the database's public schema, the connection's working tables are temporary
// tables of its session. Statements arrive in the server's dialect (JetSql.h) with the file
// engine's parameter marks (?, ?NNN), which become the server's ($1...); every value is bound,
// never spliced into a statement, and the connection text is handed to the client library as
// given.
//
// Column kinds come from the declared types of the columns a result reads (the catalogue of the
// server), as the file engine's do: integer LONG, smallint SHORT, real SINGLE, double precision
// DOUBLE, numeric CURRENCY, the case-insensitive text TEXT. A value of a single-precision column
// is read as the float it is, so it equals the file's float-rounded double.
#pragma once

#include "store/DbEngine.h"

#include <map>
#include <utility>

struct pg_conn;

// Whether `target` names a server dataset rather than a file: a postgresql:// or postgres:// URI,
// or a key=value connection text ("host=... dbname=...").
bool IsServerDatasetName(const std::string& target);

// `target` as the title and messages show it: without its password (in a URI's user part, a
// password= parameter or key=value pair), which stays out of everything the program shows or
// keeps.
std::string ServerDisplayName(const std::string& target);

class ServerEngine final : public DbEngine {
public:
    ServerEngine() = default;
    ~ServerEngine() override;

    const char* Name() const override { return "PostgreSQL"; }
    std::string Version() const override;
    const char* Provider() const override { return "libpq"; }
    SqlTarget Dialect() const override { return SqlTarget::Postgres; }

    // A role that may not change the dataset's tables opens it for reading only; so does
    // `readOnly`, for which every transaction of the session is read-only.
    bool Open(const std::string& connectionText, bool readOnly, std::string& error) override;
    bool Close() override;
    bool IsOpen() const override { return connection_ != nullptr; }
    bool IsReadOnly() const override { return readOnly_; }

    bool Prepare(std::string_view sql, std::unique_ptr<DbCursor>& cursor,
                 size_t* consumed = nullptr) override;
    bool Execute(const std::string& sql) override;
    bool InTransaction() const override;
    std::string ErrorText() const override { return error_; }

    uint64_t TotalChanges() const override { return totalChanges_; }
    int64_t RowsChanged() const override { return rowsChanged_; }
    int64_t LastInsertKey() const override { return lastInsertKey_; }
    // Names are stored in lower case (the translator writes them so).
    std::string QuoteName(const std::string& name) const override;
    // The table's primary key column.
    std::string RowKeyColumn(const std::string& table) override;

    // Asked before each statement runs (a statement on the server cannot be stopped midway).
    void SetStepCheck(std::function<bool()> stop) override { stop_ = std::move(stop); }

    bool FindTable(const std::string& name, bool& found) override;
    ListResult TableNames(std::vector<std::string>& names) override;
    bool TableColumns(const std::string& table, std::vector<std::string>& columns) override;
    FileCheck CheckStorage(std::string& problem) override;

    // ---- For the cursors -----------------------------------------------------------------------
    pg_conn* Connection() const { return connection_; }
    void SetError(const std::string& text) { error_ = text; }
    bool AskedToStop() const { return stop_ && stop_(); }
    // A statement changed `rows` rows; an insert made `key` (when it made one).
    void NoteChanges(int64_t rows);
    void NoteInsertKey(int64_t key) { lastInsertKey_ = key; }
    // The declared type of column `column` (from 1) of the table with identifier `table`, as the
    // file's declared type names it; null when it has none the program knows.
    const char* DeclaredTypeOf(unsigned table, int column);

private:
    // Runs a statement with text parameters and gives its rows; false with error_.
    bool Query(const std::string& sql, const std::vector<std::string>& parameters,
               std::vector<std::vector<std::string>>& rows);

    pg_conn* connection_ = nullptr;
    bool readOnly_ = false;
    std::string error_;
    uint64_t totalChanges_ = 0;
    int64_t rowsChanged_ = 0;
    int64_t lastInsertKey_ = 0;
    int statementNumber_ = 0;
    std::function<bool()> stop_;
    std::map<std::pair<unsigned, int>, std::string> declaredTypes_;
    std::map<std::string, std::string> rowKeys_;
};

// ---- Statement text ------------------------------------------------------------------------------
// The first statement of `sql` with the parameter marks ? and ?NNN written as $N (a plain ? takes
// the number after the largest so far), and how much of `sql` it took (past its semicolon). Marks
// inside literals, quoted names and comments are left alone. `parameters` receives the largest
// number used.
std::string ServerStatementText(std::string_view sql, size_t& consumed, int& parameters);
