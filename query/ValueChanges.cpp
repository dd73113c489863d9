// Cell edits of the result list: recording value changes, cell colours, and writing both.
#include "query/ValueChanges.h"

#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "store/StoreRecordset.h"
#include "store/StoreSave.h"
#include "store/TextRules.h"

#include <algorithm>

namespace {

// Gives the index of the first value that is not removed and whose text matches exactly, or -1
// when there is none. Skipping removed values means a deleted value with the same text is never
// picked again.
int FindValue(const CValueArray& values, const std::string& text)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (!IsRemoved(values[i].state) && values[i].VALUE_ANUM == text)
            return int(i);
    }
    return -1;
}

// Gathers each stored cell colour as a tagItemColors entry, with objectId as the item and
// objectId2 as the column. Flags start at 0, so a loaded colour counts as saved until
// SetCellColour marks it.
class CellColourTarget final : public IColourTarget {
public:
    explicit CellColourTarget(std::vector<tagItemColors>& colours) : colours_(colours) {}
    void ApplyStoredColour(const StoredColour& colour) override
    {
        colours_.push_back({colour.objectId, colour.objectId2, 0, colour.background, colour.text});
    }

private:
    std::vector<tagItemColors>& colours_;
};

}  // namespace

// ---- What the editors hand over -----------------------------------------------------------------

std::string CValueChanges::EnterNumber(int row, int column, const std::string& text)
{
    std::string shown = text;
    // Only the digits before the first point are counted. If that count exceeds kMaxNumberDigits,
    // the shown text is cut to its first kMaxNumberDigits characters, point and decimals included.
    const size_t point = text.find('.');
    const size_t integerPart = point == std::string::npos ? text.size() : point;
    if (integerPart > size_t(kMaxNumberDigits)) {
        MessageBox(kNumberTooBigText);
        shown = Utf8Left(text, kMaxNumberDigits);
    }
    view_.SetCellText(row, column, shown);
    // A number change carries no value id or date. WriteValueChanges reads the number back from
    // the cell text when it writes.
    RecordChange({row, column, tagValueChange::Number, -1, {}});
    return shown;
}

std::vector<CValueChanges::Choice> CValueChanges::ValueChoices(int column)
{
    std::vector<Choice> choices;
    // Column 0 and columns outside the view get no parameter values, only the blank choice.
    if (column > 0 && column < view_.ColumnCount()) {
        CParamStore& params = database_.Params();
        params.LoadChoices(view_.Column(column).PROPERTY_ID);
        for (const tagVALUE& value : params.Choices())
            choices.push_back({value.VALUE_ID, value.VALUE_ANUM});
    }
    // The blank choice, id -1, always comes last, even when the column is invalid.
    choices.push_back({-1, kBlankValueText});
    return choices;
}

void CValueChanges::ChooseValue(int row, int column, int32_t valueId, const std::string& text)
{
    view_.SetCellText(row, column, text);
    RecordChange({row, column, tagValueChange::Choice, valueId, {}});
}

std::string CValueChanges::EnterValueText(int row, int column, const std::string& text)
{
    // The text is cut before the lookup, so the stored value and the shown cell text are the same
    // string. For an invalid column the cut text is returned and no change is recorded.
    const std::string shown = Utf8Left(text, kMaxValueCharacters);
    if (column <= 0 || column >= view_.ColumnCount())
        return shown;
    const int32_t propertyId = view_.Column(column).PROPERTY_ID;
    CParamStore& params = database_.Params();
    params.LoadValues(propertyId);
    int found = FindValue(params.Values(), shown);
    if (found < 0) {
        // A new value of the parameter is stored at once, whatever becomes of the edit.
        params.AddValue(propertyId, shown);
        params.SaveValues();
        // The values are reloaded after the save so the VALUE_ID the store gave the new value can
        // be found. If it is still missing, no change is recorded but the cell is left unchanged.
        params.LoadValues(propertyId);
        found = FindValue(params.Values(), shown);
    }
    if (found >= 0)
        ChooseValue(row, column, params.Values()[size_t(found)].VALUE_ID, shown);
    return shown;
}

