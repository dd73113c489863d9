/*
 * Three helpers for bulk writes over one connection. BatchInsert collects values until a full
 * batch is waiting and then runs one prepared multi-row INSERT; Flush writes whatever is left
 * through a one-row INSERT. DeferredIndexes reads the CREATE statements of the chosen tables'
 * indexes from sqlite_master, drops them and runs those statements again in Restore.
 * BulkWriteSettings saves the cache size and foreign-key state when built, changes them, and puts
 * them back in its destructor.
 */
#include "store/BulkInsert.h"

#include "store/CellValues.h"
#include "store/DbConnection.h"

#include <algorithm>
#include <strings.h>

namespace {

// For table T, columns a and b, and 3 rows, the result is: INSERT INTO [T] (a, b) VALUES (?, ?),
// (?, ?), (?, ?).
std::string InsertSql(const std::string& table, const std::vector<std::string>& columns, int rows)
{
    std::string sql = "INSERT INTO [" + table + "] (";
    std::string tuple = "(";
    for (size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + columns[i];
        tuple += i ? ", ?" : "?";
    }
    sql += ") VALUES " + tuple + ")";
    for (int row = 1; row < rows; ++row)
        sql += ", " + tuple + ")";
    return sql;
}

// Runs a pragma that sets something; what it answers is not needed.
void RunPragma(CDbConnection& connection, const std::string& pragma)
{
    if (DbEngine* engine = connection.Engine())
        engine->Execute(pragma);
}

int64_t PragmaNumber(CDbConnection& connection, const char* pragma)
{
    CDbStatement read(connection, pragma, false);
    return read.Next() == CDbStatement::Step::Row ? int64_t(read.Column(0).ToDouble()) : 0;
}

}  // namespace

// ---- BatchInsert ------------------------------------------------------------------------------------

BatchInsert::BatchInsert(CDbConnection& connection, const std::string& table,
                         const std::vector<std::string>& columns, int rows)
    : connection_(connection), columns_(columns.size()), rows_(size_t(rows)),
      many_(connection, InsertSql(table, columns, rows), false),
      one_(connection, InsertSql(table, columns, 1), false)
{
    // One full batch of values fits without growing the vector.
    waiting_.reserve(columns_ * rows_);
}

bool BatchInsert::Add(std::initializer_list<CFieldValue> row)
{
    waiting_.insert(waiting_.end(), row.begin(), row.end());
    // With 4 columns and 50 rows, the statement runs at the 200th waiting value.
    if (waiting_.size() < columns_ * rows_)
        return true;
    // On failure the waiting values stay, and nothing is cleared.
    if (!Bind(many_, 0, rows_) || !many_.Run())
        return false;
    waiting_.clear();
    return true;
}

bool BatchInsert::Flush()
{
    // Integer division counts whole rows only; a trailing partial row is not written, but it is
    // still cleared.
    const size_t rows = waiting_.size() / columns_;
    for (size_t row = 0; row < rows; ++row) {
        if (!Bind(one_, row * columns_, 1) || !one_.Run())
            return false;
    }
    waiting_.clear();
    return true;
}

bool BatchInsert::Bind(CDbStatement& statement, size_t first, size_t rows)
{
    // Straight to the engine: the values are of the kinds the columns take, so the statement's
    // own Bind (a copy of each value, coerced to a kind) is not needed.
    if (!statement.IsValid())
        return false;
    for (size_t i = 0; i < rows * columns_; ++i) {
        // Parameters are numbered from 1 across every row of the statement. Value i of the slice
        // is bound at i+1, so row 2 of a 3-column batch starts at parameter 4.
        if (!BindFieldValue(*statement.Cursor(), int(i + 1), waiting_[first + i]))
            return connection_.ReportEngineError();
    }
    return true;
}

// ---- DeferredIndexes ------------------------------------------------------------------------------------

DeferredIndexes::DeferredIndexes(CDbConnection& connection,
                                 std::initializer_list<const char*> tables,
                                 std::initializer_list<const char*> kept)
    : connection_(connection), tables_(tables.begin(), tables.end()),
      kept_(kept.begin(), kept.end())
{}

bool DeferredIndexes::Drop()
{
    // Automatic indexes made for UNIQUE and PRIMARY KEY constraints have no sql, so that filter
    // leaves them out. The statement is prepared once and rebound for each table.
    CDbStatement read(connection_,
                      "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 "
                      "AND sql IS NOT NULL ORDER BY name",
                      false);
    std::vector<std::pair<std::string, std::string>> found;
    // Every table is read before anything is dropped, so a failure while reading drops nothing.
    for (const std::string& table : tables_) {
        if (!read.IsValid() || !read.Bind(1, CFieldValue::Text(table)))
            return false;
        CDbStatement::Step step;
        while ((step = read.Next()) == CDbStatement::Step::Row) {
            std::string name = read.Column(0).ToText();
            const bool keep = std::any_of(kept_.begin(), kept_.end(), [&](const std::string& k) {
                return strcasecmp(k.c_str(), name.c_str()) == 0;
            });
            if (!keep)
                found.emplace_back(std::move(name), read.Column(1).ToText());
        }
        // A step that ends other than Done is an engine error. Reset readies the statement for the
        // next table.
        if (step != CDbStatement::Step::Done || !read.Reset())
            return false;
    }
    for (auto& index : found) {
        std::string name = index.first;
        // Each double quote in the name is doubled so the name stays inside its quoted identifier.
        // A"b becomes A""b, and the search resumes at quote + 2, past the pair.
        for (size_t quote = name.find('"'); quote != std::string::npos;
             quote = name.find('"', quote + 2))
            name.insert(quote, 1, '"');
        if (!CDbStatement(connection_, "DROP INDEX \"" + name + "\"", false).Run())
            return false;
        // An index enters dropped_ only after its DROP succeeded, so the list holds exactly what
        // is gone.
        dropped_.push_back(std::move(index));
    }
    return true;
}

bool DeferredIndexes::Restore()
{
    // Stops at the first CREATE that fails, and dropped_ keeps every entry.
    for (const auto& [name, create] : dropped_) {
        if (!CDbStatement(connection_, create, false).Run())
            return false;
    }
    dropped_.clear();
    return true;
}

// ---- BulkWriteSettings ----------------------------------------------------------------------------------

BulkWriteSettings::BulkWriteSettings(CDbConnection& connection, uint64_t cacheKibibytes)
    : connection_(connection), cacheSize_(PragmaNumber(connection, "PRAGMA cache_size")),
      inTransaction_(connection.Engine() && connection.Engine()->InTransaction()),
      foreignKeys_(PragmaNumber(connection, "PRAGMA foreign_keys") != 0)
{
    // A negative cache_size is a size in kibibytes; the saved value was read before this change.
    RunPragma(connection_, "PRAGMA cache_size = -" + std::to_string(cacheKibibytes));
    // foreign_keys cannot be changed inside a transaction, so there the checks are deferred to the
    // commit instead.
    RunPragma(connection_,
              inTransaction_ ? "PRAGMA defer_foreign_keys = ON" : "PRAGMA foreign_keys = OFF");
}

BulkWriteSettings::~BulkWriteSettings()
{
    // Writes back the number read at construction, which may be negative (kibibytes) or positive
    // (pages).
    RunPragma(connection_, "PRAGMA cache_size = " + std::to_string(cacheSize_));
    // Inside a transaction nothing is switched back, because the engine clears defer_foreign_keys
    // itself at commit or rollback.
    if (!inTransaction_ && foreignKeys_)
        RunPragma(connection_, "PRAGMA foreign_keys = ON");
}
