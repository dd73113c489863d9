// The query definitions store: loading, editing and saving the stored queries and their
// conditions, chosen values, footers, sort keys and viewable columns.
#include "query/QueryStore.h"

#include "store/DbConnection.h"
#include "store/DbTransaction.h"
#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "store/StoreRecordset.h"
#include "store/StoreSave.h"

#include <QDate>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Loaded and Unchanged are the states an edit must turn into Changed. New, Changed and removed
// records keep their state.
bool IsUnchanged(RecordState state) { return state == RecordLoaded || state == RecordUnchanged; }

// A record removed in memory: New ones are discarded, others deleted.
template <class Record>
void RemoveRecord(Record& record)
{
    record.state = StateAfterDelete(record.state);
}

// The record of a "Save as" copy: live records are written again as new rows, removed ones are
// left out.
template <class Record>
void MakeCopyRecord(Record& record)
{
    // Removed records become Loaded and live ones become New, whatever they were before. The
    // callers then zero the identifiers.
    record.state = IsRemoved(record.state) ? RecordLoaded : RecordNew;
}

}  // namespace

// ---- Readers ---------------------------------------------------------------------------------

const tagPARAM* FindParameter(const CParamArray& parameters, int32_t propertyId)
{
    // This is a linear search where the first match wins. nullptr means the parameter is not
    // listed, and callers skip such a record.
    for (const tagPARAM& parameter : parameters) {
        if (parameter.PROPERTY_ID == propertyId)
            return &parameter;
    }
    return nullptr;
}

bool ReadParameters(CDovaneDatabase& database, const std::string& sql, CParamArray& out)
{
    // The output is emptied first, so a failed read leaves an empty list and returns false.
    out.clear();
    CStoreRecordset rows(database);
    if (!rows.Read(sql))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext()) {
        tagPARAM parameter;
        parameter.PROPERTY_ID = rows->GetValue("PROPERTY_ID").ToLong();
        parameter.PROPERTY_NAME = rows->GetValue("PROPERTY_NAME").ToText();
        parameter.TYPE_ID = rows->GetValue("TYPE_ID").ToLong();
        // A negative precision is clamped to 0 before the unsigned conversion, so -1 becomes 0
        // decimals, not a huge count.
        parameter.PRESCISION = uint32_t(std::max(0, rows->GetValue("PRESCISION").ToLong()));
        parameter.SORT_ORDER = rows->GetValue("SORT_ORDER").ToLong();
        parameter.ALPHABETIC_ORDER = rows->GetValue("ALPHABETIC_ORDER").ToBool();
        parameter.state = RecordLoaded;
        out.push_back(std::move(parameter));
    }
    return true;
}

bool ReadConditions(CDovaneDatabase& database, const std::string& sql,
                    const CParamArray& parameters, CConditionArray& out)
{
    out.clear();
    CStoreRecordset rows(database);
    if (!rows.Read(sql))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext()) {
        tagCONDITION condition;
        condition.CONDITION_ID = rows->GetValue("CONDITION_ID").ToLong();
        condition.PROPERTY_ID = rows->GetValue("PROPERTY_ID").ToLong();
        condition.OPERATION_ID = rows->GetValue("OPERATION_ID").ToLong();
        condition.QUERY_ID = rows->GetValue("QUERY_ID").ToLong();
        condition.IS_MULTY = rows->GetValue("IS_MULTY").ToBool();
        // Each multiple-value condition gets its own holder, with its chosen values loaded at
        // once.
        if (condition.IS_MULTY) {
            condition.multy = std::make_shared<CDovaneMulty>(database);
            condition.multy->LoadChosen(condition.CONDITION_ID);
        }
        condition.ALL_BUT = rows->GetValue("ALL_BUT").ToBool();

        const tagPARAM* parameter = FindParameter(parameters, condition.PROPERTY_ID);
        // Arguments are read only from the columns of the parameter's type. A parameter missing
        // from the list gives type 0, and every argument keeps its default.
        const int32_t type = parameter ? parameter->TYPE_ID : 0;
        if (type == TYPE_ALPHANUMERIC) {
            condition.ARGUMENT_ALPH = rows->GetValue("ARGUMENT_ALPH").ToText();
        } else if (type == TYPE_NUMERIC) {
            const CFieldValue number = rows->GetValue("ARGUMENT_NUM");
            const CFieldValue number2 = rows->GetValue("ARGUMENT_NUM_2");
            // Only the first number decides noNumber; the second is read as it is.
            condition.noNumber = number.IsEmptyOrNull();
            condition.ARGUMENT_NUM = float(number.ToDouble());
            condition.ARGUMENT_NUM_2 = float(number2.ToDouble());
        } else if (type == TYPE_DATETIME) {
            const CFieldValue date = rows->GetValue("ARGUMENT_DATE");
            const CFieldValue date2 = rows->GetValue("ARGUMENT_DATE_2");
            // Null dates become NullDate. noDate follows the first date only.
            condition.noDate = date.IsEmptyOrNull();
            condition.ARGUMENT_DATE =
                date.IsEmptyOrNull() ? AutomationDate::NullDate() : date.ToDate();
            condition.ARGUMENT_DATE_2 =
                date2.IsEmptyOrNull() ? AutomationDate::NullDate() : date2.ToDate();
        }
        condition.state = RecordLoaded;
        out.push_back(std::move(condition));
    }
    return true;
}

// ---- CDovaneMulty -------------------------------------------------------------------------------

bool CDovaneMulty::LoadChosen(int32_t conditionId)
{
    // The list is emptied first, so a failed read leaves no chosen values.
    chosen_.clear();
    CStoreRecordset rows(*database_);
    if (!rows.Read(SqlFormat("SELECT * FROM [Multiply] WHERE CONDITION_ID=%d ORDER BY MULTY_ID;",
                             conditionId)))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext())
        chosen_.push_back({rows->GetValue("MULTY_ID").ToLong(), rows->GetValue("VALUE_ID").ToLong(),
                           RecordLoaded});
    return true;
}

