// The result model: building the statement, filling the rows, footers, widths, colours, check
// marks, deletions from the query and the re-sort of a permutation.
#include "query/DovaneView.h"

#include "query/DeletedItems.h"
#include "store/DbConnection.h"
#include "store/DbStatement.h"
#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "store/StoreRecordset.h"
#include "store/StoreSave.h"
#include "store/TextRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

const tagPARAM* ParamNamed(const CParamArray& params, const std::string& name)
{
    for (const tagPARAM& param : params) {
        if (!IsRemoved(param.state) && SameTextIgnoringCase(param.PROPERTY_NAME, name))
            return &param;
    }
    return nullptr;
}

// A footer's aggregate: field `field` of the first row as text, read back as a number; no row
// or NULL reads as 0.
double ReadAggregate(CDbRecordset& rows, int field = 0)
{
    if (!rows.IsOpen() || rows.IsEOF())
        return 0.0;
    const std::string text = CDbConnection::VariantToText(rows.GetValue(field));
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return end != text.c_str() ? value : 0.0;
}

// A footer cell: its list column, the aggregate over its parameter ("Sum([Price])"), the
// formula's name and the parameter's precision.
struct FooterCell {
    int column = 0;
    std::string aggregate;
    std::string name;
    int precision = 0;
};

// Every footer's aggregate in one pass over the rows. Should the engine refuse the statement (an
// aggregate it does not know), each is asked on its own, and one that fails reads 0.
std::vector<double> ReadFooterValues(CDovaneDatabase& database, const std::string& whereText,
                                     const std::vector<FooterCell>& cells,
                                     const std::string& aggregates)
{
    std::vector<double> values(cells.size(), 0.0);
    if (cells.empty())
        return values;
    CStoreRecordset rows(database);
    if (rows.Read("SELECT " + aggregates + " FROM fulltable " + whereText + ";") &&
        rows->IsOpen() && !rows->IsEOF()) {
        for (size_t i = 0; i < cells.size(); ++i)
            values[i] = ReadAggregate(*rows, int(i));
        return values;
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        rows.Read("SELECT " + cells[i].aggregate + " FROM fulltable " + whereText + ";");
        values[i] = ReadAggregate(*rows);
    }
    return values;
}

// The items that carry colours of their own: usually none or a few, so a row asks the item
// store (a search among every item) only for an item of this set.
std::unordered_set<int32_t> ColouredItems(const CItemStore& store)
{
    std::unordered_set<int32_t> coloured;
    for (const tagITEMID& item : store.Items()) {
        if (item.colourFlags & COLOUR_STORED)
            coloured.insert(item.ITEM_ID);
    }
    return coloured;
}

// The query's deleted items, ascending; none when they cannot be read.
std::optional<std::vector<int32_t>> DeletedItemsOf(CDbConnection& connection, int32_t queryId)
{
    CDbStatement rows(connection,
                      "SELECT DELETED_ITEM_ID FROM Deleted_Items WHERE QUERY_ID = ?1 ORDER BY 1",
                      false);
    if (!rows.IsValid() || !rows.BindInt(1, queryId))
        return std::nullopt;
    std::vector<int32_t> items;
    CDbStatement::Step step = rows.Next();
    for (; step == CDbStatement::Step::Row; step = rows.Next())
        items.push_back(rows.Int(0));
    if (step != CDbStatement::Step::Done)
        return std::nullopt;
    return items;
}

}  // namespace

CDovaneView::CDovaneView(CDovaneDatabase& database)
    : database_(database), table_(database), sql_(database), permutations_(database),
      changes_(database, *this), listBackground_(DefaultBackgroundColour())
{
    defaults_ = {DefaultBackgroundColour(), DefaultTextColour()};
}

void CDovaneView::Reset()
{
    const ListChange change(observer_);
    ClearList();
    sql_.Clear();
    permutations_.Clear();
    changes_.DiscardChanges();
    widths_.clear();
    queryId_ = -1;
    statement_.clear();
    whereText_.clear();
    shownItemsCopy_.clear();
    readItemsCopy_.clear();
    hasListCopy_ = false;
    pendingDeletions_ = false;
}

// ---- The run --------------------------------------------------------------------------------------

