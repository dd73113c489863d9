// The one way a store saves: refused at once (with its message) on a dataset that cannot be
// written; otherwise one transaction in which the records are written from a copy of the
// in-memory list. The copy, with the identifiers read back and the states as saved, replaces the
// list only once the transaction is committed; on any failure the transaction is rolled back, the
// engine's text is shown, and the list stays as it was, so the user can save again.
//
// WriteInOneTransaction runs a store's writes; SaveInOneTransaction runs its walk over the copy; SaveRecordsByState is the walk of
// a list of rows keyed by one identifier (insert New records and read their identifier back,
// update Changed ones, delete Deleted ones; a row that is gone already is skipped).
#pragma once

#include "store/DbTransaction.h"
#include "store/DovaneDatabase.h"
#include "store/StoreRecordset.h"

#include <cstdint>
#include <functional>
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

// Moves to the row whose `key` is `id` (from the first row on); true when found.
bool FindKeyedRow(CStoreRecordset& rows, const char* key, int32_t id);

// Written records are as saved: saving again writes nothing.
template <class Record>
void MarkSaved(std::vector<Record>& list)
{
    for (Record& record : list) {
        if (record.state == RecordNew || record.state == RecordChanged)
            record.state = RecordUnchanged;
    }
}

// Saves `list` into [table] keyed by `key` (held in `id`); `setFields` writes a record's other
// fields into the current row.
template <class Record>
bool SaveRecordsByState(CDovaneDatabase& database, const char* table, const char* key,
                        int32_t Record::*id, std::vector<Record>& list,
                        const std::function<bool(CStoreRecordset&, const Record&)>& setFields)
{
    return SaveInOneTransaction(database, list, [&](std::vector<Record>& saved) {
        CStoreRecordset rows(database);
        if (!rows.OpenForUpdate(SqlFormat("SELECT * FROM [%s] ORDER BY %s;", table, key)))
            return false;
        for (Record& record : saved) {
            switch (record.state) {
            case RecordNew:
                if (!rows->AddNew() || !setFields(rows, record) || !rows.Write())
                    return false;
                record.*id = rows.Id(key);
                break;
            case RecordChanged:
                if (FindKeyedRow(rows, key, record.*id) &&
                    (!setFields(rows, record) || !rows.Write()))
                    return false;
                break;
            case RecordDeleted:
                if (FindKeyedRow(rows, key, record.*id) && !rows->Delete()) {
                    ShowSaveFailure(database);
                    return false;
                }
                break;
            default: break;
            }
        }
        MarkSaved(saved);
        return true;
    });
}
