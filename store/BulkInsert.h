// Writing many rows fast, for the store's bulk paths (the item import): most of the cost of a
// large write is the engine's work per statement and per check, not per row.
//
// BatchInsert writes the rows of one table many to a statement: an INSERT of `rows` rows is
// prepared once and run whenever that many rows wait; the rows left at the end (Flush) go one by
// one through a one-row INSERT, so no statement is prepared per size. Rows are not in the table
// before their batch is written: a caller that reads what it wrote flushes first.
//
// DeferredIndexes drops the indexes of some tables for the length of a bulk write and creates
// them again, each from the statement the schema keeps for it: keys that come in no order (a
// value's parameter, a shared value's identifier) make an index kept up to date row by row touch
// a page at random for every row, and once the tables outgrow the page cache those pages are
// written again and again; an index built at the end from sorted keys writes each page once.
// An index whose keys the write adds in ascending order (an index of the item of rows written
// item after item, for new items) is better kept: its entries are appended, each page written
// once, and a build at the end would sort what is sorted already; the caller names such indexes.
// The dataset ends the same: the same indexes under the same names with the same entries. Only
// within a transaction (a rollback brings the dropped indexes back), and only for a writer that
// reads nothing through those indexes meanwhile.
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
#include <utility>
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

    CDbConnection& connection_;
    size_t columns_;
    size_t rows_;
    CDbStatement many_;
    CDbStatement one_;
    std::vector<CFieldValue> waiting_;
};

class DeferredIndexes {
public:
    // The indexes of `tables`, except those named in `kept` (names compared without case).
    DeferredIndexes(CDbConnection& connection, std::initializer_list<const char*> tables,
                    std::initializer_list<const char*> kept = {});

    // Drops the indexes of the tables (not those the engine made for a UNIQUE constraint). False
    // with the connection's lastError; the caller rolls the transaction back.
    bool Drop();
    // Creates every dropped index again. False with the connection's lastError.
    bool Restore();

private:
    CDbConnection& connection_;
    std::vector<std::string> tables_;
    std::vector<std::string> kept_;
    std::vector<std::pair<std::string, std::string>> dropped_;  // name, CREATE statement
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