Outcome CDovaneView::BuildResultTable() { return table_.Build(); }

Outcome CDovaneView::BuildQuerySql(int32_t queryId)
{
    if (queryId < 0) {
        sql_.Clear();
        return Outcome::FailedSilently();
    }
    return sql_.Build(queryId) ? Outcome()
                               : Outcome::Failed(sql_.Error(), {}, MB_OK | MB_ICONERROR);
}

Outcome CDovaneView::FillResultList(int32_t queryId, bool showLinks, const IColumnMeasure* measure)
{
    if (Outcome built = BuildQuerySql(queryId); !built) {
        if (queryId < 0) {
            const ListChange change(observer_);
            ClearList();
            queryId_ = queryId;
        } else {
            EmptyAfterFailure(queryId);
        }
        return built;
    }
    return FillFromStatement(queryId, sql_.Statement(), sql_.WhereText(), showLinks, measure);
}

void CDovaneView::EmptyAfterFailure(int32_t queryId)
{
    const ListChange change(observer_);
    ClearList();
    changes_.ClearValueChanges();
    queryId_ = queryId;
    statement_.clear();
    whereText_.clear();
    columns_.assign(1, ResultColumn{});
    columnOrder_.assign(1, 0);
}

// A statement that failed after some rows were read keeps them, with their footers and widths,
// and fails with the engine's text.
Outcome CDovaneView::FillFromStatement(int32_t queryId, const std::string& statement,
                                       const std::string& whereText, bool showLinks,
                                       const IColumnMeasure* measure)
{
    const ListChange change(observer_);
    changes_.ClearValueChanges();
    std::optional<HeldRows> answer;
    if (queryId >= 0 && !statement.empty())
        answer = WhatRowsWouldAnswer(queryId, statement);
    const bool reuse = answer && held_ && *answer == *held_ && queryId == queryId_;
    if (!reuse)
        ClearList();
    queryId_ = queryId;
    showLinks_ = showLinks;
    statement_ = statement;
    whereText_ = whereText;
    if (queryId < 0 || statement.empty())
        return Outcome::FailedSilently();
    if (reuse)
        return RefillFromHeldRows(measure);
    Outcome filled = RunStatement(statement, true);
    if (rows_.empty())
        return filled;
    if (filled)
        held_ = std::move(answer);
    ComputeFooters(queryId);
    ReleaseSpareCapacity();
    // A width save the dataset refused is told; the list is filled all the same.
    return filled.AlsoTell(ApplyFillWidths(measure, !widths_.empty()));
}

// ---- Held rows ------------------------------------------------------------------------------------

std::optional<CDovaneView::HeldRows>
CDovaneView::WhatRowsWouldAnswer(int32_t queryId, const std::string& statement) const
{
    CDbConnection& connection = database_.Connection();
    // Only a dataset whose writes are noted has a stamp that moves with every change.
    const DatasetStamp stamp = StampOf(connection);
    if (stamp.opening == 0 || stamp.dataVersion < 0)
        return std::nullopt;
    std::optional<std::vector<int32_t>> deleted = DeletedItemsOf(connection, queryId);
    if (!deleted)
        return std::nullopt;
    return HeldRows{statement, stamp, std::move(*deleted)};
}

void CDovaneView::ForgetHeldRows()
{
    held_.reset();
    footersHeldFor_.clear();
    heldFooterValues_.clear();
}

// The footer row is the last row of a fill (deletions, which could move it, forget the rows).
void CDovaneView::RemoveFooterRow()
{
    if (rows_.empty() || rows_.back().itemId != kFooterItemData)
        return;
    rows_.pop_back();
    for (ColumnCells& cells : cells_) {
        if (cells.storage == Storage::Text)
            cells.texts.pop_back();
        else
            cells.values.pop_back();
    }
}

