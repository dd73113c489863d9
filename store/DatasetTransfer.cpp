/*
 * Copies a whole dataset between a file and a server, in either direction. Transfer::Run calls the
 * steps in a fixed order: open the source in a read transaction, create the destination from the
 * template inside a transaction, match tables and columns by name without regard to case, delete
 * the template's fixed rows, copy each table in template order with multi-row inserts, move the
 * server's key sequences, then commit and, for a file, link the partial file into place. The first
 * failing step stops the chain; Abandon rolls back and removes the partial file, and the source is
 * always rolled back and closed.
 */
#include "store/DatasetTransfer.h"

#include "store/DatasetTemplate.h"
#include "store/ServerEngine.h"
#include "store/SqliteEngine.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Rows written by one insert statement: fewer round trips to a server, and within the limits
// both engines put on the number of parameters of a statement.
constexpr int kBatchRows = 500;
// Batches get smaller for wide tables so that rows times columns stays at or under this count;
// CopyTable works out the size.
constexpr int kMaxParameters = 30000;

std::string ShownName(const std::string& dataset)
{
    return IsServerDatasetName(dataset) ? ServerDisplayName(dataset) : dataset;
}

std::unique_ptr<DbEngine> EngineFor(const std::string& dataset)
{
    if (IsServerDatasetName(dataset))
        return std::make_unique<ServerEngine>();
    return std::make_unique<SqliteEngine>();
}

// The template's tables in the order it creates them: every table comes after the tables its
// rows refer to, so rows copied in this order always find what they refer to.
std::vector<std::string> TemplateTables()
{
    // Captures the bracketed name after each CREATE TABLE, in the order the tables appear in the
    // template.
    static const std::regex create(R"(CREATE TABLE \[([^\]]+)\])", std::regex::icase);
    std::vector<std::string> tables;
    const std::string& sql = DatasetTemplateSql();
    for (auto it = std::sregex_iterator(sql.begin(), sql.end(), create);
         it != std::sregex_iterator(); ++it)
        tables.push_back((*it)[1].str());
    return tables;
}

// The stored name of `wanted` among `names`, compared without regard to ASCII case; empty when
// absent.
std::string StoredName(const std::vector<std::string>& names, const std::string& wanted)
{
    // Both sides are lowered once per compare; the first match in `names` wins.
    const std::string key = AsciiLowered(wanted);
    for (const std::string& name : names)
        if (AsciiLowered(name) == key)
            return name;
    return {};
}

// One table to copy: its name and columns on both sides, in the same order.
struct TablePlan {
    // Kept for progress reports and messages, whatever case each side uses.
    std::string table;  // as the template names it
    std::string sourceTable;
    std::string destinationTable;
    // Only columns the source has; destination columns the source lacks are not written.
    std::vector<std::string> sourceColumns;
    std::vector<std::string> destinationColumns;
};

// One value read from the source, held until its batch is written.
struct Cell {
    // The kind says which member holds the value: integer, real, or bytes for both text and blob.
    CellKind kind = CellKind::Null;
    int64_t integer = 0;
    double real = 0;
    std::string bytes;
};

class Transfer {
public:
    Transfer(const std::string& source, const std::string& destination,
             const TransferProgressCallback& progress)
        : sourceName_(source), destinationName_(destination), progress_(progress)
    {}

    bool Run(std::string& error);

private:
    bool OpenSource();
    bool PrepareDestination();
    bool PlanTables();
    bool EmptyTemplateRows();
    bool CopyTable(const TablePlan& plan, int number);
    bool WriteRows(const TablePlan& plan, const std::vector<Cell>& cells, int rows,
                   std::unique_ptr<DbCursor>& statement, int& statementRows);
    bool MoveSequencesPastKeys();
    bool FinishDestination();
    void Abandon();

    // Always false, so that a step can end with return Fail(...) and the error is kept in error_.
    bool Fail(const std::string& text)
    {
        error_ = text;
        return false;
    }
    bool SourceFailed(const std::string& what)
    {
        return Fail("cannot read " + ShownName(sourceName_) + " (" + what +
                    "): " + source_->ErrorText());
    }
    bool DestinationFailed(const std::string& what)
    {
        return Fail("cannot write " + ShownName(destinationName_) + " (" + what +
                    "): " + destination_->ErrorText());
    }

