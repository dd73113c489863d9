// A store's own recordset and the small helpers of the store saves.
#include "store/StoreRecordset.h"

#include "store/DovaneDatabase.h"
#include "store/StoreSave.h"

#include <cstdarg>
#include <cstdio>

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

Outcome SaveFailure(CDovaneDatabase& database)
{
    const std::string& error = database.Connection().lastError();
    return Outcome::Failed(error.empty() ? std::string("Errors occurred.") : error, {},
                           MB_OK | MB_ICONERROR);
}

CStoreRecordset::CStoreRecordset(CDovaneDatabase& database)
    : database_(database), rows_(database.Connection())
{}

bool CStoreRecordset::Read(const std::string& sql)
{
    return database_.Connection().ExecuteOn(rows_, sql, LOCK_READONLY);
}

Outcome CStoreRecordset::OpenForUpdate(const std::string& sql)
{
    unsetField_ = {};
    if (!database_.Connection().ExecuteOn(rows_, sql, LOCK_OPTIMISTIC))
        return SaveFailure(database_);
    if (!rows_.SupportsUpdate())
        return Outcome::Failed(kUpdateNotSupportedText);
    return {};
}

Outcome CStoreRecordset::OpenRow(const char* table, const char* key, int32_t id)
{
    return OpenForUpdate(SqlFormat("SELECT * FROM [%s] WHERE %s=%d;", table, key, id));
}

Outcome CStoreRecordset::AddRow(const char* table, const char* key)
{
    Outcome opened = OpenRow(table, key, 0);
    return opened ? AddNew() : opened;
}

Outcome CStoreRecordset::AddNew()
{
    unsetField_ = {};
    return rows_.AddNew() ? Outcome() : SaveFailure(database_);
}

void CStoreRecordset::Set(const char* field, const CFieldValue& value)
{
    if (!rows_.SetValue(field, value) && unsetField_)
        unsetField_ = SaveFailure(database_);
}

Outcome CStoreRecordset::Write()
{
    if (!unsetField_) {
        Outcome failed = std::move(unsetField_);
        unsetField_ = {};
        return failed;
    }
    return rows_.Update() ? Outcome() : SaveFailure(database_);
}

Outcome CStoreRecordset::Delete() { return rows_.Delete() ? Outcome() : SaveFailure(database_); }

Outcome RunWriteStatement(CDovaneDatabase& database, const std::string& sql)
{
    CDbRecordset rows(database.Connection());
    if (database.Connection().ExecuteOn(rows, sql, LOCK_OPTIMISTIC))
        return {};
    return SaveFailure(database);
}

bool FindKeyedRow(CStoreRecordset& rows, const char* key, int32_t id)
{
    if (!rows.HasRow() && rows->RecordCount() <= 0)
        return false;
    rows->MoveFirst();
    rows->Find(SqlFormat("%s=%d", key, id));
    return rows.HasRow();
}
