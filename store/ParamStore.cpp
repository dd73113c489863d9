// The parameters and values store: in-memory edits of the parameter and value lists, and their
// saves with the cascades a type change or a deletion of a parameter needs.
#include "store/ParamStore.h"

#include "store/DbTransaction.h"
#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "store/JetSql.h"
#include "store/StoreSave.h"
#include "store/TextRules.h"

#include <algorithm>

// ---- Value arrays --------------------------------------------------------------------------------

bool CValueArray::GetValue(int index, tagVALUE& out) const
{
    // An index outside the array leaves `out` as it was and returns false. Only the listed fields
    // are copied: VALUE_ANUM is not among them, so `out` keeps whatever text it already held.
    if (index < 0 || index >= int(size()))
        return false;
    const tagVALUE& record = (*this)[index];
    out.VALUE_ID = record.VALUE_ID;
    out.ITEMVALUE_ID = record.ITEMVALUE_ID;
    out.PROPERTY_ID = record.PROPERTY_ID;
    out.TYPE_ID = record.TYPE_ID;
    out.VALUE_NUMBER = record.VALUE_NUMBER;
    out.noNumber = record.noNumber;
    out.VALUE_DATE = record.VALUE_DATE;
    out.noDate = record.noDate;
    out.state = record.state;
    return true;
}

bool CValueArray::PutValue(int index, const tagVALUE& in)
{
    // Uses the same bounds rule as GetValue, and the stored record's VALUE_ANUM is likewise left
    // as it was.
    if (index < 0 || index >= int(size()))
        return false;
    tagVALUE& record = (*this)[index];
    record.VALUE_ID = in.VALUE_ID;
    record.ITEMVALUE_ID = in.ITEMVALUE_ID;
    record.PROPERTY_ID = in.PROPERTY_ID;
    record.TYPE_ID = in.TYPE_ID;
    record.VALUE_NUMBER = in.VALUE_NUMBER;
    record.noNumber = in.noNumber;
    record.VALUE_DATE = in.VALUE_DATE;
    record.noDate = in.noDate;
    record.state = in.state;
    return true;
}

// ---- Parameter names -----------------------------------------------------------------------------

std::string ParamNameProblem(const std::string& name)
{
    // Brackets are checked before the reserved words, so a name that breaks both rules gets only
    // the bracket message.
    if (name.find_first_of("[]") != std::string::npos)
        return "The parameter name \"" + name +
               "\" cannot be used.\nA parameter name may not contain \"[\" or \"]\".";
    // Reserved names are compared without case, so "item_id" is refused just as "ITEM_ID" is.
    for (const char* reserved : {"FULL_ID", "ITEM_ID", "IDENT", "IS_LINKS"}) {
        if (SameTextIgnoringCase(name, reserved))
            return "The parameter name \"" + name +
                   "\" cannot be used.\nFULL_ID, ITEM_ID, IDENT and IS_LINKS are reserved for "
                   "the query results.";
    }
    // An empty result means the name is acceptable. An empty name also passes here; only
    // IsParamNameUnique rejects a blank name.
    return {};
}

// ---- Parameter list ------------------------------------------------------------------------------

CParamStore::CParamStore(CDovaneDatabase& database)
    : database_(database), rows_(database), cascade_(database), widths_(database)
{}

void CParamStore::Clear()
{
    params_.clear();
    values_.clear();
    choices_.clear();
    // loadedValueCount_ records how many values LoadValues last read, so it is reset along with
    // the emptied values_.
    loadedValueCount_ = 0;
}

void CParamStore::ReleaseRecordsets()
{
    // Closes the three recordsets this store reads and writes through; the in-memory lists are
    // kept.
    rows_.Close();
    cascade_.Close();
    widths_.Close();
}

const tagPARAM* CParamStore::ParamAt(int index) const
{
    // Returns nullptr only for an index IsIndex rejects. A removed parameter is still returned, so
    // callers must check its state.
    return IsIndex(index) ? &params_[index] : nullptr;
}