// A fill over the rows already held: everything a fill makes anew but the rows themselves.
Outcome CDovaneView::RefillFromHeldRows(const IColumnMeasure* measure)
{
    for (Row& row : rows_)
        row.checked = false;
    editedCells_.clear();
    footerCells_.clear();
    for (ResultColumn& column : columns_)
        column.width = 0;
    DescribeParameterColumns();
    columnOrder_.clear();
    for (int i = 0; i < ColumnCount(); ++i)
        columnOrder_.push_back(i);
    ReadRowColours();
    headerEnabled_ = true;
    LoadColumnWidths(queryId_);
    // The held footer row takes the footers; it goes when the query computes none now.
    ComputeFooters(queryId_);
    if (footerCells_.empty())
        RemoveFooterRow();
    return ApplyFillWidths(measure, !widths_.empty());
}

int CDovaneView::QueryColumnCount() const
{
    return IsEmpty() ? int(sql_.ColumnNames().size()) : ParameterColumnCount();
}

void CDovaneView::ClearList()
{
    ForgetHeldRows();
    columns_.clear();
    columnOrder_.clear();
    cells_.clear();
    rows_.clear();
    texts_.clear();
    textIndex_.clear();
    identChars_.clear();
    editedCells_.clear();
    footerCells_.clear();
    columnColours_.clear();
    rowColours_.clear();
    shownItems_.clear();
    readItems_.clear();
    headerEnabled_ = false;
}

// Runs the statement and reads its rows. `makeColumns` false keeps the columns, widths and
// order of the previous fill (a re-sort). Fails as a failed save does, with the engine's text,
// when the statement could not be run or stopped before its end (the rows read until then stay).
Outcome CDovaneView::RunStatement(const std::string& statement, bool makeColumns)
{
    CDbStatement rows(database_.Connection(), statement);
    CDbStatement::Step step = rows.IsValid() ? rows.Next() : CDbStatement::Step::Error;
    if (step != CDbStatement::Step::Row) {
        // Nothing meets the query (or the statement failed): only the check box column, the
        // header disabled.
        columns_.assign(1, ResultColumn{});
        columnOrder_.assign(1, 0);
        return step == CDbStatement::Step::Done ? Outcome() : SaveFailure(database_);
    }
    if (makeColumns) {
        MakeColumns(rows);
        LoadColumnWidths(queryId_);
    }
    headerEnabled_ = true;
    for (; step == CDbStatement::Step::Row; step = rows.Next())
        ReadRow(rows);
    ReadRowColours();
    return step == CDbStatement::Step::Done ? Outcome() : SaveFailure(database_);
}

// The row and cell arrays grow by doubling while the rows are read (and once more for the
// footer row); what the list keeps is only what it holds, else up to half of a large list
// would stay reserved for nothing. Called once the footer row is in.
void CDovaneView::ReleaseSpareCapacity()
{
    rows_.shrink_to_fit();
    for (ColumnCells& cells : cells_) {
        cells.values.shrink_to_fit();
        cells.texts.shrink_to_fit();
    }
    identChars_.shrink_to_fit();
    shownItems_.shrink_to_fit();
    readItems_.shrink_to_fit();
}

void CDovaneView::MakeColumns(const CDbStatement& statement)
{
    columns_.assign(1, ResultColumn{});
    cells_.clear();
    const int fields = statement.ColumnCount();
    if (fields > 3)
        columns_.push_back({kLinksTitle, ColumnAlignment::Left, HEADER_NONE, 0, 0, 0, 0});
    for (int k = 4; k < fields; ++k) {
        const VariantKind kind = statement.DeclaredKind(k);
        ResultColumn column;
        column.title = statement.ColumnName(k);
        const bool numeric = kind == VT_R4 || kind == VT_R8;
        column.alignment = numeric ? ColumnAlignment::Right : ColumnAlignment::Left;
        // The editor follows the column's type, so a first row without a value does not give a
        // numeric or date column the value list of a text column.
        column.headerCode = numeric || kind == VT_I4 ? HEADER_NUMBER
                            : kind == VT_DATE        ? HEADER_DATE
                                                     : HEADER_TEXT;
        ColumnCells cells;
        cells.storage = kind == VT_R4 || kind == VT_I4 ? Storage::Number
                        : kind == VT_DATE              ? Storage::Date
                                                       : Storage::Text;
        cells.single = kind == VT_R4;
        cells_.push_back(std::move(cells));
        columns_.push_back(std::move(column));
    }
    if (fields >= 2)
        columns_.push_back({kItemTitle, ColumnAlignment::Left, HEADER_NONE, 0, 0, 0, 0});
    columnOrder_.clear();
    for (int i = 0; i < int(columns_.size()); ++i)
        columnOrder_.push_back(i);
    DescribeParameterColumns();
}

