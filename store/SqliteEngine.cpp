/*
 * Puts the engine interface onto SQLite's C API. Each prepared statement is wrapped in a
 * SqliteCursor that owns it and finalizes it when destroyed, while the catalogue queries
 * (FindTable, TableNames, TableColumns, CheckStorage) prepare short-lived statements of their own.
 * Open closes any earlier handle, then turns on extended result codes, a two-second busy wait, a
 * progress handler that asks the step check, and foreign keys. SqliteHandleOf and
 * SqliteStatementOf hand back the raw handles for file-specific code, and give null for objects of
 * other engines.
 */
#include "store/SqliteEngine.h"

#include "store/DbConnection.h"
#include "store/TextRules.h"

#include <sqlite3.h>

namespace {

// Owns one prepared statement and finalizes it on destruction. The views that Text and Blob return
// point into SQLite's memory and last only until the next Next, Reset or type conversion of that
// column.
class SqliteCursor final : public DbCursor {
public:
    explicit SqliteCursor(sqlite3_stmt* statement) : statement_(statement) {}
    ~SqliteCursor() override { sqlite3_finalize(statement_); }

    bool BindNull(int index) override { return sqlite3_bind_null(statement_, index) == SQLITE_OK; }
    bool BindInteger(int index, int64_t value) override
    {
        return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
    }
    bool BindReal(int index, double value) override
    {
        return sqlite3_bind_double(statement_, index, value) == SQLITE_OK;
    }
    // With `stable` SQLite keeps the pointer without copying, so the caller must keep the text
    // alive until it is rebound, reset or finalized. Otherwise SQLite copies it at once.
    bool BindText(int index, std::string_view text, bool stable) override
    {
        return sqlite3_bind_text(statement_, index, text.data(), int(text.size()),
                                 stable ? SQLITE_STATIC : SQLITE_TRANSIENT) == SQLITE_OK;
    }
    // Blobs are always copied, so the caller's bytes may go away right after the call.
    bool BindBlob(int index, std::string_view bytes) override
    {
        return sqlite3_bind_blob(statement_, index, bytes.data(), int(bytes.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }

    Step Next() override
    {
        switch (sqlite3_step(statement_)) {
        case SQLITE_ROW: return Step::Row;
        case SQLITE_DONE: return Step::Done;
        // Busy, interrupted (the step check said stop) and constraint failures all land here; the
        // message comes from the engine's ErrorText.
        default: return Step::Error;
        }
    }
    bool Reset() override { return sqlite3_reset(statement_) == SQLITE_OK; }

    int ColumnCount() const override { return sqlite3_column_count(statement_); }
    std::string ColumnName(int column) const override
    {
        const char* name = sqlite3_column_name(statement_, column);
        return name ? name : "";
    }
    const char* DeclaredType(int column) const override
    {
        // Null for an expression column or a column declared without a type.
        return sqlite3_column_decltype(statement_, column);
    }
    CellKind CellAt(int column) const override
    {
        switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER: return CellKind::Integer;
        case SQLITE_FLOAT: return CellKind::Real;
        case SQLITE_TEXT: return CellKind::Text;
        case SQLITE_BLOB: return CellKind::Blob;
        // SQLITE_NULL and any unknown code read as Null.
        default: return CellKind::Null;
        }
    }
    int64_t Integer(int column) const override { return sqlite3_column_int64(statement_, column); }
    double Real(int column) const override { return sqlite3_column_double(statement_, column); }
    std::string_view Text(int column) const override
    {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        // A NULL cell gives an empty view, just like empty text; only CellAt tells the two apart.
        if (!bytes)
            return {};
        return {bytes, size_t(sqlite3_column_bytes(statement_, column))};
    }
    std::string_view Blob(int column) const override
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        if (!bytes)
            return {};
        return {bytes, size_t(sqlite3_column_bytes(statement_, column))};
    }

    sqlite3_stmt* Handle() const { return statement_; }

private:
    sqlite3_stmt* statement_;
};

// A statement prepared for one call and finalized with the guard.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    // Finalizing a null handle does nothing, so a failed prepare still unwinds cleanly.
    ~Statement() { sqlite3_finalize(handle); }
};

// Copies the column's text up to its first NUL byte; a NULL cell gives an empty string.
std::string TextOf(sqlite3_stmt* statement, int column)
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!bytes)
        return {};
    return std::string(TextBeforeNul({bytes, size_t(sqlite3_column_bytes(statement, column))}));
}

}  // namespace

SqliteEngine::~SqliteEngine() { Close(); }

std::string SqliteEngine::Version() const { return sqlite3_libversion(); }