void CParamStore::AddParam(const std::string& name, int32_t type, int precision)
{
    tagPARAM record;
    record.TYPE_ID = type;
    // SORT_ORDER is raised above its default by the number of parameters not removed. With three
    // live parameters and one deleted, it is raised by three, so deleted rows do not take up a
    // position.
    for (const tagPARAM& param : params_)
        record.SORT_ORDER += !IsRemoved(param.state);
    record.state = RecordNew;
    // Precision is kept in 0..255 because SetParamFields writes it as one byte. For example, 300
    // becomes 255 and -1 becomes 0.
    record.PRESCISION = uint32_t(std::clamp(precision, 0, 255));
    record.PROPERTY_NAME = name;
    params_.push_back(std::move(record));
}

bool CParamStore::UpdateParam(int index, const std::string& name, int32_t type, int precision,
                              int32_t sortOrder)
{
    // An index IsIndex rejects means a new parameter. It is appended unless the name is empty, in
    // which case nothing changes and false is returned.
    if (!IsIndex(index)) {
        if (name.empty())
            return false;
        AddParam(name, type, precision);
        return true;
    }
    tagPARAM& record = params_[index];
    if (IsRemoved(record.state))
        return false;
    // Precision is clamped as in AddParam before the comparison, so passing 300 when 255 is stored
    // counts as no change.
    const uint32_t stored = uint32_t(std::clamp(precision, 0, 255));
    // Whether any field really differs is handed to StateAfterSet; the fields themselves are
    // written either way.
    const bool differs = record.PROPERTY_NAME != name || record.TYPE_ID != type ||
                         record.PRESCISION != stored || record.SORT_ORDER != sortOrder;
    record.state = StateAfterSet(record.state, differs);
    record.PROPERTY_NAME = name;
    record.TYPE_ID = type;
    record.PRESCISION = stored;
    record.SORT_ORDER = sortOrder;
    return true;
}

bool CParamStore::SetParamType(int index, int32_t type)
{
    if (!IsIndex(index) || IsRemoved(params_[index].state))
        return false;
    tagPARAM& record = params_[index];
    // The state is worked out before TYPE_ID is overwritten, since it compares against the old
    // type. The cascade for a type change runs only at SaveParam, when the stored TYPE_ID differs
    // from the new one.
    record.state = StateAfterSet(record.state, record.TYPE_ID != type);
    record.TYPE_ID = type;
    return true;
}

bool CParamStore::SetParamAlphabetic(int index, bool alphabetic)
{
    if (!IsIndex(index) || IsRemoved(params_[index].state))
        return false;
    tagPARAM& record = params_[index];
    record.state = StateAfterSet(record.state, record.ALPHABETIC_ORDER != alphabetic);
    record.ALPHABETIC_ORDER = alphabetic;
    return true;
}

bool CParamStore::SetParamOrder(int index, int32_t sortOrder)
{
    if (!IsIndex(index))
        return false;
    tagPARAM& record = params_[index];
    // Unlike the other setters, this returns false when the order is already `sortOrder`, so the
    // caller can tell whether anything moved.
    if (IsRemoved(record.state) || record.SORT_ORDER == sortOrder)
        return false;
    record.SORT_ORDER = sortOrder;
    record.state = StateAfterSet(record.state, true);
    return true;
}

bool CParamStore::SetParamColour(int index, COLORREF colour, bool isText)
{
    if (!IsIndex(index))
        return false;
    // Unlike the other setters, this does not refuse a removed parameter. SaveParam still stores
    // colours only for parameters that are not removed and have a set-colour flag.
    SetUserColour(params_[index], colour, isText);
    return true;
}

bool CParamStore::DeleteParam(int index)
{
    if (!IsIndex(index) || IsRemoved(params_[index].state))
        return false;
    // A parameter never saved has no row, so it is erased from the list; this shifts the index of
    // every parameter after it. A loaded one is only marked RecordDeleted, so SaveParam can delete
    // its row and run the deletion cascade.
    if (params_[index].state == RecordNew) {
        params_.erase(params_.begin() + index);
        return true;
    }
    params_[index].state = RecordDeleted;
    return true;
}

bool CParamStore::IsParamNameUnique(int index) const
{
    // An out-of-range or removed parameter reports true, since there is nothing to clash with. An
    // empty name reports false, so this check also rejects blank names.
    if (!IsIndex(index) || IsRemoved(params_[index].state))
        return true;
    const std::string& name = params_[index].PROPERTY_NAME;
    if (name.empty())
        return false;
    // Names are compared without case against every other live parameter, so "Colour" and "COLOUR"
    // clash.
    for (int other = 0; other < int(params_.size()); ++other) {
        if (other != index && !IsRemoved(params_[other].state) &&
            SameTextIgnoringCase(params_[other].PROPERTY_NAME, name))
            return false;
    }
    return true;
}