// The parameter each parameter column's title names, and that parameter's colours as the
// column's.
void CDovaneView::DescribeParameterColumns()
{
    columnColours_.clear();
    const CParamArray& params = database_.Params().Params();
    for (size_t k = 0; k < cells_.size(); ++k) {
        const int c = int(k) + 2;
        ResultColumn& column = columns_[size_t(c)];
        column.PROPERTY_ID = 0;
        column.TYPE_ID = 0;
        column.precision = 0;
        if (const tagPARAM* param = ParamNamed(params, column.title)) {
            column.PROPERTY_ID = param->PROPERTY_ID;
            column.TYPE_ID = param->TYPE_ID;
            column.precision = int(param->PRESCISION);
            if (param->colourFlags != 0)
                columnColours_[c] = {param->backgroundColour, param->textColour};
        }
    }
}

int32_t CDovaneView::InternText(std::string_view text)
{
    const auto found = textIndex_.find(text);
    if (found != textIndex_.end())
        return found->second;
    const int32_t index = int32_t(texts_.size());
    texts_.emplace_back(text);
    textIndex_.emplace(std::string(text), index);
    return index;
}

void CDovaneView::AddIdent(Row& row, std::string_view ident)
{
    row.identStart = uint32_t(identChars_.size());
    row.identSize = uint32_t(ident.size());
    identChars_.append(ident);
}

void CDovaneView::ReadRow(const CDbStatement& statement)
{
    Row row;
    row.itemId = statement.Int(1);
    AddIdent(row, statement.IsNull(2) ? std::string_view("NULL") : statement.TextView(2));
    row.links = !statement.IsNull(3) && statement.Int(3) != 0;
    for (size_t c = 0; c < cells_.size(); ++c) {
        const int field = int(c) + 4;
        ColumnCells& cells = cells_[c];
        const CDbStatement::Stored stored = statement.StoredAs(field);
        const bool isNull = stored == CDbStatement::Stored::Null;
        switch (cells.storage) {
        case Storage::Number:
            // A stored number is read as the column's kind reads it (a single-precision column
            // rounds to float); only a text or blob in a number column takes the general read.
            if (stored == CDbStatement::Stored::Integer || stored == CDbStatement::Stored::Real) {
                const double value = statement.Double(field);
                cells.values.push_back(cells.single ? double(float(value)) : value);
            } else {
                cells.values.push_back(isNull ? std::nan("") : statement.Column(field).ToDouble());
            }
            break;
        case Storage::Date:
            cells.values.push_back(isNull ? std::nan("") : statement.Double(field));
            break;
        case Storage::Text:
            if (stored == CDbStatement::Stored::Text) {
                cells.texts.push_back(InternText(statement.TextView(field)));
            } else {
                cells.texts.push_back(
                    InternText(CDbConnection::VariantToText(statement.Column(field))));
            }
            break;
        }
    }
    shownItems_.push_back(row.itemId);
    readItems_.push_back(row.itemId);
    rows_.push_back(row);
}

// The colours of the rows whose items carry colours of their own.
void CDovaneView::ReadRowColours()
{
    rowColours_.clear();
    const std::unordered_set<int32_t> colouredItems = ColouredItems(database_.Items());
    if (colouredItems.empty())
        return;
    for (const Row& row : rows_) {
        COLORREF text = 0;
        COLORREF background = 0;
        if (colouredItems.contains(row.itemId) &&
            database_.Items().GetItemColours(row.itemId, text, background))
            rowColours_[row.itemId] = {background, text};
    }
}

// ---- Cells ----------------------------------------------------------------------------------------

int CDovaneView::FindRowOfItem(int32_t itemId) const
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].itemId == itemId)
            return int(i);
    }
    return -1;
}