void CValueChanges::ChooseDate(int row, int column, const AutomationDate& date)
{
    view_.SetCellText(row, column, FormatShortDate(date));
    RecordChange({row, column, tagValueChange::Date, -1, date});
}

void CValueChanges::RecordChange(const tagValueChange& change)
{
    // Each cell holds one entry. A later edit replaces the earlier one in place, keeping its
    // position, and that position sets the item order in WriteValueChanges.
    const auto same = std::find_if(changes_.begin(), changes_.end(), [&](const tagValueChange& c) {
        return c.row == change.row && c.column == change.column;
    });
    if (same != changes_.end())
        *same = change;
    else
        changes_.push_back(change);
    valuesPending_ = true;
}

const tagValueChange* CValueChanges::FindChange(int row, int column) const
{
    for (const tagValueChange& change : changes_) {
        if (change.row == row && change.column == column)
            return &change;
    }
    return nullptr;
}

// ---- Cell colours -----------------------------------------------------------------------------------

const tagItemColors* CValueChanges::FindCellColours(int32_t itemId, int column) const
{
    for (const tagItemColors& entry : colours_) {
        if (entry.ITEM_ID == itemId && entry.column == column)
            return &entry;
    }
    return nullptr;
}

bool CValueChanges::SetCellColour(int row, int column, COLORREF colour, bool isText)
{
    // Footer rows and column 0 take no colour. False tells the caller nothing was set.
    if (row < 0 || row >= view_.RowCount() || view_.IsFooterRow(row) || column <= 0 ||
        column >= view_.ColumnCount())
        return false;
    const int32_t itemId = view_.ItemData(row);
    // Bit 1 marks a text colour and bit 2 a background colour. Any nonzero flags make
    // WriteCellColours write the entry.
    const uint32_t flag = isText ? 1u : 2u;
    auto entry = std::find_if(colours_.begin(), colours_.end(), [&](const tagItemColors& e) {
        return e.ITEM_ID == itemId && e.column == column;
    });
    if (entry == colours_.end()) {
        // A new entry starts from the view's defaults, so the colour not being set here is written
        // as the default.
        const CellColours defaults = view_.DefaultColours();
        colours_.push_back({itemId, column, 0, defaults.background, defaults.text});
        // The iterator is taken again after push_back, which may reallocate colours_.
        entry = colours_.end() - 1;
    }
    (isText ? entry->text : entry->background) = colour;
    entry->flags |= flag;
    coloursPending_ = true;
    view_.NotifyCell(row, -1);  // the row is drawn again
    return true;
}

void CValueChanges::LoadCellColours(int32_t queryId)
{
    // The list is cleared first, so colours of the previous query do not carry over.
    colours_.clear();
    CellColourTarget target(colours_);
    database_.LoadColors(COLOUR_OBJECT_CELL, queryId, target);
}

// ---- Saving and discarding -----------------------------------------------------------------------

// Each save runs in one transaction (a savepoint inside the caller's): a failure rolls back what
// it wrote, shows the engine's text and leaves the changes pending, so the user can save again.
bool CValueChanges::SaveCellColours(int32_t queryId)
{
    return SaveInTransaction([&] { return WriteCellColours(queryId); }, true, false);
}

bool CValueChanges::SaveValueChanges()
{
    return SaveInTransaction([&] { return WriteValueChanges(); }, false, true);
}

bool CValueChanges::SaveAllChanges(int32_t queryId)
{
    // The pending state is captured before writing, so only the kinds pending at the start are
    // written and then cleared.
    const bool colours = coloursPending_;
    const bool values = valuesPending_;
    return SaveInTransaction(
        [&] { return (!colours || WriteCellColours(queryId)) && (!values || WriteValueChanges()); },
        colours, values);
}

bool CValueChanges::SaveInTransaction(const std::function<bool()>& write, bool colours, bool values)
{
    // Flags and pending changes are cleared only after the whole transaction succeeds. After a
    // failure they stay, and the next save writes them again.
    if (!WriteInOneTransaction(database_, write))
        return false;
    if (colours) {
        for (tagItemColors& entry : colours_)
            entry.flags = 0;
        coloursPending_ = false;
    }
    if (values)
        ClearValueChanges();
    return true;
}