bool CDovaneMulty::LoadCandidates(int32_t propertyId)
{
    candidates_.clear();
    CStoreRecordset rows(*database_);
    bool alphabetic = false;
    if (rows.Read(SqlFormat("SELECT ALPHABETIC_ORDER FROM [Property] WHERE PROPERTY_ID=%d;",
                            propertyId)) &&
        !rows->IsEOF())
        alphabetic = rows->GetValue(0).ToBool();
    // The parameter's ALPHABETIC_ORDER chooses sorting by text or by identifier. If it cannot be
    // read, the values come in identifier order.
    const std::string sortColumn = alphabetic ? "VALUE_ANUM" : "VALUE_ID";
    if (!rows.Read("SELECT VALUE_ID, VALUE_ANUM, PROPERTY_ID FROM [Values] WHERE PROPERTY_ID=" +
                   std::to_string(propertyId) + " ORDER BY " + sortColumn + ";"))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const int32_t valueId = rows->GetValue("VALUE_ID").ToLong();
        // A value counts as chosen only while its entry is not removed, so a value removed in the
        // editor becomes a candidate again.
        const bool chosen = std::any_of(chosen_.begin(), chosen_.end(), [&](const tagMULTY& m) {
            return m.VALUE_ID == valueId && !IsRemoved(m.state);
        });
        if (!chosen)
            candidates_.push_back(
                {valueId, CDbConnection::VariantToText(rows->GetValue("VALUE_ANUM"))});
    }
    return true;
}

// A new entry has MULTY_ID 0 and state New. Nothing checks whether the value is already chosen.
void CDovaneMulty::Add(int32_t valueId) { chosen_.push_back({0, valueId, RecordNew}); }

bool CDovaneMulty::Remove(int index)
{
    // An out-of-range index is refused. A valid entry is marked removed rather than erased, so the
    // other indexes stay the same.
    if (index < 0 || index >= int(chosen_.size()))
        return false;
    RemoveRecord(chosen_[size_t(index)]);
    return true;
}

bool CDovaneMulty::IsRestricted() const
{
    // Removed entries do not count, so a holder whose entries were all removed restricts nothing.
    return std::any_of(chosen_.begin(), chosen_.end(),
                       [](const tagMULTY& m) { return !IsRemoved(m.state); });
}

Outcome CDovaneMulty::Save(int32_t conditionId)
{
    // CONDITION_ID comes from the argument, not from the entries, so the same list can be written
    // under a new or copied condition.
    const KeyedRows<tagMULTY> table{"Multiply", "MULTY_ID", &tagMULTY::MULTY_ID,
                                    [conditionId](CStoreRecordset& rows, const tagMULTY& entry) {
                                        rows.Set("VALUE_ID", CFieldValue::Long(entry.VALUE_ID));
                                        rows.Set("CONDITION_ID", CFieldValue::Long(conditionId));
                                    }};
    return SaveRecordsByState(*database_, table, chosen_);
}

// ---- CDovaneQuery: queries ----------------------------------------------------------------------

CDovaneQuery::CDovaneQuery(CDovaneDatabase& database) : database_(database) {}

void CDovaneQuery::Clear()
{
    // Every cached list and the current selection go; the dataset itself is untouched.
    queries_.clear();
    operations_.clear();
    conditions_.clear();
    formulas_.clear();
    sortKeys_.clear();
    viewable_.clear();
    parameters_.clear();
    editorParameters_.clear();
    footers_.clear();
    previousIndex_ = -1;
    currentIndex_ = -1;
    currentName_.clear();
}

Outcome CDovaneQuery::ExecuteCommand(const std::string& sql)
{
    return RunWriteStatement(database_, sql);
}

Outcome CDovaneQuery::LoadQueries()
{
    queries_.clear();
    CDbRecordset table(database_.Connection());
    // If the table cannot be opened, the call fails with the list empty.
    if (!database_.Connection().ExecuteOn(table, "[Queries]", LOCK_READONLY, true))
        return Outcome::FailedSilently();
    // A dataset made before the list had an order lacks USER_ORDER. A read-only one keeps
    // lacking it: its queries are numbered in the list alone.
    const bool addOrder = table.FieldCount() < 4;
    const bool numberInFile = addOrder && !database_.Connection().IsReadOnly();
    table.Close();
    if (numberInFile) {
        // The column is added before the transaction below begins.
        Outcome added = ExecuteCommand("ALTER TABLE [Queries] ADD USER_ORDER Integer;");
        if (!added)
            return added;
        // Only numbering a new order column writes: a write-refused dataset's queries are read
        // as they are.
        if (Outcome writable = database_.RefuseWriteIfReadOnly(); !writable)
            return writable;
    }

    CDbTransaction transaction(database_.Connection());
    CStoreRecordset rows(database_);
    constexpr const char* kQueriesSql = "SELECT * FROM [Queries] ORDER BY QUERY_ID;";
    // Without a new column the rows are only read. With one they are opened for update, so each
    // row can be numbered in place.
    if (!numberInFile && !rows.Read(kQueriesSql))
        return Outcome::FailedSilently();
    if (numberInFile) {
        if (Outcome opened = rows.OpenForUpdate(kQueriesSql); !opened)
            return opened;
    }
    int32_t order = 0;
    // order counts rows in QUERY_ID order, so a dataset that gains the column numbers its queries
    // 0, 1, 2 and so on by identifier.
    for (; !rows->IsEOF(); rows->MoveNext(), ++order) {
        tagQUERY query;
        query.QUERY_ID = rows->GetValue("QUERY_ID").ToLong();
        query.QUERY_NAME = rows->GetValue("QUERY_NAME").ToText();
        query.IS_TEMPORARY = rows->GetValue("IS_TEMPORARY").ToBool();
        if (numberInFile) {
            // The rank is written as a 16-bit short, the same width SaveQueries and SaveQueryOrder
            // use.
            rows.Set("USER_ORDER", CFieldValue::Short(int16_t(order)));
            if (Outcome numbered = rows.Write(); !numbered) {
                // A failed write empties the list and returns before the commit.
                queries_.clear();
                return numbered;
            }
        }
        // When the column was missing, whether it was added or not, the list position stands in
        // for the rank.
        if (addOrder) {
            query.USER_ORDER = order;
        } else {
            query.USER_ORDER = int16_t(rows->GetValue("USER_ORDER").ToLong());
        }
        query.state = RecordLoaded;
        queries_.push_back(std::move(query));
    }
    rows.Close();
    // A refused commit empties the list, so no rank is shown that the dataset does not hold.
    if (!transaction.Commit()) {
        queries_.clear();
        return Outcome::FailedSilently();
    }
    // Colours are loaded after the commit. A colour failure reports failure, but the queries stay
    // in the list.
    return LoadQueryColours() ? Outcome() : Outcome::FailedSilently();
}

bool CDovaneQuery::LoadQueryColours()
{
    ColourListTarget target(queries_, &tagQUERY::QUERY_ID, &tagQUERY::textColour,
                            &tagQUERY::backgroundColour, &tagQUERY::colourFlags, &tagQUERY::state);
    return database_.LoadColors(COLOUR_OBJECT_QUERY, 0, target);
}