    const std::string sourceName_;
    const std::string destinationName_;
    // Held by reference, so the callback must outlive the Transfer; TransferDataset keeps it for
    // the whole Run.
    const TransferProgressCallback& progress_;
    std::unique_ptr<DbEngine> source_;
    std::unique_ptr<DbEngine> destination_;
    std::string partialFile_;  // the file being built, when the destination is a file
    std::vector<TablePlan> plans_;
    int64_t totalRows_ = 0;
    std::string error_;
};

bool Transfer::OpenSource()
{
    std::error_code failure;
    // A server name has no file to check, so only file names are tested before opening.
    if (!IsServerDatasetName(sourceName_) && !fs::is_regular_file(sourceName_, failure))
        return Fail(sourceName_ + " is not a dataset file");
    source_ = EngineFor(sourceName_);
    std::string why;
    if (!source_->Open(sourceName_, true, why))
        return Fail("cannot open " + ShownName(sourceName_) + ": " + why);
    // One transaction gives the copy one consistent state of a dataset others may be changing.
    const std::string begin = source_->Dialect() == SqlTarget::Postgres
                                  ? "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"
                                  : "BEGIN";
    // SourceFailed returns false, so this is true only when the transaction started.
    return source_->Execute(begin) || SourceFailed("start");
}

bool Transfer::PrepareDestination()
{
    const std::string shown = ShownName(destinationName_);
    if (!IsServerDatasetName(destinationName_)) {
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(destinationName_, ignored)))
            return Fail(destinationName_ + " already exists; it was left as it is");
        // The template is built under the partial name, then filled; the destination name is taken
        // only in FinishDestination.
        partialFile_ = destinationName_ + ".part-" + std::to_string(::getpid());
        fs::remove(partialFile_, ignored);
        std::string why;
        // CreateDataset leaves a whole template dataset under the partial name, which is then
        // opened and filled.
        if (!CreateDataset(partialFile_, why)) {
            fs::remove(partialFile_, ignored);
            partialFile_.clear();
            return Fail(why);
        }
        destination_ = std::make_unique<SqliteEngine>();
        if (!destination_->Open(partialFile_, false, why))
            return Fail("cannot write " + shown + ": " + why);
        return destination_->Execute("BEGIN") || DestinationFailed("start");
    }
    destination_ = std::make_unique<ServerEngine>();
    std::string why;
    if (!destination_->Open(destinationName_, false, why))
        return Fail("cannot open " + shown + ": " + why);
    std::vector<std::string> tables;
    if (destination_->TableNames(tables) != DbEngine::ListResult::Listed)
        return DestinationFailed("list its tables");
    // Only an empty database is written to; the first table found is named.
    if (!tables.empty())
        return Fail(shown + " already holds tables (" + tables.front() +
                    "); a dataset is copied only into an empty database, so it was left as it is");
    std::string script;
    if (!TranslateJetSql(DatasetTemplateSql(), script, why, SqlTarget::Postgres))
        return Fail("cannot write " + shown + ": " + why);
    if (!destination_->Execute("BEGIN"))
        return DestinationFailed("start");
    // The tables are created inside the copy's transaction, so a rollback anywhere later leaves
    // the database empty again.
    return destination_->Execute(std::string(kServerTextExtension) + ";\n" + script) ||
           DestinationFailed("create the tables");
}