std::string CDovaneView::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column <= 0 || column >= ColumnCount())
        return {};
    const Row& entry = rows_[size_t(row)];
    if (entry.itemId == kFooterItemData) {
        const auto found = footerCells_.find(column);
        return found != footerCells_.end() ? found->second : std::string();
    }
    if (!editedCells_.empty()) {
        const auto edited = editedCells_.find(CellKey(entry.itemId, column));
        if (edited != editedCells_.end())
            return edited->second;
    }
    if (column == 1)
        return entry.links ? kLinksYes : kLinksNo;
    if (column == ColumnCount() - 1)
        return identChars_.substr(entry.identStart, entry.identSize);
    const ColumnCells& cells = cells_[size_t(column - 2)];
    switch (cells.storage) {
    case Storage::Number: {
        const double value = cells.values[size_t(row)];
        return std::isnan(value) ? std::string()
                                 : FormatNumber(value, columns_[size_t(column)].precision);
    }
    case Storage::Date: {
        const double value = cells.values[size_t(row)];
        return std::isnan(value) ? std::string() : FormatShortDate(AutomationDate(value));
    }
    case Storage::Text: return texts_[size_t(cells.texts[size_t(row)])];
    }
    return {};
}

void CDovaneView::SetCellText(int row, int column, const std::string& text)
{
    if (row < 0 || row >= RowCount() || column <= 0 || column >= ColumnCount())
        return;
    if (IsFooterRow(row))
        footerCells_[column] = text;
    else
        editedCells_[CellKey(rows_[size_t(row)].itemId, column)] = text;
    NotifyCell(row, column);
}

std::optional<AutomationDate> CDovaneView::CellDate(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 2 || column >= ColumnCount() - 1 ||
        IsFooterRow(row))
        return std::nullopt;
    const ColumnCells& cells = cells_[size_t(column - 2)];
    if (cells.storage != Storage::Date || std::isnan(cells.values[size_t(row)]))
        return std::nullopt;
    return AutomationDate(cells.values[size_t(row)]);
}

// ---- Check marks ----------------------------------------------------------------------------------

void CDovaneView::SetChecked(int row, bool checked)
{
    rows_[size_t(row)].checked = checked;
    NotifyCell(row, 0);
}

void CDovaneView::MarkAll(bool checked)
{
    for (Row& row : rows_)
        row.checked = checked;
    NotifyCell(-1, 0);
}

CDovaneView::CheckedCount CDovaneView::CountChecked() const
{
    CheckedCount result;
    bool footerChecked = false;
    for (const Row& row : rows_) {
        if (!row.checked)
            continue;
        ++result.count;
        footerChecked = footerChecked || row.itemId == kFooterItemData;
    }
    result.onlyFooter = result.count == 1 && footerChecked;
    return result;
}

int CDovaneView::KeepCheckedItems()
{
    checkedItems_.clear();
    for (const Row& row : rows_) {
        if (row.checked && row.itemId != kFooterItemData)
            checkedItems_.push_back(row.itemId);
    }
    if (checkedItems_.size() < 2)
        checkedItems_.clear();
    return int(checkedItems_.size());
}

// ---- Footers --------------------------------------------------------------------------------------