int CDovaneQuery::AddQuery(const std::string& name)
{
    tagQUERY query;
    // The new query goes last. Its rank is the current count, and removed queries are counted too.
    query.USER_ORDER = int32_t(queries_.size());
    query.state = RecordNew;
    // A new query starts temporary, so ClearTemporaryQueries drops it unless MakeQueryPermanent is
    // called first.
    query.IS_TEMPORARY = true;
    query.QUERY_NAME = name;
    queries_.push_back(std::move(query));
    // The query is made current before the lists are emptied.
    SetCurrentIndex(int(queries_.size()) - 1);
    // The lists held so far belong to the query that was current: kept, the next save would
    // write them under the new query and take them from their own (a sort key re-ranked by
    // SyncWithViewable is saved with the new query's identifier).
    conditions_.clear();
    sortKeys_.clear();
    viewable_.clear();
    footers_.clear();
    return currentIndex_;
}

bool CDovaneQuery::RenameQuery(int index, const std::string& name)
{
    if (!IsQueryIndex(index))
        return false;
    tagQUERY& query = queries_[size_t(index)];
    query.QUERY_NAME = name;
    // A New query stays New so that it is still inserted; a Loaded or Unchanged one becomes
    // Changed.
    if (IsUnchanged(query.state))
        query.state = RecordChanged;
    return true;
}

bool CDovaneQuery::MakeQueryPermanent(int index)
{
    if (!IsQueryIndex(index))
        return false;
    tagQUERY& query = queries_[size_t(index)];
    query.IS_TEMPORARY = false;
    if (IsUnchanged(query.state))
        query.state = RecordChanged;
    return true;
}

bool CDovaneQuery::DeleteQuery(int index)
{
    if (!IsQueryIndex(index))
        return false;
    // The record stays in queries_, marked removed, until compaction.
    RemoveRecord(queries_[size_t(index)]);
    // The live queries in list order are where they stand once the deleted ones are compacted
    // to the end.
    std::vector<const tagQUERY*> live;
    for (const tagQUERY& query : queries_) {
        if (!IsRemoved(query.state))
            live.push_back(&query);
    }
    // index is used as a position among live queries. Deleting position 1 of A, B, C leaves A, C,
    // so C becomes current at 1.
    if (index < int(live.size())) {
        currentIndex_ = index;
        currentName_ = live[size_t(index)]->QUERY_NAME;
    } else if (!live.empty()) {
        // The query before it; never past the last live one, which is where compaction puts it.
        currentIndex_ = std::min(index - 1, int(live.size()) - 1);
        currentName_ = live[size_t(currentIndex_)]->QUERY_NAME;
    } else {
        currentIndex_ = -1;
        currentName_.clear();
    }
    return true;
}

bool CDovaneQuery::GetQuery(int index, tagQUERY& out) const
{
    if (!IsQueryIndex(index))
        return false;
    out = queries_[size_t(index)];
    return true;
}

bool CDovaneQuery::FindQuery(int32_t queryId, tagQUERY& out) const
{
    // An unknown identifier gives -1, which GetQuery refuses.
    return GetQuery(IndexOfQuery(queryId), out);
}

int CDovaneQuery::IndexOfQuery(int32_t queryId) const
{
    for (size_t i = 0; i < queries_.size(); ++i) {
        if (queries_[i].QUERY_ID == queryId)
            return int(i);
    }
    return -1;
}

int32_t CDovaneQuery::QueryIdAt(int index) const
{
    return IsQueryIndex(index) ? queries_[size_t(index)].QUERY_ID : -1;
}

int CDovaneQuery::CountQueries(int mode) const
{
    return int(std::count_if(queries_.begin(), queries_.end(), [mode](const tagQUERY& query) {
        // Mode 1 counts permanent queries, removed ones included. Any other mode counts live
        // queries, whatever their flag.
        return mode == 1 ? !query.IS_TEMPORARY : !IsRemoved(query.state);
    }));
}

void CDovaneQuery::CompactQueries(int mode)
{
    const auto dropped = [mode](const tagQUERY& query) {
        // Mode 1 drops temporary queries; any other mode drops removed ones.
        return mode == 1 ? query.IS_TEMPORARY : IsRemoved(query.state);
    };
    const size_t droppedCount = size_t(std::count_if(queries_.begin(), queries_.end(), dropped));
    // Nothing happens when nothing or everything would be dropped, so the ranks then stay as they
    // are.
    if (queries_.empty() || droppedCount == 0 || droppedCount == queries_.size())
        return;
    // Kept queries move to the front in their list order. Dropped ones stay behind them rather
    // than being erased, so the save still sees them.
    std::stable_partition(queries_.begin(), queries_.end(),
                          [&](const tagQUERY& query) { return !dropped(query); });
    const size_t kept = queries_.size() - droppedCount;
    std::vector<size_t> byOrder(kept);
    for (size_t i = 0; i < kept; ++i)
        byOrder[i] = i;
    // Kept queries are ranked 0 upward by their old USER_ORDER, with ties keeping list order.
    // Ranks 3, 7, 5 become 0, 2, 1.
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](size_t a, size_t b) {
        return queries_[a].USER_ORDER < queries_[b].USER_ORDER;
    });
    for (size_t k = 0; k < kept; ++k) {
        tagQUERY& query = queries_[byOrder[k]];
        query.USER_ORDER = int32_t(k);
        // Every kept Loaded or Unchanged query becomes Changed even when its rank did not move, so
        // the save rewrites all the ranks.
        if (IsUnchanged(query.state))
            query.state = RecordChanged;
    }
}

// A new query without a name is written "Untitled"; a changed one keeps the name it has in the
// dataset when its own is empty. Colours set on a query are written after its row.
KeyedRows<tagQUERY> CDovaneQuery::QueryRows()
{
    const auto setFields = [](CStoreRecordset& rows, const tagQUERY& query) {
        const bool isNew = query.state == RecordNew;
        // A New query with an empty name is written as Untitled. A Changed query with an empty
        // name sets no QUERY_NAME at all.
        const std::string name = query.QUERY_NAME.empty() && isNew ? "Untitled" : query.QUERY_NAME;
        if (!name.empty())
            rows.Set("QUERY_NAME", CFieldValue::Text(name));
        rows.Set("IS_TEMPORARY", CFieldValue::Bool(query.IS_TEMPORARY));
        rows.Set("USER_ORDER", CFieldValue::Short(int16_t(query.USER_ORDER)));
    };
    const auto saveColours = [this](tagQUERY& query) {
        // Only a live query with at least one colour flag writes colours.
        if (query.colourFlags == 0 || IsRemoved(query.state))
            return Outcome();
        return database_.SaveColor(COLOUR_OBJECT_QUERY, query.QUERY_ID, query.textColour,
                                   query.backgroundColour);
    };
    KeyedRows<tagQUERY> table{"Queries", "QUERY_ID", &tagQUERY::QUERY_ID, setFields};
    table.after = saveColours;
    return table;
}

