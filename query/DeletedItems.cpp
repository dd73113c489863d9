// Per-query deleted items: the Deleted_Items table and its save, discard and copy.
#include "query/DeletedItems.h"

#include "store/DbStatement.h"
#include "store/DovaneDatabase.h"
#include "store/StoreRecordset.h"
#include "store/StoreSave.h"

namespace {

constexpr const char* kCreateDeletedItems =
    "CREATE TABLE Deleted_Items(ID int IDENTITY(1,1) primary key not null, DELETED_ITEM_ID int, "
    "QUERY_ID int, IS_TEMPORARY bit\tDEFAULT 0);";
// A read-only dataset (or a run that writes nothing) that lacks the table: nothing was ever
// deleted from its queries, and an empty table of the connection's own answers the statements
// that ask.
constexpr const char* kCreateEmptyDeletedItems =
    "CREATE TEMP TABLE IF NOT EXISTS Deleted_Items(ID INTEGER PRIMARY KEY, DELETED_ITEM_ID LONG, "
    "QUERY_ID LONG, IS_TEMPORARY BIT DEFAULT 0)";

}  // namespace

Outcome CDeletedItems::Run(const std::string& sql) { return RunWriteStatement(database_, sql); }

Outcome CDeletedItems::EnsureDeletedItemsTable(bool mayWrite)
{
    std::string tables;
    // A table list that cannot be read fails without a message.
    if (!database_.Connection().GetTableList(tables))
        return Outcome::FailedSilently();
    // The table is found by its bracketed name in the connection's table list text.
    if (tables.find("[Deleted_Items]") != std::string::npos)
        return {};
    // IF NOT EXISTS lets a later run on the same connection reuse the empty temporary table.
    if (!mayWrite || database_.Connection().IsReadOnly()) {
        CDbStatement create(database_.Connection(), kCreateEmptyDeletedItems, false);
        return create.IsValid() && create.Run() ? Outcome() : Outcome::FailedSilently();
    }
    return Run(kCreateDeletedItems);
}

Outcome CDeletedItems::RecordDeletion(int32_t itemId, int32_t queryId)
{
    return WriteInOneTransaction(database_, [&] {
        CStoreRecordset rows(database_);
        Outcome recorded = rows.OpenForUpdate(
            SqlFormat("SELECT * FROM [Deleted_Items] WHERE DELETED_ITEM_ID=%d AND QUERY_ID=%d;",
                      itemId, queryId));
        // A row already there for the pair returns the successful open unchanged, so nothing is
        // added; a failed open or AddNew returns its failure.
        if (!recorded || rows.HasRow() || !(recorded = rows.AddNew()))
            return recorded;
        rows.Set("DELETED_ITEM_ID", CFieldValue::Long(itemId));
        rows.Set("QUERY_ID", CFieldValue::Long(queryId));
        // A new row starts temporary; only SaveDeletions makes it permanent.
        rows.Set("IS_TEMPORARY", CFieldValue::Bool(true));
        return rows.Write();
    });
}

Outcome CDeletedItems::SaveDeletions(int32_t queryId)
{
    // Only this query's temporary rows change; its saved rows are already permanent.
    return SaveByStatement(database_, SqlFormat("UPDATE Deleted_Items SET IS_TEMPORARY=False "
                                                "WHERE QUERY_ID=%d AND IS_TEMPORARY=TRUE;",
                                                queryId));
}

Outcome CDeletedItems::DiscardDeletions(int32_t queryId)
{
    // Saved deletions stay; only this query's temporary ones go.
    return SaveByStatement(
        database_,
        SqlFormat("DELETE * FROM [Deleted_Items] WHERE QUERY_ID=%d AND IS_TEMPORARY=TRUE;",
                  queryId));
}

Outcome CDeletedItems::CopyDeletions(int32_t newQueryId, int32_t oldQueryId)
{
    // Copy the saved rows first, so the moved temporary rows are not copied as well.
    return WriteInOneTransaction(database_, [&] {
        // Example: the old query has saved items 5 and 9 and temporary item 7. Afterwards the old
        // query keeps 5 and 9, and the new one has saved rows for 5, 9 and 7.
        Outcome copied =
            Run(SqlFormat("INSERT INTO Deleted_Items (DELETED_ITEM_ID, QUERY_ID, IS_TEMPORARY) "
                          "SELECT DELETED_ITEM_ID, %d, False FROM Deleted_Items WHERE "
                          "QUERY_ID=%d AND IS_TEMPORARY=False;",
                          newQueryId, oldQueryId));
        // When the copy fails, the move is skipped and the copy's failure is returned.
        return !copied
                   ? copied
                   : Run(SqlFormat("UPDATE Deleted_Items SET QUERY_ID=%d, IS_TEMPORARY=False WHERE "
                                   "QUERY_ID=%d AND IS_TEMPORARY=TRUE;",
                                   newQueryId, oldQueryId));
    });
}