void CDovaneView::ComputeFooters(int32_t queryId)
{
    CStoreRecordset footers(database_);
    if (!footers.Read(SqlFormat("SELECT * FROM [Footer] WHERE QUERY_ID=%d;", queryId)))
        return;
    std::vector<tagFOOTER> computed;
    for (; footers.HasRow(); footers->MoveNext()) {
        tagFOOTER footer;
        footer.FOOTER_ID = footers->GetValue("FOOTER_ID").ToLong();
        footer.PROPERTY_ID = footers->GetValue("PROPERTY_ID").ToLong();
        footer.QUERY_ID = footers->GetValue("QUERY_ID").ToLong();
        footer.FORMULA_ID = footers->GetValue("FORMULA_ID").ToLong();
        if (footer.FORMULA_ID > 3)
            computed.push_back(footer);
    }
    if (computed.empty())
        return;

    if (FindRowOfItem(kFooterItemData) < 0) {
        rows_.push_back(Row{kFooterItemData, false, false, 0, 0});
        for (ColumnCells& cells : cells_) {
            if (cells.storage == Storage::Text)
                cells.texts.push_back(-1);
            else
                cells.values.push_back(std::nan(""));
        }
    }
    footerCells_.clear();
    footerCells_[ColumnCount() - 1] = kCalculationText;
    if (ColumnCount() <= 2)
        return;

    const CParamArray& params = database_.Params().Params();
    CStoreRecordset rows(database_);
    std::vector<FooterCell> cells;
    for (const tagFOOTER& footer : computed) {
        const auto param = std::find_if(params.begin(), params.end(), [&](const tagPARAM& p) {
            return p.PROPERTY_ID == footer.PROPERTY_ID;
        });
        if (param == params.end())
            continue;
        int column = -1;
        for (int c = 1; c < ColumnCount(); ++c) {
            if (columns_[size_t(c)].title == param->PROPERTY_NAME)
                column = c;
        }
        if (column <= 0)
            continue;
        rows.Read(
            SqlFormat("SELECT [SQLString] FROM [Formula] WHERE FORMULA_ID=%d;", footer.FORMULA_ID));
        const std::string aggregate =
            rows.HasRow() ? CDbConnection::VariantToText(rows->GetValue(0)) : std::string();
        if (aggregate.empty() || aggregate == "NULL")
            continue;
        rows.Read(
            SqlFormat("SELECT FORMULA FROM [Formula] WHERE FORMULA_ID=%d;", footer.FORMULA_ID));
        const std::string name =
            rows.HasRow() ? CDbConnection::VariantToText(rows->GetValue(0)) : "";
        cells.push_back(
            {column, aggregate + "([" + param->PROPERTY_NAME + "])", name, int(param->PRESCISION)});
    }
    std::string aggregates;
    for (const FooterCell& cell : cells)
        aggregates += (aggregates.empty() ? "" : ", ") + cell.aggregate;
    // Over held rows the aggregates of the last computation are still their values.
    const std::string footersFor = whereText_ + "\n" + aggregates;
    if (!held_ || footersFor != footersHeldFor_) {
        heldFooterValues_ = ReadFooterValues(database_, whereText_, cells, aggregates);
        footersHeldFor_ = held_ ? footersFor : std::string();
    }
    const std::vector<double>& values = heldFooterValues_;
    for (size_t i = 0; i < cells.size(); ++i)
        footerCells_[cells[i].column] =
            cells[i].name + ":" + FormatNumber(values[i], cells[i].precision);
}

// ---- Widths ---------------------------------------------------------------------------------------

bool CDovaneView::LoadColumnWidths(int32_t queryId)
{
    widths_.clear();
    CStoreRecordset rows(database_);
    if (!rows.Read(SqlFormat("SELECT * FROM Sizes WHERE QUERY_ID=%d ORDER BY COL_NUM;", queryId)))
        return false;
    for (; rows.HasRow(); rows->MoveNext()) {
        widths_.push_back({rows->GetValue("SIZE_ID").ToLong(), rows->GetValue("COL_NUM").ToLong(),
                           rows->GetValue("COL_SIZE").ToLong(),
                           rows->GetValue("QUERY_ID").ToLong()});
    }
    return true;
}

// The query's widths are written anew: its old rows go, then a row for every entry.
Outcome CDovaneView::SaveColumnWidths(int32_t queryId)
{
    if (queryId < 0)
        return Outcome::FailedSilently();
    return WriteInOneTransaction(database_, [&] {
        Outcome written = RunWriteStatement(
            database_, SqlFormat("DELETE * FROM [Sizes] WHERE (((Sizes.QUERY_ID)=%d));", queryId));
        CStoreRecordset rows(database_);
        for (auto entry = widths_.begin(); written && entry != widths_.end(); ++entry) {
            written = rows.AddRow("Sizes", "SIZE_ID");
            if (!written)
                break;
            rows.Set("QUERY_ID", CFieldValue::Long(queryId));
            rows.Set("COL_NUM", CFieldValue::Short(int16_t(entry->COL_NUM)));
            rows.Set("COL_SIZE", CFieldValue::Short(int16_t(entry->COL_SIZE)));
            written = rows.Write();
        }
        return written;
    });
}

void CDovaneView::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount())
        return;
    columns_[size_t(column)].width = width;
    if (column < int(widths_.size()))
        widths_[size_t(column)].COL_SIZE = width;
}