Outcome CDovaneQuery::SaveQueries()
{
    // Compaction renumbers the kept queries; it is part of the save and undone with it.
    const std::vector<tagQUERY> before = queries_;
    // Mode 0 moves removed queries behind the live ones and renumbers the live ranks before
    // writing.
    CompactQueries(0);
    Outcome saved = SaveRecordsByState(database_, QueryRows(), queries_);
    // A failed save restores the list as it was before compaction, states and ranks included.
    if (!saved)
        queries_ = before;
    return saved;
}

void CDovaneQuery::SetCurrentIndex(int index)
{
    // An invalid index clears the current query instead of keeping the old one.
    currentIndex_ = IsQueryIndex(index) ? index : -1;
    currentName_ = currentIndex_ >= 0 ? queries_[size_t(currentIndex_)].QUERY_NAME : std::string();
}

bool CDovaneQuery::SetQueryColour(int index, COLORREF colour, bool isText)
{
    if (!IsQueryIndex(index))
        return false;
    tagQUERY& query = queries_[size_t(index)];
    (isText ? query.textColour : query.backgroundColour) = colour;
    // The flag makes QueryRows write the colours on the next save. The state is untouched, so a
    // colour alone does not mark the query Changed.
    query.colourFlags |= isText ? COLOUR_TEXT_SET : COLOUR_BACKGROUND_SET;
    return true;
}

// Only USER_ORDER is written: the rows are written from records that carry nothing else, so a
// query's other pending changes (a name, a colour) wait for its own save.
Outcome CDovaneQuery::SaveQueryOrder(const std::vector<int32_t>& order)
{
    // Each position becomes the rank of the identifier found there: order 12, 5 writes rank 0 for
    // query 12 and rank 1 for query 5.
    std::vector<tagQUERY> rows;
    for (size_t position = 0; position < order.size(); ++position) {
        tagQUERY row;
        row.QUERY_ID = order[position];
        row.USER_ORDER = int32_t(position);
        row.state = RecordChanged;
        rows.push_back(row);
    }
    const KeyedRows<tagQUERY> orderColumn{
        "Queries", "QUERY_ID", &tagQUERY::QUERY_ID,
        [](CStoreRecordset& row, const tagQUERY& query) {
            row.Set("USER_ORDER", CFieldValue::Short(int16_t(query.USER_ORDER)));
        }};
    Outcome saved = SaveRecordsByState(database_, orderColumn, rows);
    if (!saved)
        return saved;
    for (const tagQUERY& row : rows) {
        for (tagQUERY& query : queries_) {
            // Ranks are copied into the list only after the write succeeds. Identifier 0, a query
            // with no row yet, is never matched.
            if (query.QUERY_ID == row.QUERY_ID && query.QUERY_ID != 0)
                query.USER_ORDER = row.USER_ORDER;
        }
    }
    return saved;
}

int32_t CDovaneQuery::CurrentQueryId() const { return QueryIdAt(currentIndex_); }

bool CDovaneQuery::CopyCurrentQuery(const std::string& name, std::optional<int32_t> order)
{
    if (!IsQueryIndex(currentIndex_))
        return false;
    tagQUERY& query = queries_[size_t(currentIndex_)];
    // The current record itself becomes the copy. With identifier 0 and state New it goes in as a
    // new row, while the source's stored row is left as it is.
    query.QUERY_ID = 0;
    query.QUERY_NAME = name;
    query.IS_TEMPORARY = false;
    query.state = RecordNew;
    // Without an order, the copy keeps the source's rank.
    if (order)
        query.USER_ORDER = *order;
    currentName_ = name;
    // The current query's lists become the copy's: each live record turns New with identifier 0,
    // and each removed one turns Loaded.
    for (tagCONDITION& condition : conditions_) {
        MakeCopyRecord(condition);
        condition.CONDITION_ID = 0;
        if (condition.multy) {
            // The copy gets a holder of its own: the source's stays as it was loaded.
            condition.multy = std::make_shared<CDovaneMulty>(*condition.multy);
            // The new holder's entries are made New with identifier 0, so they are written under
            // the copy's condition.
            for (tagMULTY& entry : condition.multy->Chosen()) {
                MakeCopyRecord(entry);
                entry.MULTY_ID = 0;
            }
        }
    }
    for (tagSORTORDER& key : sortKeys_) {
        MakeCopyRecord(key);
        key.SORT_ID = 0;
    }
    for (tagFOOTER& footer : footers_) {
        MakeCopyRecord(footer);
        footer.FOOTER_ID = 0;
    }
    for (tagVIEWABLE& viewable : viewable_) {
        MakeCopyRecord(viewable);
        viewable.VIEWABLE_ID = 0;
    }
    return true;
}

Outcome CDovaneQuery::ClearTemporaryQueries()
{
    // Mode 1 moves temporary queries behind the permanent ones and renumbers the permanent ones.
    // The temporary ones keep their states.
    CompactQueries(1);
    // The new ranks are written first. SaveQueries also compacts with mode 0, which puts removed
    // queries last.
    if (Outcome saved = SaveQueries(); !saved)
        return saved;
    // The temporary rows are then deleted in the dataset by one statement; queries_ still holds
    // their records.
    return ExecuteCommand("DELETE Queries.QUERY_ID, Queries.QUERY_NAME, Queries.IS_TEMPORARY FROM "
                          "Queries WHERE (((Queries.IS_TEMPORARY)=True));");
}

