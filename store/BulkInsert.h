// Writing many rows fast, for the store's bulk paths (the item import): most of the cost of a
// large write is the engine's work per statement and per check, not per row.
//
// BatchInsert writes the rows of one table many to a statement: an INSERT of `rows` rows is
// prepared once and run whenever that many rows wait; the rows left at the end (Flush) go one by
// one through a one-row INSERT, so no statement is prepared per size. Rows are not in the table
// before their batch is written: a caller that reads what it wrote flushes first.
//
// BulkWriteSettings holds, for the length of one bulk write, the engine's page cache at a size
// given by the caller (so that it does not spill pages in the middle of the transaction) and the
// foreign keys unchecked row by row: switched off when no transaction is open yet (the pragma has
// no effect inside one), deferred to the commit otherwise. Only for a writer that inserts no row
// whose parent row it has not written or read itself, and that deletes children before parents.
#pragma once

#include "store/DbStatement.h"
#include "store/FieldValue.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class CDbConnection;

class BatchInsert {
public:
    // Prepares the INSERTs into [table] (columns named without brackets). Check IsValid().
    BatchInsert(CDbConnection& connection, const std::string& table,
                const std::vector<std::string>& columns, int rows);

    bool IsValid() const { return many_.IsValid() && one_.IsValid(); }

    // Adds a row: one value per column, in the columns' order. False when a full batch could not
    // be written (the connection's lastError says why).
    bool Add(std::initializer_list<CFieldValue> row);
    // Writes the rows still waiting.
    bool Flush();

private:
    bool Bind(CDbStatement& statement, size_t first, size_t rows);

    size_t columns_;
    size_t rows_;
    CDbStatement many_;
    CDbStatement one_;
    std::vector<CFieldValue> waiting_;
};

class BulkWriteSettings {
public:
    // Sets the page cache to `cacheKibibytes` and the foreign keys as above; the destructor puts
    // both back.
    BulkWriteSettings(CDbConnection& connection, uint64_t cacheKibibytes);
    ~BulkWriteSettings();
    BulkWriteSettings(const BulkWriteSettings&) = delete;
    BulkWriteSettings& operator=(const BulkWriteSettings&) = delete;

private:
    CDbConnection& connection_;
    int64_t cacheSize_;
    bool inTransaction_;
    bool foreignKeys_;
};
