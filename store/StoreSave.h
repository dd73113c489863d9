// The one way a store saves: refused at once (with its message) on a dataset that cannot be
// written; otherwise one transaction in which the records are written from a copy of the
// in-memory list. The copy, with the identifiers read back and the states as saved, replaces the
// list only once the transaction is committed; on any failure the transaction is rolled back, the
// engine's text is shown, and the list stays as it was, so the user can save again.
//
// WriteInOneTransaction runs a store's writes; SaveInOneTransaction runs its walk over a copy of
// a list; SaveRecordsByState is the walk of a list of records mirrored by the rows of one table
// keyed by one identifier (KeyedRows): insert New records and read their identifier back, update
// Changed ones, delete Deleted ones; a row that is gone already is skipped. Each row is opened by
// its key, so a save never reads a whole table (the Values table holds a row per item value).
#pragma once

#include "store/DbTransaction.h"
#include "store/DovaneDatabase.h"
#include "store/StoreRecordset.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs `write()` in one transaction, refused at once on a dataset that cannot be written; true
// once committed. `write` shows its own failures; the transaction is rolled back after any. For
// a store that collects what the writes changed and applies it to its lists after the commit.
template <class Write>
bool WriteInOneTransaction(CDovaneDatabase& database, Write write)
{
    if (database.RefuseWriteIfReadOnly())
        return false;
    CDbTransaction transaction(database.Connection());
    if (!transaction.IsActive()) {
        ShowSaveFailure(database);
        return false;
    }
    if (!write())
        return false;
    if (!transaction.Commit()) {
        ShowSaveFailure(database);
        return false;
    }
    return true;
}

// Runs `write(copy)` in one transaction; see above. `write` shows its own failures.
template <class Records, class Write>
bool SaveInOneTransaction(CDovaneDatabase& database, Records& records, Write write)
{
    Records saved = records;
    if (!WriteInOneTransaction(database, [&] { return write(saved); }))
        return false;
    records = std::move(saved);
    return true;
}

// Runs one statement that writes (a DELETE, an UPDATE, an INSERT ... SELECT); shows the engine's
// text when it failed. Refusing a read-only dataset is the caller's.
bool RunWriteStatement(CDovaneDatabase& database, const std::string& sql);

// A save whose whole change is one statement: refused at once on a dataset that cannot be
// written, otherwise run in one transaction with its failure shown.
inline bool SaveByStatement(CDovaneDatabase& database, const std::string& sql)
{
    return WriteInOneTransaction(database, [&] { return RunWriteStatement(database, sql); });
}

// Moves to the row whose `key` is `id` (from the first row on); true when found.
bool FindKeyedRow(CStoreRecordset& rows, const char* key, int32_t id);

// The table whose rows mirror a list of records, and what a save writes besides a record's row.
template <class Record>
struct KeyedRows {
    const char* table;
    const char* key;      // the identifier column, generated for a new row
    int32_t Record::*id;  // where a record holds its identifier
    // Writes a record's other fields into the current row (a New or a Changed one).
    std::function<bool(CStoreRecordset&, const Record&)> setFields;
    // Optional: records that are never written and keep their state (incomplete ones).
    std::function<bool(const Record&)> skip = nullptr;
    // Optional: writes that must come before a record's row (rows that depend on what changes).
    std::function<bool(Record&)> before = nullptr;
    // Optional: writes that follow a record's row, its identifier known (colours, dependent rows).
    std::function<bool(Record&)> after = nullptr;
    // The state a Deleted record has once its row is deleted.
    RecordState deletedState = RecordDeleted;
};

// Writes one record's row by its state; see above.
template <class Record>
bool WriteKeyedRow(CDovaneDatabase& database, CStoreRecordset& rows, const KeyedRows<Record>& table,
                   Record& record)
{
    switch (record.state) {
    case RecordNew:
        if (!rows.OpenRow(table.table, table.key, 0) || !rows->AddNew() ||
            !table.setFields(rows, record) || !rows.Write())
            return false;
        record.*table.id = rows.Id(table.key);
        return true;
    case RecordChanged:
        if (!rows.OpenRow(table.table, table.key, record.*table.id))
            return false;
        return !rows.HasRow() || (table.setFields(rows, record) && rows.Write());
    case RecordDeleted:
        if (!rows.OpenRow(table.table, table.key, record.*table.id))
            return false;
        if (rows.HasRow() && !rows->Delete()) {
            ShowSaveFailure(database);
            return false;
        }
        return true;
    default: return true;
    }
}

// The walk without a transaction of its own (for a save that is part of a larger one): every
// record not skipped is written in list order, then takes its saved state (New and Changed
// become Unchanged, Deleted becomes `deletedState`).
template <class Record>
bool WriteRecordsByState(CDovaneDatabase& database, const KeyedRows<Record>& table,
                         std::vector<Record>& list)
{
    CStoreRecordset rows(database);
    for (Record& record : list) {
        if (table.skip && table.skip(record))
            continue;
        if ((table.before && !table.before(record)) ||
            !WriteKeyedRow(database, rows, table, record) || (table.after && !table.after(record)))
            return false;
        if (record.state == RecordNew || record.state == RecordChanged)
            record.state = RecordUnchanged;
        else if (record.state == RecordDeleted)
            record.state = table.deletedState;
    }
    return true;
}

// Saves `list` into its table in one transaction; the list changes only once it is committed.
template <class Record>
bool SaveRecordsByState(CDovaneDatabase& database, const KeyedRows<Record>& table,
                        std::vector<Record>& list)
{
    return SaveInOneTransaction(database, list, [&](std::vector<Record>& saved) {
        return WriteRecordsByState(database, table, saved);
    });
}