bool CValueChanges::WriteCellColours(int32_t queryId)
{
    for (const tagItemColors& entry : colours_) {
        // Entries loaded from the store and not edited since are skipped.
        if (entry.flags == 0)
            continue;
        if (!database_.SaveColor(COLOUR_OBJECT_CELL, entry.ITEM_ID, entry.text, entry.background,
                                 entry.column, queryId)) {
            ShowSaveFailure(database_);
            return false;
        }
    }
    return true;
}

// Item by item, in the order the rows were first changed: the item's values are loaded, each
// change of its row is set on the parameter the column names, and the values are written.
bool CValueChanges::WriteValueChanges()
{
    // Distinct rows in order of first change, so each item's values are loaded and saved once.
    std::vector<int32_t> rows;
    for (const tagValueChange& change : changes_) {
        if (std::find(rows.begin(), rows.end(), change.row) == rows.end())
            rows.push_back(change.row);
    }
    CItemStore& items = database_.Items();
    const CParamArray& params = database_.Params().Params();
    for (int32_t row : rows) {
        // A row now out of range or a footer is skipped. Its changes are still cleared after a
        // successful save.
        if (row < 0 || row >= view_.RowCount() || view_.IsFooterRow(row))
            continue;
        const int32_t itemId = view_.ItemData(row);
        items.LoadItemValues(itemId);
        for (const tagValueChange& change : changes_) {
            if (change.row != row || change.column <= 0 || change.column >= view_.ColumnCount())
                continue;
            // The parameter is found by matching the column title to a parameter name that is not
            // removed, not by the column's PROPERTY_ID.
            const std::string& title = view_.Column(change.column).title;
            const auto param = std::find_if(params.begin(), params.end(), [&](const tagPARAM& p) {
                return !IsRemoved(p.state) && p.PROPERTY_NAME == title;
            });
            if (param == params.end())
                continue;  // the column names no parameter
            const std::string text = view_.CellText(row, change.column);
            switch (change.kind) {
            case tagValueChange::Choice:
                items.SetItemValue(param->PROPERTY_ID, text, change.VALUE_ID);
                break;
            case tagValueChange::Number: items.SetItemValue(param->PROPERTY_ID, text); break;
            case tagValueChange::Date:
                items.SetItemValue(param->PROPERTY_ID, text, 0, change.date);
                break;
            default: break;
            }
        }
        // A failed item save stops the remaining items. SaveInTransaction's transaction then rolls
        // back the items already written.
        if (!items.SaveItemValues(itemId))
            return false;
    }
    return true;
}

void CValueChanges::RowsRemoved(const std::vector<bool>& removed)
{
    // Maps each old row to its index among the kept rows. For removed = {false, true, false} this
    // gives {0, -1, 1}: a change on row 2 moves to row 1, while changes on row 1, or past the
    // vector, are dropped.
    std::vector<int32_t> newRow(removed.size(), -1);
    int32_t kept = 0;
    for (size_t row = 0; row < removed.size(); ++row) {
        if (!removed[row])
            newRow[row] = kept++;
    }
    std::erase_if(changes_, [&](tagValueChange& change) {
        if (change.row < 0 || size_t(change.row) >= newRow.size() || newRow[size_t(change.row)] < 0)
            return true;
        change.row = newRow[size_t(change.row)];
        return false;
    });
    // Only the value flag is recomputed. Colours are keyed by item id, not by row, so they are
    // left as they are.
    valuesPending_ = !changes_.empty();
}

void CValueChanges::DiscardChanges()
{
    // Loaded colours are dropped along with the pending ones. colours_ stays empty until
    // LoadCellColours runs again.
    colours_.clear();
    coloursPending_ = false;
    ClearValueChanges();
    // The edited cells show what they were read with again.
    if (!view_.editedCells_.empty()) {
        view_.editedCells_.clear();
        view_.NotifyCell(-1, -1);
    }
}

void CValueChanges::ClearValueChanges()
{
    // view_.editedCells_ is left untouched, so after a save the cells keep showing their edited
    // text.
    changes_.clear();
    valuesPending_ = false;
}