Outcome CDovaneQuery::SaveCurrentQuery(int32_t& savedId)
{
    // Every list is restored when any part fails, since the whole save is undone with it.
    const auto queries = queries_;
    const auto conditions = conditions_;
    const auto sortKeys = sortKeys_;
    const auto viewable = viewable_;
    const auto footers = footers_;
    const auto restore = [&] {
        queries_ = queries;
        conditions_ = conditions;
        sortKeys_ = sortKeys;
        viewable_ = viewable;
        footers_ = footers;
    };
    // savedId stays -1 unless the whole save succeeds.
    savedId = -1;
    int32_t queryId = -1;
    // All the writes share one transaction, and restore() brings back every list when any write
    // fails.
    Outcome saved = WriteInOneTransaction(database_, [&] {
        Outcome written = SaveQueries();
        // The identifier is read after SaveQueries so that child rows use the identifier the query
        // row was written with. A value of 0 or less fails the save.
        queryId = CurrentQueryId();
        if (written && queryId <= 0)
            return Outcome::FailedSilently();
        // Viewable columns, sort keys, conditions and footers are written in that order, and
        // writing stops at the first failure.
        for (auto save : {&CDovaneQuery::SaveViewable, &CDovaneQuery::SaveSortOrder,
                          &CDovaneQuery::SaveConditions, &CDovaneQuery::SaveFooters}) {
            if (!written)
                break;
            written = (this->*save)(queryId);
        }
        return written;
    });
    if (!saved) {
        restore();
        return saved;
    }
    currentName_ = queries_[size_t(currentIndex_)].QUERY_NAME;
    savedId = queryId;
    return saved;
}

// ---- Conditions --------------------------------------------------------------------------------

bool CDovaneQuery::LoadConditions(int32_t queryId)
{
    conditions_.clear();
    CParamArray parameters;
    // All parameters are read so that ReadConditions can choose each condition's argument columns
    // by its type.
    ReadParameters(database_, "SELECT * FROM [Property];", parameters);
    // Conditions come in their parameters' SORT_ORDER through the join with Property.
    return ReadConditions(
        database_,
        SqlFormat("SELECT distinct Conditions.*, Property.SORT_ORDER FROM [Property] AS "
                  "Property_1, Property INNER JOIN Conditions ON Property.PROPERTY_ID = "
                  "Conditions.PROPERTY_ID WHERE (Conditions.QUERY_ID=%d) order by "
                  "Property.SORT_ORDER;",
                  queryId),
        parameters, conditions_);
}

Outcome CDovaneQuery::DeleteMultiplyRowsOf(int32_t conditionId)
{
    return ExecuteCommand(
        SqlFormat("DELETE * FROM [Multiply] WHERE CONDITION_ID=%d;", conditionId));
}

Outcome CDovaneQuery::SaveConditions(int32_t queryId)
{
    CParamArray parameters;
    // Parameters are read again, so argument columns follow each parameter's type as it stands at
    // save time.
    ReadParameters(database_, "SELECT * FROM [Property];", parameters);
    const auto setFields = [&](CStoreRecordset& rows, const tagCONDITION& c) {
        const tagPARAM* parameter = FindParameter(parameters, c.PROPERTY_ID);
        const int32_t type = parameter ? parameter->TYPE_ID : 0;
        rows.Set("PROPERTY_ID", CFieldValue::Long(c.PROPERTY_ID));
        rows.Set("OPERATION_ID", CFieldValue::Long(c.OPERATION_ID));
        rows.Set("QUERY_ID", CFieldValue::Long(queryId));
        rows.Set("ALL_BUT", CFieldValue::Bool(c.ALL_BUT));
        // Only the argument columns of the parameter's type are set here.
        if (type == TYPE_ALPHANUMERIC) {
            rows.Set("ARGUMENT_ALPH", c.ARGUMENT_ALPH.empty() ? CFieldValue::Null()
                                                              : CFieldValue::Text(c.ARGUMENT_ALPH));
        } else if (type == TYPE_NUMERIC) {
            // noNumber nulls both numbers together, just as noDate nulls both dates.
            rows.Set("ARGUMENT_NUM",
                     c.noNumber ? CFieldValue::Null() : CFieldValue::Single(c.ARGUMENT_NUM));
            rows.Set("ARGUMENT_NUM_2",
                     c.noNumber ? CFieldValue::Null() : CFieldValue::Single(c.ARGUMENT_NUM_2));
        } else if (type == TYPE_DATETIME) {
            rows.Set("ARGUMENT_DATE",
                     c.noDate ? CFieldValue::Null() : CFieldValue(c.ARGUMENT_DATE));
            rows.Set("ARGUMENT_DATE_2",
                     c.noDate ? CFieldValue::Null() : CFieldValue(c.ARGUMENT_DATE_2));
        }
        rows.Set("IS_MULTY", CFieldValue::Bool(c.IS_MULTY));
    };
    KeyedRows<tagCONDITION> table{"Conditions", "CONDITION_ID", &tagCONDITION::CONDITION_ID,
                                  setFields};
    // Incomplete conditions are never written.
    table.skip = [](const tagCONDITION& condition) {
        return condition.PROPERTY_ID == -1 || condition.OPERATION_ID == -1;
    };
    // A condition moved to another parameter loses the values chosen for the old one.
    CStoreRecordset stored(database_);
    table.before = [&](tagCONDITION& condition) {
        // Only a Changed condition is compared with its stored row. If the stored PROPERTY_ID
        // differs, the values chosen for the old parameter are deleted.
        const bool movedToAnother =
            condition.state == RecordChanged &&
            stored.Read(SqlFormat("SELECT PROPERTY_ID FROM [Conditions] WHERE CONDITION_ID=%d",
                                  condition.CONDITION_ID)) &&
            !stored->IsEOF() && stored->GetValue(0).ToLong() != condition.PROPERTY_ID;
        return movedToAnother ? DeleteMultiplyRowsOf(condition.CONDITION_ID) : Outcome();
    };
    table.after = [&](tagCONDITION& condition) {
        // Conditions that are neither New nor Changed have no chosen values to write.
        if (condition.state != RecordNew && condition.state != RecordChanged)
            return Outcome();
        // QUERY_ID in memory takes the query the rows were written under.
        condition.QUERY_ID = queryId;
        if (!condition.multy)
            return Outcome();
        // The holder's values go under the condition's identifier. A copy is written, so the
        // record keeps what it had should the enclosing save be undone.
        CDovaneMulty written = *condition.multy;
        Outcome saved = written.Save(condition.CONDITION_ID);
        if (!saved)
            return saved;
        // A new condition's holder is dropped once its values are written; LoadConditions reads
        // them again from the dataset.
        if (condition.state == RecordNew) {
            condition.multy.reset();
            return saved;
        }
        // Values chosen or removed in the editor since the load are read back.
        if (!written.LoadChosen(condition.CONDITION_ID))
            return SaveFailure(database_);
        // A changed condition keeps a holder reloaded from the dataset, so its entries carry their
        // row identifiers and the Loaded state.
        condition.multy = std::make_shared<CDovaneMulty>(std::move(written));
        return saved;
    };
    return SaveRecordsByState(database_, table, conditions_);
}