void CDovaneView::ShowLinksColumn(bool show)
{
    showLinks_ = show;
    if (ColumnCount() > 1)
        columns_[1].width = show && widths_.size() > 1 ? widths_[1].COL_SIZE : 0;
}

// The widest text of the column among the first rows and the footer row: measuring every row of
// a very large result would stall its first fill for what the first screens already show.
int CDovaneView::ContentWidth(int column, const IColumnMeasure& measure) const
{
    constexpr int kMeasuredRows = 1000;
    int width = 0;
    // A text met again measures the same: each distinct one is measured once.
    std::unordered_set<std::string> measured;
    for (int row = 0; row < std::min(RowCount(), kMeasuredRows); ++row) {
        std::string text = CellText(row, column);
        if (measured.insert(text).second)
            width = std::max(width, measure.TextWidth(text));
    }
    if (RowCount() > kMeasuredRows)
        width = std::max(width, measure.TextWidth(CellText(RowCount() - 1, column)));
    return width;
}

Outcome CDovaneView::ApplyFillWidths(const IColumnMeasure* measure, bool hadWidths)
{
    const auto saved = [&](int column) -> std::optional<int> {
        if (column < int(widths_.size()))
            return widths_[size_t(column)].COL_SIZE;
        return std::nullopt;
    };
    const int last = ColumnCount() - 1;
    if (hadWidths) {
        columns_[0].width = saved(0).value_or(0);
        if (ColumnCount() > 1)
            columns_[1].width = saved(1).value_or(kLinksColumnWidth);
    } else {
        columns_[0].width = measure ? measure->CheckBoxColumnWidth() : 0;
        if (ColumnCount() > 1)
            columns_[1].width = kLinksColumnWidth;
    }
    for (int c = 2; c <= last; ++c) {
        if (const auto width = saved(c); width && hadWidths) {
            columns_[size_t(c)].width = *width;
        } else if (measure) {
            const int content = ContentWidth(c, *measure);
            const int title = measure->TextWidth(columns_[size_t(c)].title);
            columns_[size_t(c)].width = c == last ? content : std::max(content, title);
        }
    }
    Outcome widthsSaved;
    if (!hadWidths && measure) {
        widths_.clear();
        for (int c = 0; c < last; ++c)
            widths_.push_back({c, c, columns_[size_t(c)].width, queryId_});
        if (!database_.Connection().IsReadOnly())
            widthsSaved = SaveColumnWidths(queryId_);
    }
    if (!showLinks_ && ColumnCount() > 1)
        columns_[1].width = 0;
    return widthsSaved;
}

// ---- Colours --------------------------------------------------------------------------------------

void CDovaneView::SetDefaultColours(COLORREF background, COLORREF text)
{
    defaults_ = {background, text};
}

std::optional<CellColours> CDovaneView::RowColours(int row) const
{
    if (row < 0 || row >= RowCount())
        return std::nullopt;
    const auto found = rowColours_.find(rows_[size_t(row)].itemId);
    if (found == rowColours_.end())
        return std::nullopt;
    return found->second;
}

CellColours CDovaneView::ColoursOf(int row, int column) const
{
    const std::optional<CellColours> rowColours = RowColours(row);
    if (column == 0)
        return {rowColours ? rowColours->background : listBackground_, defaults_.text};
    if (row >= 0 && row < RowCount()) {
        if (const tagItemColors* cell = changes_.FindCellColours(rows_[size_t(row)].itemId, column))
            return {cell->background, cell->text};
    }
    if (rowColours)
        return *rowColours;
    const auto found = columnColours_.find(column);
    if (found != columnColours_.end())
        return found->second;
    return defaults_;
}

// ---- Deleting checked items -------------------------------------------------------------------------

void CDovaneView::RemoveRows(const std::vector<bool>& remove)
{
    size_t kept = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (remove[i])
            continue;
        rows_[kept] = rows_[i];
        for (ColumnCells& cells : cells_) {
            if (cells.storage == Storage::Text)
                cells.texts[kept] = cells.texts[i];
            else
                cells.values[kept] = cells.values[i];
        }
        ++kept;
    }
    rows_.resize(kept);
    for (ColumnCells& cells : cells_) {
        if (cells.storage == Storage::Text)
            cells.texts.resize(kept);
        else
            cells.values.resize(kept);
    }
}