int CParamStore::FindParamIndex(int32_t propertyId) const
{
    // This is a linear search that includes removed parameters and returns the first match, or -1
    // when there is none.
    for (int index = 0; index < int(params_.size()); ++index) {
        if (params_[index].PROPERTY_ID == propertyId)
            return index;
    }
    return -1;
}

// ---- Value list ----------------------------------------------------------------------------------

void CParamStore::AddValue(int32_t propertyId, const std::string& text)
{
    tagVALUE record;
    record.PROPERTY_ID = propertyId;
    record.state = RecordNew;
    record.VALUE_ANUM = text;
    values_.push_back(std::move(record));
}

bool CParamStore::RenameValue(int32_t propertyId, int index, const std::string& text)
{
    // An out-of-range index adds a new value as UpdateParam does, unless the text is empty.
    if (index < 0 || index >= int(values_.size())) {
        if (text.empty())
            return false;
        AddValue(propertyId, text);
        return true;
    }
    tagVALUE& record = values_[index];
    if (IsRemoved(record.state))
        return false;  // a deleted value is not brought back by a rename
    // The text comparison is case-sensitive, so renaming "abc" to "ABC" counts as a change.
    record.state = StateAfterSet(record.state, record.VALUE_ANUM != text);
    record.VALUE_ANUM = text;
    return true;
}

bool CParamStore::DeleteValue(int index)
{
    if (index < 0 || index >= int(values_.size()) || IsRemoved(values_[index].state))
        return false;
    // Works like DeleteParam: an unsaved value is erased, shifting later indices, and a loaded one
    // is marked for SaveValues.
    if (values_[index].state == RecordNew)
        values_.erase(values_.begin() + index);
    else
        values_[index].state = RecordDeleted;
    return true;
}

bool CParamStore::IsValueNameUnique(int index) const
{
    // The check compares against every live entry of values_, whatever its PROPERTY_ID, and
    // ignores case. An empty text reports false.
    if (index < 0 || index >= int(values_.size()) || IsRemoved(values_[index].state))
        return true;
    const std::string& text = values_[index].VALUE_ANUM;
    if (text.empty())
        return false;
    for (int other = 0; other < int(values_.size()); ++other) {
        if (other != index && !IsRemoved(values_[other].state) &&
            SameTextIgnoringCase(values_[other].VALUE_ANUM, text))
            return false;
    }
    return true;
}

// ---- Reading parameters --------------------------------------------------------------------------

bool CParamStore::LoadParams()
{
    // The list is cleared first, so a failed read leaves params_ empty rather than stale.
    params_.clear();
    if (!rows_.Read("SELECT * FROM [Property] ORDER BY PROPERTY_ID;"))
        return false;
    CDbRecordset& rows = *rows_;
    // The SORT_ORDER column may be missing from the table; in that case every parameter reads
    // order 0.
    const bool hasSortOrder = rows.FieldIndex("SORT_ORDER") >= 0;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        tagPARAM record;
        record.PROPERTY_ID = rows.GetValue("PROPERTY_ID").ToLong();
        record.PROPERTY_NAME = CDbConnection::VariantToText(rows.GetValue("PROPERTY_NAME"));
        record.TYPE_ID = rows.GetValue("TYPE_ID").ToLong();
        // Masking to the low byte gives the same 0..255 range that AddParam and UpdateParam clamp
        // to.
        record.PRESCISION = uint32_t(rows.GetValue("PRESCISION").ToLong()) & 0xFF;
        record.SORT_ORDER = hasSortOrder ? rows.GetValue("SORT_ORDER").ToLong() : 0;
        record.ALPHABETIC_ORDER = rows.GetValue("ALPHABETIC_ORDER").ToBool();
        record.state = RecordLoaded;
        params_.push_back(std::move(record));
    }
    // Colours are applied only after all rows are read. They are matched to parameters by
    // PROPERTY_ID through the member pointers handed to ColourListTarget.
    ColourListTarget colours(params_, &tagPARAM::PROPERTY_ID, &tagPARAM::textColour,
                             &tagPARAM::backgroundColour, &tagPARAM::colourFlags, &tagPARAM::state);
    database_.LoadColors(COLOUR_OBJECT_PARAMETER, 0, colours);
    // Returns false both for a failed read and for an empty table.
    return !params_.empty();
}