bool CDovaneQuery::GetCondition(int index, tagCONDITION& out) const
{
    if (index < 0 || index >= int(conditions_.size()))
        return false;
    out = conditions_[size_t(index)];
    return true;
}

bool CDovaneQuery::SetCondition(int index, const tagCONDITION& in)
{
    // The same bounds check as GetCondition applies. The whole record is replaced, holder
    // included.
    if (index < 0 || index >= int(conditions_.size()))
        return false;
    conditions_[size_t(index)] = in;
    return true;
}

int CDovaneQuery::AddCondition(const tagCONDITION& in)
{
    // Nothing checks for duplicates, so a second condition on the same parameter is appended too.
    conditions_.push_back(in);
    return int(conditions_.size()) - 1;
}

std::vector<std::string> CDovaneQuery::ChosenValueTexts(int index)
{
    std::vector<std::string> texts;
    if (index < 0 || index >= int(conditions_.size()))
        return texts;
    const tagCONDITION& condition = conditions_[size_t(index)];
    if (!condition.multy)
        return texts;
    // The parameter's value texts are read once and looked up per entry. A chosen value missing
    // from the map gives an empty text, since operator[] inserts one.
    std::map<int32_t, std::string> names;
    CStoreRecordset rows(database_);
    if (rows.Read(SqlFormat("SELECT VALUE_ID, VALUE_ANUM FROM [Values] WHERE PROPERTY_ID=%d;",
                            condition.PROPERTY_ID))) {
        for (; !rows->IsEOF(); rows->MoveNext())
            names[rows->GetValue(0).ToLong()] = rows->GetValue(1).ToText();
    }
    for (const tagMULTY& entry : condition.multy->Chosen()) {
        if (!IsRemoved(entry.state))
            texts.push_back(names[entry.VALUE_ID]);
    }
    return texts;
}

namespace {

// "A, B, C" naming at most `listed` of the texts, then " and N more".
std::string ListedTexts(const std::vector<std::string>& texts, size_t listed)
{
    std::string joined;
    // At least one text is named even when listed is 0. Four texts with listed 2 give "A, B and 2
    // more".
    const size_t named = std::min(texts.size(), std::max<size_t>(listed, 1));
    for (size_t i = 0; i < named; ++i)
        joined += (i ? ", " : "") + texts[i];
    if (named < texts.size())
        joined += " and " + std::to_string(texts.size() - named) + " more";
    return joined;
}

}  // namespace

std::string CDovaneQuery::ShownCondition(int index, bool longForm, size_t listed)
{
    if (index < 0 || index >= int(conditions_.size()))
        return {};
    const bool negated = conditions_[size_t(index)].ALL_BUT;
    // A negated condition always gets the long description so that its values can be listed.
    std::string text = DescribeCondition(index, longForm || negated);
    if (conditions_[size_t(index)].IS_MULTY && (longForm || negated)) {
        const std::vector<std::string> values = ChosenValueTexts(index);
        // The list replaces the description when there are several values, or one value under
        // negation. Negated with the single value Red, it gives "All but: Red".
        if (values.size() > 1 || (negated && values.size() == 1))
            text = ListedTexts(values, listed);
    }
    // The prefix is left off while the description is still All.
    return negated && text != "All" ? "All but: " + text : text;
}

std::string CDovaneQuery::DescribeCondition(int index, bool longForm)
{
    if (index < 0 || index >= int(conditions_.size()))
        return {};
    const tagCONDITION& condition = conditions_[size_t(index)];
    const tagPARAM* parameter = FindParameter(parameters_, condition.PROPERTY_ID);
    // If the condition's parameter is not in the cached list, the list is reloaded once, for
    // example after a parameter was added.
    if (!parameter) {
        LoadParameterList();
        parameter = FindParameter(parameters_, condition.PROPERTY_ID);
    }
    const int32_t type = parameter ? parameter->TYPE_ID : 0;
    const int precision = parameter ? int(parameter->PRESCISION) : 0;

    std::string text = "All";
    if (type == TYPE_ALPHANUMERIC && condition.IS_MULTY) {
        text = "Set";
        if (longForm) {
            std::vector<int32_t> live;
            if (condition.multy) {
                for (const tagMULTY& entry : condition.multy->Chosen()) {
                    if (!IsRemoved(entry.state))
                        live.push_back(entry.VALUE_ID);
                }
            }
            text = "Multi";
            CStoreRecordset rows(database_);
            // Exactly one live chosen value reads as EQUAL and that value's text; any other count
            // reads Multi.
            if (live.size() == 1 &&
                rows.Read(SqlFormat("SELECT VALUE_ANUM FROM [Values] WHERE VALUE_ID=%d;", live[0])))
                text = "EQUAL " + (rows->IsEOF() ? std::string() : rows->GetValue(0).ToText());
        }
    }
    // Other types return the text built so far.
    if (type != TYPE_ALPHANUMERIC && type != TYPE_NUMERIC && type != TYPE_DATETIME)
        return text;
    const std::string operation = OperationName(condition.OPERATION_ID);
    // An operation named NONE, or one not found, keeps the text built so far. In short form any
    // other operation reads Set.
    if (operation == "NONE" || operation.empty())
        return text;
    if (!longForm)
        return "Set";
    const bool between = operation == "BETWEEN";
    if (type == TYPE_DATETIME) {
        const auto shown = [](const AutomationDate& date) {
            return FormatShortDate(
                date.IsValid() ? date : AutomationDate::FromQDate(QDate::currentDate()));
        };
        text = operation + " " + shown(condition.ARGUMENT_DATE);
        if (between)
            text += " AND " + shown(condition.ARGUMENT_DATE_2);
        return text;
    }
    // Numbers use the parameter's precision, so a between at precision 2 reads, for example,
    // BETWEEN 1.50 AND 3.00.
    text = operation + " " + FormatNumber(condition.ARGUMENT_NUM, precision);
    if (between)
        text += " AND " + FormatNumber(condition.ARGUMENT_NUM_2, precision);
    return text;
}

// ---- Operations and formulas -------------------------------------------------------------------