Outcome CDovaneView::DeleteCheckedItems(bool queryIsTemporary)
{
    if (!hasListCopy_) {
        shownItemsCopy_ = shownItems_;
        readItemsCopy_ = readItems_;
        hasListCopy_ = true;
    }
    CDeletedItems deletions(database_);
    std::vector<bool> remove(rows_.size(), false);
    std::vector<int32_t> removedItems;
    Outcome recorded;
    int removed = 0;
    for (int row = RowCount() - 1; row >= 0; --row) {
        if (!rows_[size_t(row)].checked)
            continue;
        remove[size_t(row)] = true;
        ++removed;
        if (!queryIsTemporary)
            pendingDeletions_ = true;
        const int32_t itemId = rows_[size_t(row)].itemId;
        if (itemId != kFooterItemData) {
            removedItems.push_back(itemId);
            recorded.Then(deletions.RecordDeletion(itemId, queryId_));
        }
    }
    if (removed == 0)
        return recorded;
    const ListChange change(observer_);
    ForgetHeldRows();
    RemoveRows(remove);
    // Pending cell edits are kept by row: those of the rows that stay move with them.
    changes_.RowsRemoved(remove);
    std::sort(removedItems.begin(), removedItems.end());
    const auto isRemoved = [&](int32_t id) {
        return std::binary_search(removedItems.begin(), removedItems.end(), id);
    };
    std::erase_if(shownItems_, isRemoved);
    std::erase_if(readItems_, isRemoved);
    // The footers of what is left: the WHERE text now excludes the deleted items.
    ComputeFooters(queryId_);
    return recorded;
}

void CDovaneView::RestoreItemLists()
{
    if (!hasListCopy_)
        return;
    shownItems_ = std::move(shownItemsCopy_);
    readItems_ = std::move(readItemsCopy_);
    shownItemsCopy_.clear();
    readItemsCopy_.clear();
    hasListCopy_ = false;
}

// ---- Permutations -----------------------------------------------------------------------------------

PermutationOrder CDovaneView::CurrentOrder() const
{
    PermutationOrder order;
    const int n = ParameterColumnCount();
    for (int j = 0; j < n && j + 2 < int(columnOrder_.size()); ++j)
        order.push_back(columnOrder_[size_t(j) + 2]);
    return order;
}

Outcome CDovaneView::ApplyOrder(const PermutationOrder& order)
{
    const int n = ParameterColumnCount();
    if (int(order.size()) != n || n == 0)
        return Outcome::FailedSilently();
    for (int32_t position : order) {
        if (position < 2 || position > n + 1)
            return Outcome::FailedSilently();
    }
    // The sort names follow the displayed parameter columns; sort keys on columns not shown
    // keep their rank after them.
    std::vector<std::string> names;
    const std::vector<std::string>& sortNames = sql_.SortNames();
    for (int32_t position : order) {
        const std::string& title = columns_[size_t(position)].title;
        if (std::find(sortNames.begin(), sortNames.end(), title) != sortNames.end())
            names.push_back(title);
    }
    for (const std::string& name : sortNames) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    const ListChange change(observer_);
    sql_.SetOrderText(MakeOrderText(names));
    statement_ = sql_.Statement();

    // Same columns and widths: only the rows are read again.
    std::vector<ResultColumn> columns = columns_;
    std::vector<ColumnCells> emptyCells;
    for (const ColumnCells& cells : cells_)
        emptyCells.push_back(ColumnCells{cells.storage, cells.single, {}, {}});
    const auto columnColours = columnColours_;
    ClearList();
    changes_.ClearValueChanges();
    columns_ = std::move(columns);
    cells_ = std::move(emptyCells);
    columnColours_ = columnColours;
    columnOrder_ = {0, 1};
    columnOrder_.insert(columnOrder_.end(), order.begin(), order.end());
    columnOrder_.push_back(n + 2);
    Outcome sorted = RunStatement(statement_, false);
    if (!rows_.empty())
        ComputeFooters(queryId_);
    ReleaseSpareCapacity();
    return sorted;
}