std::string CParamStore::GetParamName(int32_t propertyId)
{
    // The whole table is read and the row is located with Find rather than a WHERE clause;
    // MoveFirst makes the search start at the first row. An empty result cannot be told apart from
    // a parameter whose name is empty.
    if (!rows_.Read("SELECT * FROM [Property] ORDER BY PROPERTY_ID;"))
        return {};
    rows_->MoveFirst();
    if (!rows_->Find(SqlFormat("PROPERTY_ID=%d", propertyId)) || !rows_.HasRow())
        return {};
    return CDbConnection::VariantToText(rows_->GetValue("PROPERTY_NAME"));
}

int32_t CParamStore::GetParamType(int32_t propertyId)
{
    // Returns -1 for a failed read or an unknown id.
    if (!rows_.Read(SqlFormat("SELECT * FROM [Property] WHERE PROPERTY_ID=%d ORDER BY TYPE_ID;",
                              propertyId)) ||
        !rows_.HasRow())
        return -1;
    return rows_->GetValue("TYPE_ID").ToLong();
}

std::string CParamStore::GetNumberFormat(const std::string& name)
{
    // Precision stays 0 when the name is not found, so an unknown parameter gets
    // MakeNumberFormat(0). QuoteSqlText keeps an apostrophe in the name from ending the criteria
    // early.
    int precision = 0;
    if (rows_.Read("SELECT * FROM [Property] ORDER BY PROPERTY_NAME;") &&
        rows_->Find("PROPERTY_NAME=" + QuoteSqlText(name)) && rows_.HasRow())
        precision = rows_->GetValue("PRESCISION").ToLong() & 0xFF;
    return MakeNumberFormat(precision);
}

// ---- Saving parameters ---------------------------------------------------------------------------

Outcome CParamStore::CheckParamNames() const
{
    // Removed parameters are skipped. The first bad name fails the whole check with a warning
    // icon, and later names are not examined.
    for (const tagPARAM& record : params_) {
        if (IsRemoved(record.state))
            continue;
        const std::string problem = ParamNameProblem(record.PROPERTY_NAME);
        if (!problem.empty())
            return Outcome::Failed(problem, {}, MB_OK | MB_ICONWARNING);
    }
    return {};
}

Outcome CParamStore::SaveParams()
{
    // Inside the transaction's callback, names are checked before the table is opened. The loop
    // stops at the first record whose save fails and returns that Outcome to SaveInOneTransaction.
    return SaveInOneTransaction(database_, params_, [this](CParamArray& saved) {
        Outcome written = CheckParamNames();
        if (written)
            written = rows_.OpenForUpdate("SELECT * FROM [Property] ORDER BY PROPERTY_ID;");
        for (auto record = saved.begin(); written && record != saved.end(); ++record)
            written = SaveParam(*record);
        return written;
    });
}

void CParamStore::SetParamFields(const tagPARAM& record)
{
    rows_.Set("PROPERTY_NAME", CFieldValue::Text(record.PROPERTY_NAME));
    rows_.Set("TYPE_ID", CFieldValue::Long(record.TYPE_ID));
    // Precision fits a byte because it was clamped or masked earlier. SORT_ORDER is narrowed to 16
    // bits here.
    rows_.Set("PRESCISION", CFieldValue::Byte(uint8_t(record.PRESCISION)));
    rows_.Set("SORT_ORDER", CFieldValue::Short(int16_t(record.SORT_ORDER)));
    rows_.Set("ALPHABETIC_ORDER", CFieldValue::Bool(record.ALPHABETIC_ORDER));
}