bool Transfer::PlanTables()
{
    std::vector<std::string> sourceTables;
    std::vector<std::string> destinationTables;
    if (source_->TableNames(sourceTables) != DbEngine::ListResult::Listed)
        return SourceFailed("list its tables");
    if (destination_->TableNames(destinationTables) != DbEngine::ListResult::Listed)
        return DestinationFailed("list its tables");
    const std::vector<std::string> order = TemplateTables();
    // Any source table the template does not know stops the copy before a row is written.
    for (const std::string& table : sourceTables)
        if (StoredName(order, table).empty())
            return Fail(ShownName(sourceName_) + " holds a table a dataset does not have (" +
                        table + "); nothing was copied");
    for (const std::string& table : order) {
        TablePlan plan;
        plan.table = table;
        plan.sourceTable = StoredName(sourceTables, table);
        plan.destinationTable = StoredName(destinationTables, table);
        // The plan is skipped, and the template's table is kept; EmptyTemplateRows never empties
        // it.
        if (plan.sourceTable.empty())
            continue;  // an older dataset without it: the destination keeps the template's
        if (plan.destinationTable.empty())
            return Fail("the new dataset has no table " + table);
        std::vector<std::string> columns, targets;
        if (!source_->TableColumns(plan.sourceTable, columns))
            return SourceFailed("columns of " + table);
        if (!destination_->TableColumns(plan.destinationTable, targets))
            return DestinationFailed("columns of " + table);
        // Every source column needs a counterpart in the destination, or the copy is refused.
        for (const std::string& column : columns) {
            const std::string target = StoredName(targets, column);
            if (target.empty())
                return Fail(ShownName(sourceName_) + " has a column a dataset does not have (" +
                            table + "." + column + "); nothing was copied");
            plan.sourceColumns.push_back(column);
            plan.destinationColumns.push_back(target);
        }
        // A table with no columns gets no plan, so every width later used for division is at least
        // one.
        if (!plan.sourceColumns.empty())
            plans_.push_back(std::move(plan));
    }
    return true;
}

// The template's fixed rows make way for the source's own, keys and all.
bool Transfer::EmptyTemplateRows()
{
    // Tables are emptied in the reverse of template order, so a table that refers to another is
    // emptied before the table it refers to.
    for (auto plan = plans_.rbegin(); plan != plans_.rend(); ++plan)
        if (!destination_->Execute("DELETE FROM " + QuoteSqlName(plan->destinationTable)))
            return DestinationFailed("empty " + plan->destinationTable);
    return true;
}

std::string InsertStatement(const TablePlan& plan, int rows)
{
    std::string columns, marks;
    for (size_t i = 0; i < plan.destinationColumns.size(); ++i) {
        // With two columns and three rows this gives "INSERT INTO table (A, B) VALUES (?, ?), (?,
        // ?), (?, ?)", six parameters, with names quoted by QuoteSqlName.
        columns += (i ? ", " : "") + QuoteSqlName(plan.destinationColumns[i]);
        marks += i ? ", ?" : "?";
    }
    std::string sql =
        "INSERT INTO " + QuoteSqlName(plan.destinationTable) + " (" + columns + ") VALUES ";
    for (int row = 0; row < rows; ++row)
        sql += (row ? ", (" : "(") + marks + ")";
    return sql;
}

// The double a single-precision value was typed as: its shortest decimal form read back, so a
// number a server keeps as a float (8.94f) returns to a file as the 8.94 it was, not as
// 8.9399995803833.
double TypedValueOfSingle(double value)
{
    char text[32];
    // to_chars writes the shortest text that reads back as the same float; if either conversion
    // fails, the value is kept as it came.
    const auto written = std::to_chars(text, text + sizeof text, float(value));
    double typed = value;
    if (written.ec == std::errc() && std::from_chars(text, written.ptr, typed).ec == std::errc())
        return typed;
    return value;
}

Cell ReadCell(const DbCursor& from, int column, bool single)
{
    Cell cell;
    cell.kind = from.CellAt(column);
    switch (cell.kind) {
    case CellKind::Null: break;
    case CellKind::Integer: cell.integer = from.Integer(column); break;
    case CellKind::Real:
        cell.real = single ? TypedValueOfSingle(from.Real(column)) : from.Real(column);
        break;
    // The bytes are copied so the value outlives the source row; cells are held until their batch
    // is written.
    case CellKind::Text: cell.bytes = std::string(from.Text(column)); break;
    case CellKind::Blob: cell.bytes = std::string(from.Blob(column)); break;
    }
    return cell;
}