bool CDovaneQuery::LoadOperations(int32_t typeId)
{
    operations_.clear();
    CStoreRecordset rows(database_);
    if (!rows.Read(SqlFormat("SELECT * FROM [Operations] WHERE (Operations.FOR_ARGUMENT=True) AND "
                             "(Operations.TYPE_ID=%d);",
                             typeId)))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext())
        operations_.push_back({rows->GetValue("OPERATION_ID").ToLong(),
                               rows->GetValue("TYPE_ID").ToLong(),
                               rows->GetValue("OPERATION").ToText()});
    // This is true only when the type offers at least one operation, which AddDefaultCondition
    // relies on before taking the first one.
    return !operations_.empty();
}

std::string CDovaneQuery::OperationName(int32_t operationId)
{
    CStoreRecordset rows(database_);
    // All operations are read and searched by key, so each call reads the whole table.
    if (!rows.Read("SELECT * FROM [Operations] ORDER BY OPERATION_ID;") ||
        !FindKeyedRow(rows, "OPERATION_ID", operationId))
        return {};
    return rows->GetValue("OPERATION").ToText();
}

bool CDovaneQuery::LoadFormulas()
{
    formulas_.clear();
    CStoreRecordset rows(database_);
    // Only formulas for numeric parameters are loaded.
    if (!rows.Read(SqlFormat("SELECT * FROM Formula WHERE TYPE_ID=%d;", int(TYPE_NUMERIC))))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext())
        formulas_.push_back({rows->GetValue("FORMULA_ID").ToLong(),
                             rows->GetValue("TYPE_ID").ToLong(),
                             rows->GetValue("FORMULA").ToText()});
    return true;
}

// ---- Footers, sort keys, viewable columns -------------------------------------------------------

bool CDovaneQuery::LoadFooters(int32_t queryId)
{
    footers_.clear();
    CStoreRecordset rows(database_);
    if (!rows.Read(SqlFormat("SELECT * FROM [Footer] WHERE Footer.QUERY_ID=%d;", queryId)))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext())
        footers_.push_back({rows->GetValue("FOOTER_ID").ToLong(),
                            rows->GetValue("PROPERTY_ID").ToLong(),
                            rows->GetValue("QUERY_ID").ToLong(),
                            rows->GetValue("FORMULA_ID").ToLong(), RecordLoaded});
    // This is also false when the query simply has no footers.
    return !footers_.empty();
}

Outcome CDovaneQuery::SaveFooters(int32_t queryId)
{
    const KeyedRows<tagFOOTER> table{
        "Footer", "FOOTER_ID", &tagFOOTER::FOOTER_ID,
        [queryId](CStoreRecordset& rows, const tagFOOTER& footer) {
            rows.Set("PROPERTY_ID", CFieldValue::Long(footer.PROPERTY_ID));
            rows.Set("QUERY_ID", CFieldValue::Long(queryId));
            rows.Set("FORMULA_ID", CFieldValue::Long(footer.FORMULA_ID));
        }};
    Outcome saved = SaveRecordsByState(database_, table, footers_);
    if (!saved)
        return saved;
    // Live footers take the query identifier they were written under; removed ones keep theirs.
    for (tagFOOTER& footer : footers_)
        footer.QUERY_ID = IsRemoved(footer.state) ? footer.QUERY_ID : queryId;
    return saved;
}

bool CDovaneQuery::LoadSortOrder(int32_t queryId)
{
    sortKeys_.clear();
    CStoreRecordset rows(database_);
    if (!rows.Read(SqlFormat(
            "SELECT * FROM [SortOrder] WHERE SortOrder.QUERY_ID=%d ORDER BY SORT_ORDER;", queryId)))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext())
        sortKeys_.push_back({rows->GetValue("SORT_ID").ToLong(),
                             int32_t(int16_t(rows->GetValue("SORT_ORDER").ToLong())),
                             rows->GetValue("PROPERTY_ID").ToLong(),
                             rows->GetValue("QUERY_ID").ToLong(), RecordLoaded});
    return true;
}

Outcome CDovaneQuery::SaveSortOrder(int32_t queryId)
{
    const KeyedRows<tagSORTORDER> table{
        "SortOrder", "SORT_ID", &tagSORTORDER::SORT_ID,
        [queryId](CStoreRecordset& rows, const tagSORTORDER& key) {
            rows.Set("PROPERTY_ID", CFieldValue::Long(key.PROPERTY_ID));
            rows.Set("SORT_ORDER", CFieldValue::Short(int16_t(key.SORT_ORDER)));
            rows.Set("QUERY_ID", CFieldValue::Long(queryId));
        }};
    Outcome saved = SaveRecordsByState(database_, table, sortKeys_);
    if (!saved)
        return saved;
    // Live keys take the query identifier they were written under; removed ones keep theirs.
    for (tagSORTORDER& key : sortKeys_)
        key.QUERY_ID = IsRemoved(key.state) ? key.QUERY_ID : queryId;
    return saved;
}

bool CDovaneQuery::CompleteSortOrder(int32_t queryId)
{
    if (!LoadParameterList())
        return false;
    for (const tagPARAM& parameter : parameters_) {
        // Only live keys count, so a parameter whose key was removed gets a new key appended.
        const bool hasKey = std::any_of(sortKeys_.begin(), sortKeys_.end(), [&](const auto& key) {
            return key.PROPERTY_ID == parameter.PROPERTY_ID && !IsRemoved(key.state);
        });
        if (!hasKey)
            sortKeys_.push_back(
                {0, int32_t(sortKeys_.size()), parameter.PROPERTY_ID, queryId, RecordNew});
    }
    return true;
}

bool CDovaneQuery::SetSortKey(int index, const tagSORTORDER& in)
{
    if (index < 0 || index >= int(sortKeys_.size()))
        return false;
    sortKeys_[size_t(index)] = in;
    return true;
}

bool CDovaneQuery::LoadViewable(int32_t queryId)
{
    viewable_.clear();
    CStoreRecordset rows(database_);
    if (!rows.Read(SqlFormat("SELECT * FROM [Viewable] WHERE Viewable.QUERY_ID=%d;", queryId)))
        return false;
    for (; !rows->IsEOF(); rows->MoveNext())
        viewable_.push_back({rows->GetValue("VIEWABLE_ID").ToLong(),
                             rows->GetValue("PROPERTY_ID").ToLong(),
                             rows->GetValue("QUERY_ID").ToLong(), RecordLoaded});
    return true;
}