Outcome CParamStore::SaveParam(tagPARAM& record)
{
    CDbRecordset& rows = *rows_;
    // Rewinds and then searches by key, so each lookup sees the whole table. It is false when the
    // row is absent.
    const auto findRow = [&] {
        rows.MoveFirst();
        return rows.Find(SqlFormat("PROPERTY_ID=%d", record.PROPERTY_ID)) && rows_.HasRow();
    };
    Outcome written;
    switch (record.state) {
    case RecordNew:
        written = rows_.AddNew();
        if (!written)
            return written;
        SetParamFields(record);
        written = rows_.Write();
        if (!written)
            return written;
        // The id the dataset assigned is read back; the colour save below keys on it.
        record.PROPERTY_ID = rows_.Id("PROPERTY_ID");
        break;
    case RecordChanged: {
        // A changed parameter whose row cannot be found is skipped without failing. Its state
        // still becomes unchanged below.
        if (!findRow())
            break;
        // The stored type is read before SetParamFields overwrites it, so ApplyTypeChange runs
        // only when the type really changed.
        const int32_t storedType = rows.GetValue("TYPE_ID").ToLong();
        SetParamFields(record);
        written = rows_.Write();
        if (written && storedType != record.TYPE_ID)
            written = ApplyTypeChange(record.PROPERTY_ID, record.TYPE_ID);
        if (!written)
            return written;
        break;
    }
    case RecordDeleted:
        if (!findRow())
            break;
        // The cascade runs first and works through cascade_ and widths_, leaving rows_ on the
        // found row for the Delete. The colour rows go last.
        written = ApplyDeletion(record.PROPERTY_ID);
        if (written)
            written = rows_.Delete();
        if (written && !database_.DeleteColors(COLOUR_OBJECT_PARAMETER, record.PROPERTY_ID))
            written = SaveFailure(database_);
        if (!written)
            return written;
        break;
    default: break;
    }
    // Colours are written only for a parameter that is not removed and has a set-colour flag.
    // Afterwards its flags record that they are stored.
    if ((record.colourFlags & (COLOUR_TEXT_SET | COLOUR_BACKGROUND_SET)) &&
        !IsRemoved(record.state)) {
        written = database_.SaveColor(COLOUR_OBJECT_PARAMETER, record.PROPERTY_ID,
                                      record.textColour, record.backgroundColour);
        if (!written)
            return written;
        record.colourFlags = COLOUR_STORED;
    }
    // A deleted parameter has no row any more: it stays out of every list as discarded.
    record.state = IsRemoved(record.state) ? RecordDiscarded : RecordUnchanged;
    return written;
}

// A parameter's values mean nothing under another type: they go (and the item values and chosen
// condition values that name them go with them through the dataset's relations); the
// conditions on it lose their operation and arguments; a numeric parameter's footers get
// formula 2.
Outcome CParamStore::ApplyTypeChange(int32_t propertyId, int32_t type)
{
    // All of the parameter's Values rows are deleted before the conditions and footers are
    // touched.
    Outcome written = RunWriteStatement(
        database_, SqlFormat("DELETE * FROM [Values] WHERE PROPERTY_ID=%d;", propertyId));
    if (!written)
        return written;

    // Conditions are reset only when the new type has at least one operation with FOR_ARGUMENT
    // true; otherwise they are left untouched.
    const bool typeHasOperations =
        cascade_.Read(SqlFormat("SELECT * FROM [Operations] WHERE (Operations.FOR_ARGUMENT=True) "
                                "AND (Operations.TYPE_ID=%d);",
                                type)) &&
        cascade_.HasRow();
    if (typeHasOperations) {
        written = cascade_.OpenForUpdate(
            SqlFormat("SELECT * FROM [Conditions] WHERE PROPERTY_ID=%d;", propertyId));
        // In each condition on the parameter, the operation and number and date arguments become
        // null, the text argument becomes an empty string, and both flags become false.
        for (; written && !cascade_->IsEOF(); cascade_->MoveNext()) {
            cascade_.Set("OPERATION_ID", CFieldValue::Null());
            cascade_.Set("ARGUMENT_ALPH", CFieldValue::Text(""));
            cascade_.Set("ARGUMENT_NUM", CFieldValue::Null());
            cascade_.Set("ARGUMENT_NUM_2", CFieldValue::Null());
            cascade_.Set("ARGUMENT_DATE", CFieldValue::Null());
            cascade_.Set("ARGUMENT_DATE_2", CFieldValue::Null());
            cascade_.Set("ALL_BUT", CFieldValue::Bool(false));
            cascade_.Set("IS_MULTY", CFieldValue::Bool(false));
            written = cascade_.Write();
        }
        if (!written)
            return written;
    }

    // Only a change to TYPE_NUMERIC touches footers, and every footer row of the parameter gets
    // formula 2.
    if (type == TYPE_NUMERIC) {
        written = cascade_.OpenForUpdate(
            SqlFormat("SELECT * FROM [Footer] WHERE PROPERTY_ID=%d;", propertyId));
        for (; written && !cascade_->IsEOF(); cascade_->MoveNext()) {
            cascade_.Set("FORMULA_ID", CFieldValue::Long(2));
            written = cascade_.Write();
        }
    }
    return written;
}