bool BindCell(DbCursor& to, int index, const Cell& cell)
{
    switch (cell.kind) {
    case CellKind::Null: return to.BindNull(index);
    case CellKind::Integer: return to.BindInteger(index, cell.integer);
    case CellKind::Real: return to.BindReal(index, cell.real);
    case CellKind::Text: return to.BindText(index, cell.bytes, true);
    case CellKind::Blob: return to.BindBlob(index, cell.bytes);
    }
    return false;
}

bool Transfer::WriteRows(const TablePlan& plan, const std::vector<Cell>& cells, int rows,
                         std::unique_ptr<DbCursor>& statement, int& statementRows)
{
    // The prepared insert is kept while the batch size stays the same; usually only the last,
    // shorter batch prepares a new one.
    if (!statement || statementRows != rows) {
        statement.reset();
        if (!destination_->Prepare(InsertStatement(plan, rows), statement) || !statement)
            return DestinationFailed(plan.destinationTable);
        statementRows = rows;
    }
    // Cells are laid out row after row, so cell i binds parameter i + 1 across all rows of the
    // batch.
    for (size_t i = 0; i < cells.size(); ++i)
        if (!BindCell(*statement, int(i) + 1, cells[i]))
            return DestinationFailed(plan.destinationTable);
    // Next runs the insert, and Reset readies it for the next batch's bindings.
    if (statement->Next() == DbCursor::Step::Error || !statement->Reset())
        return DestinationFailed(plan.destinationTable);
    return true;
}

bool Transfer::CopyTable(const TablePlan& plan, int number)
{
    std::string columns;
    for (size_t i = 0; i < plan.sourceColumns.size(); ++i)
        columns += (i ? ", " : "") + QuoteSqlName(plan.sourceColumns[i]);
    std::unique_ptr<DbCursor> from;
    if (!source_->Prepare("SELECT " + columns + " FROM " + QuoteSqlName(plan.sourceTable), from) ||
        !from)
        return SourceFailed(plan.sourceTable);
    const int width = int(plan.sourceColumns.size());
    // Only a server keeps single-precision columns as floats; a file keeps the double typed.
    std::vector<bool> single(size_t(width), false);
    if (source_->Dialect() == SqlTarget::Postgres)
        for (int column = 0; column < width; ++column) {
            const char* declared = from->DeclaredType(column);
            // A column counts as single precision only when its declared type is exactly "SINGLE".
            single[size_t(column)] = declared && std::string(declared) == "SINGLE";
        }
    // For 100 columns, 30000 / 100 allows 300 rows; for 10 columns it allows 3000, capped at 500;
    // for more than 30000 columns it is still 1.
    const int batch = std::max(1, std::min(kBatchRows, kMaxParameters / width));
    std::unique_ptr<DbCursor> insert;
    int insertRows = 0;
    std::vector<Cell> cells;
    int64_t tableRows = 0;
    bool more = true;
    bool reported = false;
    while (more) {
        const DbCursor::Step step = from->Next();
        if (step == DbCursor::Step::Error)
            return SourceFailed(plan.sourceTable);
        // After the last row, `more` is false and no cells are added, so the rows still pending
        // are flushed below.
        more = step == DbCursor::Step::Row;
        for (int column = 0; more && column < width; ++column)
            cells.push_back(ReadCell(*from, column, single[size_t(column)]));
        // This continues while rows come and the batch is not full, or when nothing is pending and
        // a report was already made. With a batch of 500 and 1000 rows, writes happen at 500 and
        // 1000, and the end adds nothing; an empty table is reported once with 0 rows.
        const int pending = int(cells.size()) / width;
        // Every batch is reported, and an empty table once.
        if ((more && pending < batch) || (pending == 0 && reported))
            continue;
        if (pending > 0 && !WriteRows(plan, cells, pending, insert, insertRows))
            return false;
        cells.clear();
        tableRows += pending;
        totalRows_ += pending;
        reported = true;
        // A callback answering false cancels the copy; Run then abandons the destination.
        if (progress_ &&
            !progress_({plan.table, number, int(plans_.size()), tableRows, totalRows_}))
            return Fail("the copy was cancelled; " + ShownName(destinationName_) +
                        " was left as it was");
    }
    return true;
}

