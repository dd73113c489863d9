// A store's own recordset and the small helpers of the store saves.
#include "store/StoreRecordset.h"

#include "platform/MessageBox.h"
#include "store/DovaneDatabase.h"
#include "store/StoreSave.h"

#include <cstdarg>
#include <cstdio>

// The argument list is measured through a copy because a va_list can be walked only once. Writing
// with size()+1 puts the terminating NUL in std::string's own terminator slot. A format error
// gives a negative length, which yields an empty string.
std::string SqlFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

// Shows the connection's last error in an error box, or a general text when the engine left none.
void ShowSaveFailure(CDovaneDatabase& database)
{
    const std::string& error = database.Connection().lastError();
    MessageBox(error.empty() ? std::string("Errors occurred.") : error, {}, MB_OK | MB_ICONERROR);
}

CStoreRecordset::CStoreRecordset(CDovaneDatabase& database)
    : database_(database), rows_(database.Connection())
{}

bool CStoreRecordset::Read(const std::string& sql)
{
    return database_.Connection().ExecuteOn(rows_, sql, LOCK_READONLY);
}

// True only when the statement ran and its rows can be written; each failure shows its own message
// first.
bool CStoreRecordset::OpenForUpdate(const std::string& sql)
{
    if (!database_.Connection().ExecuteOn(rows_, sql, LOCK_OPTIMISTIC)) {
        ShowSaveFailure(database_);
        return false;
    }
    if (!rows_.SupportsUpdate()) {
        MessageBox(kUpdateNotSupportedText);
        return false;
    }
    return true;
}

// The table and key names go into the statement as they are given; only the id is formatted, as a
// number.
bool CStoreRecordset::OpenRow(const char* table, const char* key, int32_t id)
{
    return OpenForUpdate(SqlFormat("SELECT * FROM [%s] WHERE %s=%d;", table, key, id));
}

bool CStoreRecordset::Set(const char* field, const CFieldValue& value)
{
    if (rows_.SetValue(field, value))
        return true;
    ShowSaveFailure(database_);
    return false;
}

bool CStoreRecordset::Write()
{
    if (rows_.Update())
        return true;
    ShowSaveFailure(database_);
    return false;
}

bool RunWriteStatement(CDovaneDatabase& database, const std::string& sql)
{
    CDbRecordset rows(database.Connection());
    if (database.Connection().ExecuteOn(rows, sql, LOCK_OPTIMISTIC))
        return true;
    ShowSaveFailure(database);
    return false;
}

bool FindKeyedRow(CStoreRecordset& rows, const char* key, int32_t id)
{
    // Gives up without moving when there is no current row and the count is zero or below.
    // Otherwise the search starts from the first row, so an earlier position cannot hide the row.
    if (!rows.HasRow() && rows->RecordCount() <= 0)
        return false;
    rows->MoveFirst();
    rows->Find(SqlFormat("%s=%d", key, id));
    return rows.HasRow();
}