// The first query (in QUERY_ID order) that sorts by the parameter loses that sort key: the keys
// after it move up, its column width is shared out among the columns after it, and its saved
// permutations, made for the old columns, are deleted. The rows that merely name the parameter
// go with it through the dataset's relations.
Outcome CParamStore::ApplyDeletion(int32_t propertyId)
{
    Outcome written = cascade_.OpenForUpdate("SELECT * FROM [SortOrder] ORDER BY QUERY_ID;");
    // Only the first SortOrder row naming the parameter, in QUERY_ID order, is handled. With no
    // such row the call succeeds having changed nothing.
    if (!written || !cascade_->Find(SqlFormat("PROPERTY_ID=%d", propertyId)) || !cascade_.HasRow())
        return written;
    const int32_t queryId = cascade_->GetValue("QUERY_ID").ToLong();

    // In rank order, so that the remaining keys keep their order.
    written = cascade_.OpenForUpdate(
        SqlFormat("SELECT * FROM [SortOrder] WHERE QUERY_ID=%d ORDER BY SORT_ORDER;", queryId));
    // Ranks are renumbered from 0 while skipping the parameter. For example, keys at 0, 1, 2 with
    // the parameter at 1 become 0 and 1. The parameter's own row is neither rewritten nor deleted
    // here.
    int16_t rank = 0;
    for (; written && !cascade_->IsEOF(); cascade_->MoveNext()) {
        if (cascade_->GetValue("PROPERTY_ID").ToLong() == propertyId) {
            // The width adjustment is given the parameter's old rank. It works through widths_, so
            // cascade_ keeps its place in this loop.
            written = AdjustColumnWidths(queryId, cascade_->GetValue("SORT_ORDER").ToLong());
            continue;
        }
        cascade_.Set("SORT_ORDER", CFieldValue::Short(rank));
        written = cascade_.Write();
        ++rank;
    }
    if (!written)
        return written;

    // Combo rows are deleted only when the query has at least one.
    if (cascade_.Read(SqlFormat("SELECT * FROM [Combo] WHERE Combo.QUERY_ID=%d", queryId)) &&
        cascade_.HasRow())
        written = RunWriteStatement(
            database_, SqlFormat("DELETE Combo.COMBO_ID, Combo.QUERY_NAME, Combo.QUERY_ID FROM "
                                 "Combo WHERE (((Combo.QUERY_ID)=%d));",
                                 queryId));
    return written;
}

// The result list's columns 0 and 1 are the row number and the links; the parameter of sort
// rank r is column r + 2. Its width row goes, and its width is shared among the columns after
// the first two, which are renumbered from 2 in order.
Outcome CParamStore::AdjustColumnWidths(int32_t queryId, int32_t sortRank)
{
    // The width row sits at the sort rank plus 2. For example, rank 1 is COL_NUM 3.
    Outcome written = widths_.OpenForUpdate(SqlFormat(
        "SELECT * FROM [Sizes] WHERE (QUERY_ID=%d) AND (COL_NUM=%d);", queryId, sortRank + 2));
    if (!written)
        return written;
    int32_t width = 0;
    // Without a width row the width stays 0, so the remaining columns are renumbered but not
    // widened.
    if (widths_.HasRow()) {
        width = widths_->GetValue("COL_SIZE").ToLong();
        if (written = widths_.Delete(); !written)
            return written;
    }
    written = widths_.OpenForUpdate(
        SqlFormat("SELECT * FROM [Sizes] WHERE (QUERY_ID=%d) ORDER BY COL_NUM;", queryId));
    if (!written)
        return written;
    const long count = widths_->RecordCount();
    // With two rows or fewer, only columns 0 and 1 remain and there is nothing to share or
    // renumber.
    if (count <= 2)
        return written;
    // Integer division drops the remainder. For example, a width of 100 over 3 columns adds 33 to
    // each, and 1 is lost.
    const int32_t share = width / int32_t(count - 2);
    widths_->MoveFirst();
    // The first two rows in COL_NUM order are taken as columns 0 and 1 and left as they are.
    widths_->Move(2);
    // Renumbering closes the gap, so columns 2, 4, 5 left after deleting 3 become 2, 3, 4.
    for (int16_t column = 2; written && !widths_->IsEOF(); widths_->MoveNext(), ++column) {
        widths_.Set("COL_NUM", CFieldValue::Short(column));
        if (share != 0)
            widths_.Set("COL_SIZE", CFieldValue::Short(
                                        int16_t(widths_->GetValue("COL_SIZE").ToLong() + share)));
        written = widths_.Write();
    }
    return written;
}