Outcome CDovaneQuery::SaveViewable(int32_t queryId)
{
    const KeyedRows<tagVIEWABLE> table{
        "Viewable", "VIEWABLE_ID", &tagVIEWABLE::VIEWABLE_ID,
        [queryId](CStoreRecordset& rows, const tagVIEWABLE& viewable) {
            rows.Set("PROPERTY_ID", CFieldValue::Long(viewable.PROPERTY_ID));
            rows.Set("QUERY_ID", CFieldValue::Long(queryId));
        }};
    Outcome saved = SaveRecordsByState(database_, table, viewable_);
    if (!saved)
        return saved;
    // Live rows take the query identifier they were written under; removed ones keep theirs.
    for (tagVIEWABLE& viewable : viewable_)
        viewable.QUERY_ID = IsRemoved(viewable.state) ? viewable.QUERY_ID : queryId;
    return saved;
}

bool CDovaneQuery::DeleteViewable(int index)
{
    if (index < 0 || index >= int(viewable_.size()))
        return false;
    // The entry is marked removed, not erased, so indexes stay valid until the save.
    RemoveRecord(viewable_[size_t(index)]);
    return true;
}

bool CDovaneQuery::LoadParameterList()
{
    return ReadParameters(database_, "SELECT * FROM [Property] ORDER BY SORT_ORDER;", parameters_);
}

// ---- Saved permutations and widths --------------------------------------------------------------

bool CDovaneQuery::HasSavedPermutations(int32_t queryId)
{
    CStoreRecordset rows(database_);
    return rows.Read(SqlFormat("SELECT * FROM [Combo] WHERE Combo.QUERY_ID=%d", queryId)) &&
           !rows->IsEOF();
}

Outcome CDovaneQuery::DeleteSavedPermutations(int32_t queryId)
{
    return SaveByStatement(database_, SqlFormat("DELETE Combo.COMBO_ID, Combo.QUERY_NAME, "
                                                "Combo.QUERY_ID FROM Combo WHERE "
                                                "(((Combo.QUERY_ID)=%d));",
                                                queryId));
}

Outcome CDovaneQuery::DeleteColumnWidths(int32_t queryId)
{
    return SaveByStatement(
        database_, SqlFormat("DELETE * FROM [Sizes] WHERE (((Sizes.QUERY_ID)=%d));", queryId));
}

// ---- Editor support -----------------------------------------------------------------------------

bool CDovaneQuery::MakeAllViewable()
{
    viewable_.clear();
    CParamArray byName;
    // Sorting by name puts the new viewable list in name order. Every entry is New, with both
    // identifiers 0.
    if (!ReadParameters(database_, "SELECT * FROM [Property] ORDER BY PROPERTY_NAME;", byName))
        return false;
    for (const tagPARAM& parameter : byName)
        viewable_.push_back({0, parameter.PROPERTY_ID, 0, RecordNew});
    return true;
}

bool CDovaneQuery::AddDefaultCondition(const tagPARAM& parameter)
{
    if (!LoadOperations(parameter.TYPE_ID))
        return false;
    tagCONDITION condition;
    condition.PROPERTY_ID = parameter.PROPERTY_ID;
    // The first operation offered for the type becomes the default. The false return above ensures
    // the list is not empty here.
    condition.OPERATION_ID = operations_.front().OPERATION_ID;
    condition.QUERY_ID = 0;
    condition.state = RecordNew;
    conditions_.push_back(std::move(condition));
    return true;
}

bool CDovaneQuery::CreateDefaultConditions()
{
    if (!LoadParameterList())
        return false;
    conditions_.clear();
    for (const tagPARAM& parameter : parameters_) {
        if (!AddDefaultCondition(parameter))
            break;  // a type that offers no operation ends the defaults
    }
    return true;
}

bool CDovaneQuery::SyncWithViewable()
{
    if (!LoadParameterList())
        return false;
    // A negative identifier, such as no current query, becomes 0 in the new records.
    const int32_t queryId = std::max(0, CurrentQueryId());
    // With no viewable rows every parameter is covered, and nothing is removed for being unviewed.
    const bool noViewable = viewable_.empty();
    const auto isViewable = [&](int32_t propertyId) {
        return std::any_of(viewable_.begin(), viewable_.end(), [&](const tagVIEWABLE& v) {
            return v.PROPERTY_ID == propertyId && !IsRemoved(v.state);
        });
    };
    // The parameters the lists must cover: all of them, or the viewable ones.
    std::vector<const tagPARAM*> covered;
    for (const tagPARAM& parameter : parameters_) {
        if (noViewable || isViewable(parameter.PROPERTY_ID))
            covered.push_back(&parameter);
    }
    const auto hasLive = [](const auto& list, int32_t propertyId) {
        return std::any_of(list.begin(), list.end(), [&](const auto& record) {
            return record.PROPERTY_ID == propertyId && !IsRemoved(record.state);
        });
    };
    const auto removeUnviewed = [&](auto& list) {
        if (noViewable)
            return;
        for (auto& record : list) {
            if (!IsRemoved(record.state) && !isViewable(record.PROPERTY_ID))
                RemoveRecord(record);
        }
    };

    for (const tagPARAM* parameter : covered) {
        // Each covered parameter without a live condition gets a default. If its type offers no
        // operation, none is added.
        if (!hasLive(conditions_, parameter->PROPERTY_ID))
            AddDefaultCondition(*parameter);
    }
    removeUnviewed(conditions_);

    for (const tagPARAM* parameter : covered) {
        if (!hasLive(sortKeys_, parameter->PROPERTY_ID))
            sortKeys_.push_back(
                {0, int32_t(sortKeys_.size()), parameter->PROPERTY_ID, queryId, RecordNew});
    }
    removeUnviewed(sortKeys_);
    // Removed keys go to the end; the kept ones are ranked again without gaps.
    std::stable_partition(sortKeys_.begin(), sortKeys_.end(),
                          [](const tagSORTORDER& key) { return !IsRemoved(key.state); });
    // Ranks become 0, 1, 2 and so on in the current order: keys ranked 0, 3, 4 become 0, 1 once
    // the middle one is removed.
    int32_t rank = 0;
    for (tagSORTORDER& key : sortKeys_) {
        if (IsRemoved(key.state))
            break;
        key.SORT_ORDER = rank++;
        if (IsUnchanged(key.state))
            key.state = RecordChanged;
    }

    for (const tagPARAM* parameter : covered) {
        // Only numeric parameters get a default footer.
        if (parameter->TYPE_ID == TYPE_NUMERIC && !hasLive(footers_, parameter->PROPERTY_ID))
            footers_.push_back({0, parameter->PROPERTY_ID, queryId, 2, RecordNew});
    }
    removeUnviewed(footers_);
    return true;
}