// A server hands out keys from a sequence that knows nothing of the copied rows: each one
// starts after the largest key copied.
bool Transfer::MoveSequencesPastKeys()
{
    if (destination_->Dialect() != SqlTarget::Postgres)
        return true;  // the file engine moves its own past every key inserted
    for (const TablePlan& plan : plans_) {
        // The key is used quoted in MAX; its first and last characters are dropped to give the
        // bare name to pg_get_serial_sequence.
        const std::string key = destination_->RowKeyColumn(plan.destinationTable);
        if (key.empty())
            continue;
        const std::string table = QuoteSqlName(plan.destinationTable);
        // setval(seq, COALESCE(MAX, 1), MAX IS NOT NULL): with a largest key of 42 the next key is
        // 43, and an empty table sets 1 as not yet called, so the next key is 1. The WHERE clause
        // gives no row when the key has no sequence, so nothing is set.
        const std::string sql = "SELECT setval(pg_get_serial_sequence('" + table + "', '" +
                                key.substr(1, key.size() - 2) + "'), COALESCE(MAX(" + key +
                                "), 1), MAX(" + key + ") IS NOT NULL) FROM " + table +
                                " WHERE pg_get_serial_sequence('" + table + "', '" +
                                key.substr(1, key.size() - 2) + "') IS NOT NULL";
        if (!destination_->Execute(sql))
            return DestinationFailed("move the key sequence of " + plan.destinationTable);
    }
    return true;
}

bool Transfer::FinishDestination()
{
    if (!destination_->Execute("COMMIT"))
        return DestinationFailed("commit");
    // A server destination is finished once it commits; a file still has to be put in place.
    if (partialFile_.empty())
        return true;
    // The file is closed before it is linked, so the whole dataset is on disk under its new name.
    if (!destination_->Close())
        return DestinationFailed("close");
    // A hard link never replaces a file, so one that appeared meanwhile survives.
    if (::link(partialFile_.c_str(), destinationName_.c_str()) != 0)
        return Fail(errno == EEXIST
                        ? destinationName_ + " already exists; it was left as it is"
                        : "cannot write " + destinationName_ + ": " + std::strerror(errno));
    // After the link, only the partial name is removed; the data stays under the destination name.
    std::error_code ignored;
    fs::remove(partialFile_, ignored);
    partialFile_.clear();
    return true;
}

void Transfer::Abandon()
{
    if (destination_ && destination_->IsOpen()) {
        // A transaction still open is rolled back before closing, so nothing half-copied is
        // committed on a server.
        if (destination_->InTransaction())
            destination_->Execute("ROLLBACK");
        destination_->Close();
    }
    if (!partialFile_.empty()) {
        std::error_code ignored;
        fs::remove(partialFile_, ignored);
        // SQLite's side files for the partial file are removed too, whichever of them exist.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            fs::remove(partialFile_ + suffix, ignored);
    }
}

bool Transfer::Run(std::string& error)
{
    // && stops at the first failing step, and each later step relies on the ones before it.
    bool done = OpenSource() && PrepareDestination() && PlanTables() && EmptyTemplateRows();
    for (size_t i = 0; done && i < plans_.size(); ++i)
        done = CopyTable(plans_[i], int(i) + 1);
    done = done && MoveSequencesPastKeys() && FinishDestination();
    if (!done)
        Abandon();
    // The source was only read, so ROLLBACK just ends its read transaction.
    if (source_ && source_->IsOpen()) {
        source_->Execute("ROLLBACK");
        source_->Close();
    }
    error = error_;
    return done;
}

}  // namespace

bool IsServerDataset(const std::string& dataset) { return IsServerDatasetName(dataset); }

bool TransferDataset(const std::string& source, const std::string& destination,
                     const TransferProgressCallback& progress, std::string& error)
{
    if (source.empty() || destination.empty()) {
        error = "--copy needs a source and a destination dataset";
        return false;
    }
    // The Transfer lives only for this call, which is as long as `progress` must stay valid.
    return Transfer(source, destination, progress).Run(error);
}
