// The database engine under a dataset connection, as narrow as the store needs it: open a
// dataset, prepare, bind, step and read statements, run statements that return no rows, the
// transaction state, the table list and a table's columns, the engine's last error, change
// counting and a check asked while long statements run. CDbConnection, CDbStatement,
// CDbRecordset and CDbTransaction speak to the engine only through it; the statements they hand
// over are already written in the engine's own dialect (JetSql.h translates for each engine).
//
// Two engines implement it: the embedded file engine (SqliteEngine.h) and a database server
// reached through its client library (ServerEngine.h). What only a file has (its integrity
// check) an engine without it answers with FileCheck::NotSupported.
#pragma once

#include "store/JetSql.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What an integrity check of the dataset's storage found. Damaged: it named a problem, or the
// engine found the storage corrupt on the way; Unchecked: the check could not run (the file is
// locked, say), with the engine's error; NotSupported: the engine has no such check.
enum class FileCheck { Sound, Damaged, Unchecked, NotSupported };

// How the current row holds a column's value (a declared type is only advice to some engines).
enum class CellKind { Null, Integer, Real, Text, Blob };

// One prepared statement: bound, stepped row by row, reset for the next bindings. Parameters
// are numbered from 1. A failure answers false (or Step::Error); the engine's ErrorText says why.
class DbCursor {
public:
    virtual ~DbCursor() = default;

    virtual bool BindNull(int index) = 0;
    virtual bool BindInteger(int index, int64_t value) = 0;
    virtual bool BindReal(int index, double value) = 0;
    // `stable`: the bytes stay as they are until the row has run, so they need not be copied.
    virtual bool BindText(int index, std::string_view text, bool stable) = 0;
    virtual bool BindBlob(int index, std::string_view bytes) = 0;

    enum class Step { Row, Done, Error };
    virtual Step Next() = 0;
    // Back to before the first row, keeping the bindings.
    virtual bool Reset() = 0;

    virtual int ColumnCount() const = 0;
    virtual std::string ColumnName(int column) const = 0;
    // The type the column is declared with in its table; null for an expression, which has none.
    virtual const char* DeclaredType(int column) const = 0;
    virtual CellKind CellAt(int column) const = 0;
    virtual int64_t Integer(int column) const = 0;
    virtual double Real(int column) const = 0;
    // Every byte of the value as text (NULs included); valid until the next step or reset.
    virtual std::string_view Text(int column) const = 0;
    virtual std::string_view Blob(int column) const = 0;
};

class DbEngine {
public:
    virtual ~DbEngine() = default;

    // The name errors are attributed to, the engine's version and its provider's name.
    virtual const char* Name() const = 0;
    virtual std::string Version() const = 0;
    virtual const char* Provider() const = 0;
    // The dialect the translator writes this engine's statements in.
    virtual SqlTarget Dialect() const = 0;

    // Opens `target` (a file's path, a server's connection text) for reading and writing, or for
    // reading only when `readOnly` or when the engine cannot write it. False with `error`, the
    // whole text to show.
    virtual bool Open(const std::string& target, bool readOnly, std::string& error) = 0;
    // Closes whatever is open; false (ErrorText says why) when the engine refused.
    virtual bool Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsReadOnly() const = 0;

    // Prepares the first statement of `sql`. True with a null cursor when `sql` holds none (only
    // blanks or comments); `consumed` receives how much of `sql` the statement took.
    virtual bool Prepare(std::string_view sql, std::unique_ptr<DbCursor>& cursor,
                         size_t* consumed = nullptr) = 0;
    // Runs statements that return no rows (transaction control, settings).
    virtual bool Execute(const std::string& sql) = 0;
    virtual bool InTransaction() const = 0;
    virtual std::string ErrorText() const = 0;

    // Rows inserted, updated or deleted through this engine since it opened; the rows the last
    // statement changed; the key the last insert made.
    virtual uint64_t TotalChanges() const = 0;
    virtual int64_t RowsChanged() const = 0;
    virtual int64_t LastInsertKey() const = 0;
    // A table or column name quoted as a statement in the engine's dialect names it.
    virtual std::string QuoteName(const std::string& name) const = 0;
    // The column of `table` that names one row for the updates of a recordset (quoted as the
    // engine needs it); empty when the table has none.
    virtual std::string RowKeyColumn(const std::string& table) = 0;

    // Asked now and then while a statement runs; answering true stops it as interrupted.
    virtual void SetStepCheck(std::function<bool()> stop) = 0;

    // Whether the dataset has a table `name` (any case); false when the engine could not tell.
    virtual bool FindTable(const std::string& name, bool& found) = 0;
    // The dataset's tables, ordered by name without regard to case, the engine's own left out.
    enum class ListResult { Listed, Unreadable, Unfinished };
    virtual ListResult TableNames(std::vector<std::string>& names) = 0;
    // The column names of a dataset table in their order; none when there is no such table.
    virtual bool TableColumns(const std::string& table, std::vector<std::string>& columns) = 0;
    // The integrity check of the dataset's storage, with the problem it found.
    virtual FileCheck CheckStorage(std::string& problem) = 0;
};