bool SqliteEngine::Open(const std::string& path, bool readOnly, std::string& error)
{
    Close();
    // Read-only when the caller asks for it or when the file cannot be written.
    readOnly_ = readOnly || !IsWritableFile(path);
    const int flags = readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        // A handle is usually returned even when opening fails, and its message names the cause;
        // only a null handle means memory ran out.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        error = message + ": " + path;
        return false;
    }
    // Also read-only when SQLite reports the main database as read-only after a read-write open.
    readOnly_ = readOnly_ || sqlite3_db_readonly(db_, "main") == 1;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Every 1000 virtual-machine steps; a nonzero answer interrupts the running statement.
    sqlite3_progress_handler(db_, 1000, &SqliteEngine::AskStepCheck, this);
    if (sqlite3_exec(db_, "PRAGMA foreign_keys=ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool SqliteEngine::Close()
{
    // Having no handle counts as closed.
    const bool closed = !db_ || sqlite3_close_v2(db_) == SQLITE_OK;
    if (!closed)
        return false;  // the handle stays so that its error can be read
    db_ = nullptr;
    readOnly_ = false;
    return true;
}

bool SqliteEngine::Prepare(std::string_view sql, std::unique_ptr<DbCursor>& cursor,
                           size_t* consumed)
{
    cursor.reset();
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), int(sql.size()), &statement, &tail) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return false;
    }
    if (consumed)
        *consumed = tail ? size_t(tail - sql.data()) : sql.size();
    // Text holding only whitespace or comments succeeds with a null cursor.
    if (statement)
        cursor = std::make_unique<SqliteCursor>(statement);
    return true;
}

bool SqliteEngine::Execute(const std::string& sql)
{
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Autocommit off means an explicit transaction is open.
bool SqliteEngine::InTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

std::string SqliteEngine::ErrorText() const { return db_ ? sqlite3_errmsg(db_) : "out of memory"; }

uint64_t SqliteEngine::TotalChanges() const
{
    return db_ ? uint64_t(sqlite3_total_changes64(db_)) : 0;
}

int64_t SqliteEngine::RowsChanged() const { return db_ ? sqlite3_changes64(db_) : 0; }

int64_t SqliteEngine::LastInsertKey() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

std::string SqliteEngine::QuoteName(const std::string& name) const { return QuoteSqlName(name); }

void SqliteEngine::SetStepCheck(std::function<bool()> stop) { stop_ = std::move(stop); }

int SqliteEngine::AskStepCheck(void* engine)
{
    const auto* self = static_cast<SqliteEngine*>(engine);
    // Returning 1 makes SQLite stop the statement with SQLITE_INTERRUPT.
    return self->stop_ && self->stop_() ? 1 : 0;
}

bool SqliteEngine::FindTable(const std::string& name, bool& found)
{
    found = false;
    Statement statement;
    const char* sql = "SELECT type FROM sqlite_schema WHERE name=?1 COLLATE NOCASE";
    if (sqlite3_prepare_v2(db_, sql, -1, &statement.handle, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement.handle, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    const int result = sqlite3_step(statement.handle);
    // A view or index of that name leaves found false, yet the lookup itself still succeeds.
    found = result == SQLITE_ROW && TextOf(statement.handle, 0) == "table";
    return result == SQLITE_ROW || result == SQLITE_DONE;
}

DbEngine::ListResult SqliteEngine::TableNames(std::vector<std::string>& names)
{
    names.clear();
    Statement statement;
    // The underscore is escaped because it is a LIKE wildcard: "sqlite_stat1" is left out, but a
    // table named "sqliteX" is listed.
    const char* sql =
        "SELECT name FROM sqlite_schema WHERE type='table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY name COLLATE NOCASE";
    if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &statement.handle, nullptr) != SQLITE_OK)
        return ListResult::Unreadable;
    int result = SQLITE_OK;
    while ((result = sqlite3_step(statement.handle)) == SQLITE_ROW)
        names.push_back(TextOf(statement.handle, 0));
    // On Unfinished, `names` keeps the rows read before the error.
    return result == SQLITE_DONE ? ListResult::Listed : ListResult::Unfinished;
}

bool SqliteEngine::TableColumns(const std::string& table, std::vector<std::string>& columns)
{
    columns.clear();
    Statement statement;
    // An unknown table yields no rows, so the result is true with empty `columns`.
    if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info(?1, 'main')", -1,
                           &statement.handle, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement.handle, 1, table.c_str(), -1, SQLITE_STATIC);
    int step = SQLITE_OK;
    while ((step = sqlite3_step(statement.handle)) == SQLITE_ROW)
        columns.push_back(TextOf(statement.handle, 0));
    return step == SQLITE_DONE;
}

FileCheck SqliteEngine::CheckStorage(std::string& problem)
{
    problem.clear();
    sqlite3_stmt* statement = nullptr;
    // The argument 1 stops the check at its first problem row; a single row reading "ok" means no
    // problem was found.
    int result = sqlite3_prepare_v2(db_, "PRAGMA main.quick_check(1)", -1, &statement, nullptr);
    if (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW)
        problem = TextOf(statement, 0);
    else
        problem = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    if (result == SQLITE_ROW && problem == "ok") {
        problem.clear();
        return FileCheck::Sound;
    }
    if (result == SQLITE_ROW)
        return FileCheck::Damaged;
    // Extended codes are on (see Open), so the low byte gives the primary code; for example
    // SQLITE_CORRUPT_VTAB reduces to SQLITE_CORRUPT. Other failures, such as a busy file, leave
    // the file Unchecked.
    const int primary = result & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? FileCheck::Damaged
                                                                 : FileCheck::Unchecked;
}

sqlite3* SqliteHandleOf(const DbEngine* engine)
{
    // Null for a null engine or for any other engine type.
    const auto* file = dynamic_cast<const SqliteEngine*>(engine);
    return file ? file->Handle() : nullptr;
}

sqlite3_stmt* SqliteStatementOf(const DbCursor* cursor)
{
    // Null for a null cursor or for a cursor made by another engine.
    const auto* file = dynamic_cast<const SqliteCursor*>(cursor);
    return file ? file->Handle() : nullptr;
}
