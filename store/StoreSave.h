// The one way a store saves: refused at once on a dataset that cannot be written; otherwise one
// transaction in which the records are written from a copy of the in-memory list. The copy, with
// the identifiers read back and the states as saved, replaces the list only once the transaction
// is committed; on any failure the transaction is rolled back and the list stays as it was, so
// the user can save again. A save returns its Outcome: a failure carries the message the user is
// to see ("Data update is not supported. May be not enough rights.", the engine's text), which
// the screen shows.
//
// WriteInOneTransaction runs a store's writes; SaveInOneTransaction runs its walk over a copy of
// a list; SaveRecordsByState is the walk of a list of records mirrored by the rows of one table
// keyed by one identifier (KeyedRows): insert New records and read their identifier back, update
// Changed ones, delete Deleted ones; a row that is gone already is skipped. Each row is opened by
// its key, so a save never reads a whole table (the Values table holds a row per item value).
#pragma once

#include "store/DbTransaction.h"
#include "store/DovaneDatabase.h"
#include "store/Outcome.h"
#include "store/StoreRecordset.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs `write()` (which returns an Outcome) in one transaction, refused at once on a dataset
// that cannot be written; succeeded once committed. The transaction is rolled back after any
// failure. For a store that collects what the writes changed and applies it to its lists after
// the commit.
template <class Write>
Outcome WriteInOneTransaction(CDovaneDatabase& database, Write write)
{
    if (Outcome writable = database.RefuseWriteIfReadOnly(); !writable)
        return writable;
    CDbTransaction transaction(database.Connection());
    if (!transaction.IsActive())
        return SaveFailure(database);
    Outcome written = write();
    if (!written)
        return written;
    if (!transaction.Commit())
        return SaveFailure(database);
    return written;
}

// Runs `write(copy)` in one transaction; see above.
template <class Records, class Write>
Outcome SaveInOneTransaction(CDovaneDatabase& database, Records& records, Write write)
{
    Records saved = records;
    Outcome outcome = WriteInOneTransaction(database, [&] { return write(saved); });
    if (outcome)
        records = std::move(saved);
    return outcome;
}

// Runs one statement that writes (a DELETE, an UPDATE, an INSERT ... SELECT); fails with the
// engine's text. Refusing a read-only dataset is the caller's.
Outcome RunWriteStatement(CDovaneDatabase& database, const std::string& sql);

// A save whose whole change is one statement: refused at once on a dataset that cannot be
// written, otherwise run in one transaction.
inline Outcome SaveByStatement(CDovaneDatabase& database, const std::string& sql)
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
    // Sets a record's other fields on the current row (a New or a Changed one).
    std::function<void(CStoreRecordset&, const Record&)> setFields;
    // Optional: records that are never written and keep their state (incomplete ones).
    std::function<bool(const Record&)> skip = nullptr;
    // Optional: writes that must come before a record's row (rows that depend on what changes).
    std::function<Outcome(Record&)> before = nullptr;
    // Optional: writes that follow a record's row, its identifier known (colours, dependent rows).
    std::function<Outcome(Record&)> after = nullptr;
    // The state a Deleted record has once its row is deleted.
    RecordState deletedState = RecordDeleted;
};

// Writes one record's row by its state; see above.
template <class Record>
Outcome WriteKeyedRow(CStoreRecordset& rows, const KeyedRows<Record>& table, Record& record)
{
    switch (record.state) {
    case RecordNew: {
        Outcome added = rows.AddRow(table.table, table.key);
        if (!added)
            return added;
        table.setFields(rows, record);
        Outcome written = rows.Write();
        if (written)
            record.*table.id = rows.Id(table.key);
        return written;
    }
    case RecordChanged: {
        Outcome opened = rows.OpenRow(table.table, table.key, record.*table.id);
        if (!opened || !rows.HasRow())
            return opened;
        table.setFields(rows, record);
        return rows.Write();
    }
    case RecordDeleted: {
        Outcome opened = rows.OpenRow(table.table, table.key, record.*table.id);
        if (!opened || !rows.HasRow())
            return opened;
        return rows.Delete();
    }
    default: return {};
    }
}

// Writes one record: what comes before its row, its row, what follows it.
template <class Record>
Outcome WriteKeyedRecord(CStoreRecordset& rows, const KeyedRows<Record>& table, Record& record)
{
    if (table.before) {
        if (Outcome before = table.before(record); !before)
            return before;
    }
    if (Outcome written = WriteKeyedRow(rows, table, record); !written)
        return written;
    return table.after ? table.after(record) : Outcome();
}

// The walk without a transaction of its own (for a save that is part of a larger one): every
// record not skipped is written in list order, then takes its saved state (New and Changed
// become Unchanged, Deleted becomes `deletedState`).
template <class Record>
Outcome WriteRecordsByState(CDovaneDatabase& database, const KeyedRows<Record>& table,
                            std::vector<Record>& list)
{
    CStoreRecordset rows(database);
    for (Record& record : list) {
        if (table.skip && table.skip(record))
            continue;
        if (Outcome written = WriteKeyedRecord(rows, table, record); !written)
            return written;
        if (record.state == RecordNew || record.state == RecordChanged)
            record.state = RecordUnchanged;
        else if (record.state == RecordDeleted)
            record.state = table.deletedState;
    }
    return {};
}

// Saves `list` into its table in one transaction; the list changes only once it is committed.
template <class Record>
Outcome SaveRecordsByState(CDovaneDatabase& database, const KeyedRows<Record>& table,
                           std::vector<Record>& list)
{
    return SaveInOneTransaction(database, list, [&](std::vector<Record>& saved) {
        return WriteRecordsByState(database, table, saved);
    });
}