// ---- Values --------------------------------------------------------------------------------------

bool CParamStore::LoadValueList(int32_t propertyId, CValueArray& list)
{
    list.clear();
    const int index = FindParamIndex(propertyId);
    // A parameter marked ALPHABETIC_ORDER lists its values by text. A propertyId not found in
    // params_ falls back to VALUE_ID order.
    const char* order = index >= 0 && params_[index].ALPHABETIC_ORDER ? "VALUE_ANUM" : "VALUE_ID";
    if (!rows_.Read(SqlFormat("SELECT VALUE_ID, VALUE_ANUM, PROPERTY_ID FROM [Values] WHERE "
                              "PROPERTY_ID=%d ORDER BY %s;",
                              propertyId, order)))
        return false;
    for (CDbRecordset& rows = *rows_; !rows.IsEOF(); rows.MoveNext()) {
        const CFieldValue text = rows.GetValue("VALUE_ANUM");
        if (text.IsEmptyOrNull())  // a numeric or date value, or a broken row: no choice
            continue;
        tagVALUE record;
        record.VALUE_ID = rows.GetValue("VALUE_ID").ToLong();
        record.VALUE_ANUM = CDbConnection::VariantToText(text);
        record.PROPERTY_ID = rows.GetValue("PROPERTY_ID").ToLong();
        list.push_back(std::move(record));
    }
    // Returns false for a failed read and also when no row has text.
    return !list.empty();
}

bool CParamStore::LoadValues(int32_t propertyId)
{
    const bool loaded = LoadValueList(propertyId, values_);
    // Records how many values_ held right after the load, before any AddValue appends more.
    loadedValueCount_ = int(values_.size());
    return loaded;
}

// choices_ is filled the same way but kept apart from values_, so edits to values_ leave it alone.
bool CParamStore::LoadChoices(int32_t propertyId) { return LoadValueList(propertyId, choices_); }

// Each value is found by its key: the Values table also holds one row per numeric or date item
// value, far too many to read for a rename. A deleted value has no row any more: it stays out of
// every list as discarded.
Outcome CParamStore::SaveValues()
{
    KeyedRows<tagVALUE> table{"Values", "VALUE_ID", &tagVALUE::VALUE_ID,
                              [](CStoreRecordset& rows, const tagVALUE& record) {
                                  // Every saved row gets its text, but PROPERTY_ID is written only
                                  // for a new row, since an existing row keeps its own.
                                  rows.Set("VALUE_ANUM", CFieldValue::Text(record.VALUE_ANUM));
                                  if (record.state == RecordNew)
                                      rows.Set("PROPERTY_ID",
                                               CFieldValue::Long(record.PROPERTY_ID));
                              }};
    // A value whose row was deleted ends in RecordDiscarded, matching what SaveParam does for
    // parameters.
    table.deletedState = RecordDiscarded;
    return SaveRecordsByState(database_, table, values_);
}

bool CParamStore::IsValueUnused(int32_t valueId)
{
    // A failed read counts as unused, the same as having no ItemValues row naming the value.
    if (!rows_.Read(SqlFormat("SELECT * FROM [ItemValues] WHERE VALUE_ID=%d", valueId)))
        return true;
    return !rows_.HasRow();
}

std::string CParamStore::GetValueText(int32_t valueId)
{
    // Returns an empty string for a failed read or an unknown id, the same as for a value with no
    // text.
    if (!rows_.Read(SqlFormat("SELECT * FROM [Values] WHERE VALUE_ID=%d;", valueId)) ||
        !rows_.HasRow())
        return {};
    return CDbConnection::VariantToText(rows_->GetValue("VALUE_ANUM"));
}
