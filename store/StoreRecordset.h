// A recordset of a store's own (never one of the connection's four shared ones, so a caller
// walking recordset 0 is not disturbed by a look-up), with the moves every store save makes:
// reading a statement, opening one for update, and opening one row by its key, so a save finds
// the rows it writes by an indexed key instead of reading whole tables.
//
// The moves that write return an Outcome whose failure carries the message the user is to see
// (the engine's text); the store hands it to its caller, which shows it.
#pragma once

#include "store/DbRecordset.h"
#include "store/Outcome.h"

#include <cstdint>
#include <string>

class CDovaneDatabase;

// printf-style formatting of a statement or a criteria ("PROPERTY_ID=%d").
std::string SqlFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The failure of a save as the user sees it: the connection's last error ("Errors occurred."
// when the engine gave none), an error box without caption.
Outcome SaveFailure(CDovaneDatabase& database);

class CStoreRecordset {
public:
    explicit CStoreRecordset(CDovaneDatabase& database);

    // Runs a statement read-only. False when it failed (the caller treats that as no rows).
    bool Read(const std::string& sql);
    // Runs a statement for update. Fails with "Data update is not supported. May be not enough
    // rights." when its rows cannot be written, with the engine's error when it failed.
    Outcome OpenForUpdate(const std::string& sql);
    // For update, the row of [table] whose `key` is `id` (at EOF when there is none); an id of
    // 0 opens no row, to add one to.
    Outcome OpenRow(const char* table, const char* key, int32_t id);
    // Opens no row of [table] and adds one, whose fields are then set and written.
    Outcome AddRow(const char* table, const char* key);
    // Adds a row to the rows opened for update.
    Outcome AddNew();

    // Whether the recordset is on a row.
    bool HasRow() const { return rows_.IsOpen() && !rows_.IsBOF() && !rows_.IsEOF(); }
    // Sets a field of the current row. A row's fields are set one after another and written
    // once: the first field that could not be set is the failure of the next Write.
    void Set(const char* field, const CFieldValue& value);
    // Writes the current row; fails, writing nothing, when a field could not be set.
    Outcome Write();
    // Deletes the current row.
    Outcome Delete();
    // The generated identifier of the row just written.
    int32_t Id(const char* key) const { return rows_.GetValue(key).ToLong(); }

    // Lets go of the rows held.
    void Close() { rows_.Close(); }

    CDbRecordset& operator*() { return rows_; }
    CDbRecordset* operator->() { return &rows_; }

private:
    CDovaneDatabase& database_;
    CDbRecordset rows_;
    Outcome unsetField_;  // the first Set that failed since the last Write
};
