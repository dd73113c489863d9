// The items store: the item list, the current item and its values, links and description, and
// their saves.
#include "store/ItemStore.h"

#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "store/StoreSave.h"
#include "store/TextRules.h"

#include <algorithm>
#include <charconv>

namespace {

// Applies to the whole "Copy of " text, prefix included, not only to the source item's identifier.
constexpr int kCopyIdentifierLimit = 49;  // characters of a duplicate's identifier

}  // namespace

// Both record sets use the one database. rows_ carries the list, the shown item and every save,
// and lookup_ answers side queries. This lets SaveLink call ItemExists while rows_ still holds the
// item's open Hyperlink rows.
CItemStore::CItemStore(CDovaneDatabase& database)
    : database_(database), rows_(database), lookup_(database)
{}

// Empties the list and the shown item, then resets the navigation state, so the next MoveItem
// steps over loaded entries instead of dataset rows.
void CItemStore::Clear()
{
    items_.clear();
    loadedCount_ = 0;
    linkTargets_.clear();
    // Also drops the values, links and description, and makes the snapshot equal to the emptied
    // current item.
    ForgetCurrent();
    rememberedIndex_ = 0;
    positioned_ = false;
    copy_ = false;
}

// Only closes the record sets; the item list and the current item's data stay in memory.
void CItemStore::ReleaseRecordsets()
{
    rows_.Close();
    lookup_.Close();
}

void CItemStore::ForgetCurrent()
{
    // The snapshot is reset together with the current item, so no edit of a previous item appears
    // pending.
    current_ = CurrentItem{};
    snapshot_ = current_;
    values_.clear();
    links_.clear();
    ClearDescription();
}

// Id 0 with state RecordNew makes the next SaveDescription add a fresh row instead of opening one.
void CItemStore::ClearDescription()
{
    descriptionId_ = 0;
    descriptionState_ = RecordNew;
    description_.clear();
}

// ---- Moving through the list -------------------------------------------------------------------

void CItemStore::JumpToItem(int index)
{
    // Nothing is shown or checked here. LoadItems only reuses the index while IsIndex holds, and
    // ReloadAfterSave clamps it. positioned_ switches MoveItem to following dataset rows.
    rememberedIndex_ = index;
    positioned_ = true;
}

// Steps exactly one entry from the current index, wrapping at an end only when asked. Example: 5
// entries, index 4, forward with wrap gives target 0; without wrap it returns false. With no
// current item (index -1) forward reaches 0.
bool CItemStore::StepItem(bool forward, bool wrap)
{
    const int count = int(items_.size());
    if (count == 0)
        return false;
    int target = current_.index + (forward ? 1 : -1);
    if (target >= count || target < 0) {
        if (!wrap)
            return false;
        target = forward ? 0 : count - 1;
    }
    // A removed neighbour ends the step with false; unlike MoveItem, it is not skipped over.
    if (IsRemoved(items_[target].state))
        return false;
    return ShowItem(target);
}

bool CItemStore::MoveItem(bool forward)
{
    // Returns true only when ShowItem could read the reached entry's row.
    const int step = forward ? 1 : -1;
    // Only the first loadedCount_ entries are visited here, so items appended since the last load
    // are never reached. When the current item is such an appended entry, the start is clamped:
    // loadedCount_ 3 and index 4 moving backward start at row 2.
    if (positioned_) {
        // Follow the dataset's rows (the entries read by the last load), over removed ones.
        for (int row = std::min(current_.index, loadedCount_) + step;
             row >= 0 && row < loadedCount_; row += step) {
            if (!IsRemoved(items_[row].state))
                return ShowItem(row);
        }
        return false;
    }
    // Without a jump, only RecordLoaded entries are stops; new, changed and removed entries are
    // passed over.
    for (int index = current_.index + step; IsIndex(index); index += step) {
        if (items_[index].state == RecordLoaded)
            return ShowItem(index);
    }
    return false;
}

bool CItemStore::IsFirstItem() const
{
    // The end is clamped to the list size. An index of -1 makes the loop empty, so with no current
    // item this reports true.
    const int end = std::min(current_.index, int(items_.size()));
    for (int index = 0; index < end; ++index) {
        if (!IsRemoved(items_[index].state))
            return false;
    }
    return true;
}

bool CItemStore::IsLastItem() const
{
    // max(...,0) makes index -1 scan the whole list: it is then last only if every entry is
    // removed.
    for (int index = std::max(current_.index + 1, 0); index < int(items_.size()); ++index) {
        if (!IsRemoved(items_[index].state))
            return false;
    }
    return true;
}

// ---- Creating, deleting and editing ------------------------------------------------------------

void CItemStore::CreateItem(bool copy)
{
    // Falls back to 0 when nothing is shown, so ReloadAfterSave has a place to return to.
    rememberedIndex_ = std::max(current_.index, 0);
    // While copy_ is set, LoadItemValues(0), LoadLinks(0) and LoadDescription keep the copied data
    // instead of reading. ShowItem clears it.
    copy_ = copy;
    std::string identifier = "NEW ITEM";
    std::string note;
    if (copy) {
        identifier = Utf8Left("Copy of " + current_.ITEM_IDENTIFIER, kCopyIdentifierLimit);
        // The description is not cleared on this branch, so the copy also takes the source's
        // description text.
        note = current_.ITEM_NOTE;
        // The copy's values and links are written as new rows of its own.
        for (tagVALUE& value : values_) {
            // A value that had an ItemValues row gets a new row for the copy at save. A value
            // without a row is flagged, so the save gives it none unless the user sets it.
            if (value.ITEMVALUE_ID != 0)
                value.ITEMVALUE_ID = 0;
            else
                value.flags |= VALUE_COPIED_WITHOUT_ROW;
            value.state = RecordNew;
        }
        for (tagLINK& link : links_) {
            // Zeroing LINK_ID makes SaveLink add new Hyperlink rows for the copy rather than find
            // the source's.
            link.LINK_ID = 0;
            // A link the user removed from the source is not copied.
            link.state = IsRemoved(link.state) ? RecordDiscarded : RecordNew;
        }
    } else {
        // A blank item starts with no values, links or description of the previously shown item.
        description_.clear();
        values_.clear();
        links_.clear();
    }
    // For both branches the description becomes a new row, written for the new item by
    // SaveDescription.
    descriptionId_ = 0;
    descriptionState_ = RecordNew;

    tagITEMID entry;
    entry.state = RecordNew;
    entry.ITEM_IDENTIFIER = identifier;
    // Appended after the loaded entries, where FindItemIndex searches linearly. It has no dataset
    // row until SaveItems adds one and assigns ITEM_ID.
    items_.push_back(entry);

    // The new entry becomes current at its list position, with a default ITEM_ID, so item-bound
    // saves fail silently until SaveItems writes it.
    current_ = CurrentItem{};
    current_.state = RecordNew;
    current_.index = int(items_.size()) - 1;
    current_.ITEM_IDENTIFIER = identifier;
    current_.ITEM_NOTE = note;
    // The snapshot starts equal to the fresh item, so it shows no edits yet.
    snapshot_ = current_;
}

// Returns 1 when staying or when the previous item is shown, 0 when only a next item could be
// shown, and -1 when nothing could be deleted or no neighbour could be shown. In that last case
// the entry is still marked and stays current.
int CItemStore::DeleteItem(bool stay)
{
    if (!IsIndex(current_.index) || IsRemoved(items_[current_.index].state))
        return -1;
    rememberedIndex_ = current_.index;
    tagITEMID& entry = items_[current_.index];
    // The entry is only marked in memory; its row goes at SaveItems.
    entry.state = StateAfterDelete(entry.state);
    current_.state = entry.state;
    if (stay)
        return 1;
    // MoveItem skips removed entries, so the just-deleted entry is never reached again.
    if (MoveItem(false))
        return 1;
    if (MoveItem(true))
        return 0;
    return -1;
}

void CItemStore::SetItemText(const std::string& identifier, const std::string& note)
{
    // The snapshot follows the item only while its state is unchanged. For a loaded item, that
    // holds until the first edit turns it RecordChanged, so the snapshot keeps the text from
    // before any edit. A new item stays RecordNew, so its snapshot is refreshed on every call.
    if (snapshot_.ITEM_ID == current_.ITEM_ID && snapshot_.state == current_.state)
        snapshot_ = current_;
    if (IsIndex(current_.index)) {
        tagITEMID& entry = items_[current_.index];
        // Only a loaded entry becomes changed; a new one stays new so SaveEntry still adds it, and
        // a deleted one stays deleted.
        if (entry.state == RecordLoaded)
            entry.state = RecordChanged;
        // The list entry holds the identifier only; the note exists just in current_, which is why
        // SaveEntry writes notes only for the current item.
        entry.ITEM_IDENTIFIER = identifier;
    }
    if (current_.state == RecordLoaded)
        current_.state = RecordChanged;
    current_.ITEM_IDENTIFIER = identifier;
    current_.ITEM_NOTE = note;
}

// Returns false for an index outside the list. The shown item's colours are copied so current_
// matches the list entry.
bool CItemStore::SetItemColour(int index, COLORREF colour, bool isText)
{
    if (!IsIndex(index))
        return false;
    tagITEMID& entry = items_[index];
    SetUserColour(entry, colour, isText);
    if (index == current_.index) {
        current_.textColour = entry.textColour;
        current_.backgroundColour = entry.backgroundColour;
    }
    return true;
}

bool CItemStore::GetItemColours(int32_t itemId, COLORREF& text, COLORREF& background) const
{
    const int index = FindItemIndex(itemId);
    // Colours count only once COLOUR_STORED is set; otherwise the outputs are left untouched and
    // false is returned.
    if (index < 0 || !(items_[index].colourFlags & COLOUR_STORED))
        return false;
    text = items_[index].textColour;
    background = items_[index].backgroundColour;
    return true;
}

int CItemStore::FindItemIndex(int32_t itemId) const
{
    // The loaded entries are in ITEM_ID order; entries appended since follow them.
    const auto loadedEnd = items_.begin() + std::min<size_t>(loadedCount_, items_.size());
    const auto found =
        std::lower_bound(items_.begin(), loadedEnd, itemId,
                         [](const tagITEMID& entry, int32_t id) { return entry.ITEM_ID < id; });
    if (found != loadedEnd && found->ITEM_ID == itemId)
        return int(found - items_.begin());
    // Appended entries are in creation order and get their ids only at SaveItems, so they are
    // scanned one by one.
    for (auto entry = loadedEnd; entry != items_.end(); ++entry) {
        if (entry->ITEM_ID == itemId)
            return int(entry - items_.begin());
    }
    return -1;
}

int32_t CItemStore::GetItemId(int index) const
{
    // -1 marks an index outside the list.
    return IsIndex(index) ? items_[index].ITEM_ID : -1;
}

// ---- Links -------------------------------------------------------------------------------------

int CItemStore::AddLink(int32_t targetItemId)
{
    // No duplicate or target check happens here: BuildLinkTargets offers only unlinked items, and
    // SaveLink discards invalid targets at save.
    tagLINK link;
    link.ITEM_LINK_ID = targetItemId;
    link.state = RecordNew;
    links_.push_back(link);
    // The returned index addresses the link in links_ for RemoveLink.
    return int(links_.size()) - 1;
}

bool CItemStore::RemoveLink(int index)
{
    // False for an index outside links_ or a link already removed, so a second removal changes
    // nothing.
    if (index < 0 || index >= int(links_.size()) || IsRemoved(links_[index].state))
        return false;
    links_[index].state = StateAfterDelete(links_[index].state);
    return true;
}

// Collects the items the current item could still link to: entries with a row, other than itemId,
// not removed and not already linked by a live link.
void CItemStore::BuildLinkTargets(int32_t itemId)
{
    linkTargets_.clear();
    std::vector<int32_t> linked;
    for (const tagLINK& link : links_) {
        if (!IsRemoved(link.state))
            linked.push_back(link.ITEM_LINK_ID);
    }
    // Sorted so each list entry is checked with a binary search instead of a scan over all links.
    std::sort(linked.begin(), linked.end());
    for (const tagITEMID& entry : items_) {
        // Only items that have a row can be linked to.
        if (entry.ITEM_ID <= 0 || entry.ITEM_ID == itemId || IsRemoved(entry.state) ||
            std::binary_search(linked.begin(), linked.end(), entry.ITEM_ID))
            continue;
        // Whole entries are copied, so linkTargets_ keeps identifiers and colours for display
        // until the next build or Clear.
        linkTargets_.push_back(entry);
    }
}

// ---- Description -------------------------------------------------------------------------------

void CItemStore::SetDescription(const std::string& text)
{
    // Compared before assigning, so setting the same text leaves a loaded description RecordLoaded
    // and unsaved.
    if (text != description_)
        MarkDescriptionChanged();
    description_ = text;
}

void CItemStore::MarkDescriptionChanged()
{
    // A new description stays new so it is still added. Any other state, a deleted one included,
    // becomes RecordChanged.
    if (descriptionState_ != RecordNew)
        descriptionState_ = RecordChanged;
}

// ---- Values of the current item ----------------------------------------------------------------

namespace {

// A decimal number with a period, the whole text (blanks around it allowed).
bool ReadDecimalNumber(const std::string& text, double& number)
{
    // Only spaces and tabs count as blanks; an empty or all-blank text is not a number.
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return false;
    const size_t end = text.find_last_not_of(" \t") + 1;
    // std::from_chars rejects a leading plus sign, so it is skipped here: " +2.50 " reads as 2.5.
    if (text[begin] == '+')
        ++begin;
    // Fixed format takes no exponent. For "1e3" parsing stops at 'e', and the end check below
    // fails it; "1,5" fails the same way.
    const auto result =
        std::from_chars(text.data() + begin, text.data() + end, number, std::chars_format::fixed);
    // The whole trimmed text must be consumed, not just a numeric prefix.
    return result.ec == std::errc() && result.ptr == text.data() + end;
}

}  // namespace

bool CItemStore::SetItemValue(int32_t propertyId, const std::string& text, int32_t choice,
                              std::optional<AutomationDate> date)
{
    // Records are matched by property; a property without a record makes the call return false.
    const auto record = std::find_if(values_.begin(), values_.end(), [&](const tagVALUE& value) {
        return value.PROPERTY_ID == propertyId;
    });
    if (record == values_.end())
        return false;
    // For loaded numbers and dates VALUE_ANUM holds the formatted text, so entering the text as
    // shown counts as no change.
    if (record->VALUE_ANUM == text) {
        record->state = StateAfterSet(record->state, false);
        return true;
    }
    record->VALUE_ANUM = text;
    record->state = StateAfterSet(record->state, true);
    // A value the user gives a copy is the copy's own, whatever the source had.
    record->flags &= ~VALUE_COPIED_WITHOUT_ROW;
    switch (record->TYPE_ID) {
    case TYPE_ALPHANUMERIC:
        // Choice 0 keeps the chosen value's id. A negative choice is stored as well and also marks
        // the record for deletion, so SaveItemValueRow removes the item's row.
        if (choice != 0)
            record->VALUE_ID = choice;
        if (choice < 0)
            record->state = StateAfterDelete(record->state);
        break;
    case TYPE_NUMERIC: {
        double number = 0.0;
        // Unreadable text keeps the record but marks it numberless: "abc" gives noNumber and 0,
        // saved as Null; "12.5" gives 12.5f.
        record->noNumber = !ReadDecimalNumber(text, number);
        record->VALUE_NUMBER = record->noNumber ? 0.0f : static_cast<float>(number);
        break;
    }
    case TYPE_DATETIME:
        // Only a present, valid date is stored; otherwise the record keeps its old VALUE_DATE but
        // is marked dateless, so it saves as Null.
        record->noDate = !(date && date->IsValid());
        if (!record->noDate)
            record->VALUE_DATE = *date;
        break;
    default: break;
    }
    return true;
}

// ---- Reading items -------------------------------------------------------------------------------

bool CItemStore::LoadItems()
{
    // The remembered entry is found again by its identifier: removed rows shift the indexes.
    const int32_t rememberedId =
        IsIndex(rememberedIndex_) && !IsRemoved(items_[rememberedIndex_].state)
            ? items_[rememberedIndex_].ITEM_ID
            : 0;
    // On a failed read the list stays empty, loadedCount_ becomes 0 and false is returned.
    items_.clear();
    // The ITEM_ID order is what FindItemIndex's binary search over the loaded prefix relies on.
    if (rows_.Read("SELECT * FROM ItemSet ORDER BY ITEM_ID;")) {
        CDbRecordset& rows = *rows_;
        const int idField = rows.FieldIndex("ITEM_ID");
        const int identifierField = rows.FieldIndex("ITEM_IDENTIFIER");
        // The max() keeps a negative record count from becoming a huge reserve.
        items_.reserve(size_t(std::max(rows.RecordCount(), 0L)));
        for (; !rows.IsEOF(); rows.MoveNext()) {
            tagITEMID entry;
            entry.ITEM_ID = rows.GetValue(idField).ToLong();
            entry.ITEM_IDENTIFIER = CDbConnection::VariantToText(rows.GetValue(identifierField));
            items_.push_back(std::move(entry));
        }
        rows.Close();
    }
    // Marks the end of the sorted prefix; entries appended later lie beyond it.
    loadedCount_ = int(items_.size());
    // Hands LoadColors the list with the members it fills, matched by ITEM_ID.
    ColourListTarget colours(items_, &tagITEMID::ITEM_ID, &tagITEMID::textColour,
                             &tagITEMID::backgroundColour, &tagITEMID::colourFlags,
                             &tagITEMID::state);
    database_.LoadColors(COLOUR_OBJECT_ITEM, 0, colours);

    // If the remembered item is gone, rememberedIndex_ keeps its old number, which ReloadAfterSave
    // clamps.
    if (rememberedId > 0) {
        const int found = FindItemIndex(rememberedId);
        if (found >= 0)
            rememberedIndex_ = found;
    }
    // The current item keeps its place only while it is still in the list.
    current_.index = current_.ITEM_ID > 0 ? FindItemIndex(current_.ITEM_ID) : -1;
    if (current_.index < 0)
        ForgetCurrent();
    // True when the list has at least one entry.
    return !items_.empty();
}

bool CItemStore::ShowItem(int index)
{
    if (!IsIndex(index))
        return false;
    tagITEMID& entry = items_[index];
    // An entry without a row, such as an unsaved new one, cannot be shown: false is returned and
    // current_ is untouched.
    if (!rows_.Read(SqlFormat("SELECT * FROM [ItemSet] WHERE ITEM_ID=%d;", entry.ITEM_ID)) ||
        !rows_.HasRow())
        return false;
    current_ = CurrentItem{};
    current_.ITEM_ID = entry.ITEM_ID;
    current_.state = RecordLoaded;
    current_.index = index;
    // Colours come from the list entry, filled by LoadColors, not from the item row.
    current_.backgroundColour = entry.backgroundColour;
    current_.textColour = entry.textColour;
    current_.ITEM_IDENTIFIER = CDbConnection::VariantToText(rows_->GetValue("ITEM_IDENTIFIER"));
    const CFieldValue note = rows_->GetValue("ITEM_NOTE");
    // A Null or empty note becomes an empty string.
    current_.ITEM_NOTE = note.IsEmptyOrNull() ? std::string() : note.ToText();
    // Closed before LoadDescription reuses rows_.
    rows_->Close();
    // Showing an item reads it afresh: edits of it that were not saved are dropped.
    if (entry.state == RecordChanged) {
        entry.state = RecordLoaded;
        entry.ITEM_IDENTIFIER = current_.ITEM_IDENTIFIER;
    }
    snapshot_ = current_;
    rememberedIndex_ = index;
    copy_ = false;  // an item of the list is shown: no copy is pending any more
    // Reads the description only because copy_ was cleared just above; LoadDescription returns
    // early while a copy is pending. Values and links are not loaded here.
    LoadDescription();
    return true;
}

std::string CItemStore::GetItemIdentifier(int32_t itemId)
{
    // Uses lookup_, so a lookup does not disturb rows_. An item without a row gives an empty
    // string.
    if (!lookup_.Read(SqlFormat("SELECT * FROM [ItemSet] WHERE ITEM_ID=%d;", itemId)) ||
        !lookup_.HasRow())
        return {};
    return CDbConnection::VariantToText(lookup_->GetValue("ITEM_IDENTIFIER"));
}

bool CItemStore::ItemExists(int32_t itemId)
{
    // Ids of 0 or below are answered false without a query.
    return itemId > 0 &&
           lookup_.Read(SqlFormat("SELECT ITEM_ID FROM [ItemSet] WHERE ITEM_ID=%d;", itemId)) &&
           lookup_.HasRow();
}

void CItemStore::ReloadAfterSave()
{
    LoadItems();
    if (items_.empty())
        return;
    // Clamping keeps the index inside the reloaded list: remembered 7 with 5 entries shows entry
    // 4. A failing ShowItem is ignored.
    ShowItem(std::clamp(rememberedIndex_, 0, int(items_.size()) - 1));
}

// ---- Saving items --------------------------------------------------------------------------------

Outcome CItemStore::SaveItems()
{
    // Updates are collected inside the transaction and applied to items_ only after it succeeds. A
    // failed save thus leaves every state as it was, ready to retry.
    std::vector<EntryUpdate> updates;
    Outcome saved = WriteInOneTransaction(database_, [&] {
        std::vector<int32_t> freedValues;
        for (int index = 0; index < int(items_.size()); ++index) {
            const tagITEMID& entry = items_[index];
            // Unchanged entries are still visited when a colour was set, so their colour alone
            // gets saved.
            const bool written = entry.state == RecordNew || entry.state == RecordChanged ||
                                 entry.state == RecordDeleted;
            if (!written && !(entry.colourFlags & (COLOUR_TEXT_SET | COLOUR_BACKGROUND_SET)))
                continue;
            // Starts from the entry's current values; SaveEntry overwrites the id, state and flags
            // it changes.
            EntryUpdate update{index, entry.ITEM_ID, entry.state, entry.colourFlags};
            if (Outcome entrySaved = SaveEntry(index, update, freedValues); !entrySaved)
                return entrySaved;
            updates.push_back(update);
        }
        // Runs after all deleted items are written, inside the same transaction, so their values
        // can be checked for remaining users.
        return RemoveUnusedValues(freedValues) ? Outcome() : SaveFailure(database_);
    });
    if (!saved)
        return saved;

    for (const EntryUpdate& update : updates) {
        tagITEMID& entry = items_[update.index];
        entry.ITEM_ID = update.itemId;
        entry.state = update.state;
        entry.colourFlags = update.colourFlags;
        if (update.index == current_.index) {
            current_.ITEM_ID = update.itemId;
            current_.state = update.state;
            // The snapshot follows, so the saved item no longer shows edits.
            snapshot_ = current_;
        }
    }
    return saved;
}

// Writes one entry. Only the current item's note is known; any other entry (which the screens
// never leave changed) keeps the note it has in the dataset.
Outcome CItemStore::SaveEntry(int index, EntryUpdate& update, std::vector<int32_t>& freedValues)
{
    const tagITEMID& entry = items_[index];
    const bool isCurrent = index == current_.index;
    // For the current item the identifier comes from current_, which SetItemText keeps equal to
    // the list entry.
    const std::string& identifier = isCurrent ? current_.ITEM_IDENTIFIER : entry.ITEM_IDENTIFIER;
    const auto writeTexts = [&] {
        rows_.Set("ITEM_IDENTIFIER", CFieldValue::Text(identifier));
        // An empty note is written as Null; other entries' notes are not touched.
        if (isCurrent)
            rows_.Set("ITEM_NOTE", current_.ITEM_NOTE.empty()
                                       ? CFieldValue::Null()
                                       : CFieldValue::Text(current_.ITEM_NOTE));
        return rows_.Write();
    };
    switch (entry.state) {
    case RecordNew: {
        Outcome added = rows_.AddRow("ItemSet", "ITEM_ID");
        // The new id is read only after the texts are written, so a failed write returns before
        // any id is taken.
        if (!added || !(added = writeTexts()))
            return added;
        update.itemId = rows_.Id("ITEM_ID");
        update.state = RecordLoaded;
        break;
    }
    case RecordChanged: {
        // When the row no longer exists nothing is written, yet the entry still becomes loaded.
        Outcome written = rows_.OpenRow("ItemSet", "ITEM_ID", entry.ITEM_ID);
        if (written && rows_.HasRow())
            written = writeTexts();
        if (!written)
            return written;
        update.state = RecordLoaded;
        break;
    }
    case RecordDeleted: {
        // The item's values, links and description go with its row (the dataset's relations);
        // its numeric and date values are its own and are removed after it.
        if (!CollectNumericValues(entry.ITEM_ID, freedValues))
            return SaveFailure(database_);
        Outcome deleted = rows_.OpenRow("ItemSet", "ITEM_ID", entry.ITEM_ID);
        if (deleted && rows_.HasRow())
            deleted = rows_.Delete();
        if (!deleted)
            return deleted;
        // The item's stored colours are removed with it.
        if (!database_.DeleteColors(COLOUR_OBJECT_ITEM, entry.ITEM_ID))
            return SaveFailure(database_);
        // Discarded: the entry stays in the list until the next LoadItems but is treated as
        // removed.
        update.state = RecordDiscarded;
        break;
    }
    default: break;
    }
    // Colours need a row: a deleted entry is skipped, and a new one uses the id just assigned.
    if ((entry.colourFlags & (COLOUR_TEXT_SET | COLOUR_BACKGROUND_SET)) &&
        !IsRemoved(update.state) && update.itemId > 0) {
        if (Outcome coloured = database_.SaveColor(COLOUR_OBJECT_ITEM, update.itemId,
                                                   entry.textColour, entry.backgroundColour);
            !coloured)
            return coloured;
        // Replaces the set flags, so the next save does not write the same colours again.
        update.colourFlags = COLOUR_STORED;
    }
    return {};
}

bool CItemStore::CollectNumericValues(int32_t itemId, std::vector<int32_t>& valueIds)
{
    if (!lookup_.Read(SqlFormat(
            "SELECT ItemValues.VALUE_ID FROM (ItemValues INNER JOIN [Values] ON "
            "ItemValues.VALUE_ID = Values.VALUE_ID) INNER JOIN Property ON Values.PROPERTY_ID = "
            "Property.PROPERTY_ID WHERE (((Property.TYPE_ID)<>1) AND ((ItemValues.ITEM_ID)=%d));",
            itemId)))
        return false;
    // Appends to the vector shared by all entries of this save, so RemoveUnusedValues sees every
    // deleted item's values.
    for (; !lookup_->IsEOF(); lookup_->MoveNext())
        valueIds.push_back(lookup_->GetValue(0).ToLong());
    return true;
}

// Numeric and date values are one row per item value: once no item carries one it goes.
// Alphanumeric values are never removed here: they form the parameter's choice list.
bool CItemStore::RemoveUnusedValues(const std::vector<int32_t>& valueIds)
{
    for (int32_t valueId : valueIds) {
        // Any ItemValues row still pointing at the value keeps it.
        if (!lookup_.Read(
                SqlFormat("SELECT ITEMVALUE_ID FROM [ItemValues] WHERE VALUE_ID=%d;", valueId)))
            return false;
        if (lookup_.HasRow())
            continue;
        // The first failing read or delete returns false, and SaveItems then rolls back with
        // SaveFailure.
        if (!database_.Connection().ExecuteOn(
                *lookup_, SqlFormat("DELETE * FROM [Values] WHERE VALUE_ID=%d;", valueId),
                LOCK_OPTIMISTIC))
            return false;
    }
    return true;
}

// ---- Values of the current item ------------------------------------------------------------------

std::string CItemStore::FormatItemValue(const tagVALUE& record) const
{
    if (record.TYPE_ID == TYPE_NUMERIC) {
        if (record.noNumber)
            return {};
        const CParamStore& params = database_.Params();
        const tagPARAM* param = params.ParamAt(params.FindParamIndex(record.PROPERTY_ID));
        // A property missing from Params formats with precision 0.
        return FormatNumber(record.VALUE_NUMBER, param ? int(param->PRESCISION) : 0);
    }
    if (record.TYPE_ID == TYPE_DATETIME)
        return record.noDate ? std::string() : FormatShortDate(record.VALUE_DATE);
    return record.VALUE_ANUM;
}

void CItemStore::LoadItemValues(int32_t itemId)
{
    // A pending copy keeps the values CreateItem prepared instead of reading its own (id 0).
    if (itemId == 0 && copy_)
        return;
    values_.clear();
    // First pass: one record per property in SORT_ORDER, each starting as a new record without
    // number or date.
    if (!rows_.Read("SELECT Property.PROPERTY_ID, Property.PROPERTY_NAME, Property.TYPE_ID, "
                    "Type.TYPE FROM Type INNER JOIN Property ON Type.TYPE_ID = Property.TYPE_ID "
                    "ORDER BY Property.SORT_ORDER;"))
        return;
    for (; !rows_->IsEOF(); rows_->MoveNext()) {
        tagVALUE record;
        record.PROPERTY_ID = rows_->GetValue("PROPERTY_ID").ToLong();
        record.TYPE_ID = rows_->GetValue("TYPE_ID").ToLong();
        record.state = RecordNew;
        record.noNumber = true;
        record.noDate = true;
        // An alphanumeric record starts on the first value of its property in VALUE_ANUM order,
        // the choice a new value row would use.
        if (record.TYPE_ID == TYPE_ALPHANUMERIC &&
            lookup_.Read(SqlFormat("SELECT VALUE_ID, VALUE_ANUM, PROPERTY_ID FROM [Values] WHERE "
                                   "PROPERTY_ID=%d ORDER BY VALUE_ANUM;",
                                   record.PROPERTY_ID)) &&
            lookup_.HasRow())
            record.VALUE_ID = lookup_->GetValue("VALUE_ID").ToLong();
        values_.push_back(std::move(record));
    }

    // Second pass: each record is filled from the item's row for that property. rows_ is free
    // again because the first loop ran to its end.
    for (tagVALUE& record : values_) {
        if (!rows_.Read(SqlFormat(
                "SELECT ItemValues.ITEMVALUE_ID, ItemValues.VALUE_ID, Values.PROPERTY_ID, "
                "Values.VALUE_DATE, Values.VALUE_NUMBER, Values.VALUE_ANUM, "
                "Property.PROPERTY_NAME, Property.TYPE_ID, Type.TYPE FROM (Type INNER JOIN "
                "(Property INNER JOIN [Values] ON Property.PROPERTY_ID = Values.PROPERTY_ID) ON "
                "Type.TYPE_ID = Property.TYPE_ID) INNER JOIN ItemValues ON Values.VALUE_ID = "
                "ItemValues.VALUE_ID WHERE (((Values.PROPERTY_ID)=%d) AND "
                "((ItemValues.ITEM_ID)=%d)) ORDER BY Values.PROPERTY_ID;",
                record.PROPERTY_ID, itemId)))
            continue;
        bool found = false;
        for (; !rows_->IsEOF(); rows_->MoveNext()) {  // the last row wins
            found = true;
            record.VALUE_ID = rows_->GetValue("VALUE_ID").ToLong();
            record.ITEMVALUE_ID = rows_->GetValue("ITEMVALUE_ID").ToLong();
            const CFieldValue number = rows_->GetValue("VALUE_NUMBER");
            record.noNumber = number.IsEmptyOrNull();
            record.VALUE_NUMBER = record.noNumber ? 0.0f : float(number.ToDouble());
            const CFieldValue date = rows_->GetValue("VALUE_DATE");
            record.noDate = date.IsEmptyOrNull();
            record.VALUE_DATE = record.noDate ? AutomationDate() : date.ToDate();
            record.VALUE_ANUM = CDbConnection::VariantToText(rows_->GetValue("VALUE_ANUM"));
        }
        if (found) {
            record.state = RecordLoaded;
            // A number or date is shown, and compared when set again, as the screens show it.
            if (record.TYPE_ID != TYPE_ALPHANUMERIC)
                record.VALUE_ANUM = FormatItemValue(record);
        } else if (record.TYPE_ID == TYPE_ALPHANUMERIC) {
            // An alphanumeric property the item has no row for is RecordUnchanged, so
            // SaveItemValueRow's switch skips it until it is set.
            record.state = RecordUnchanged;
        }
        // A numeric or date record without a row stays New: the next save gives it one.
    }
}

Outcome CItemStore::SaveItemValues(int32_t itemId)
{
    return SaveInOneTransaction(database_, values_, [this, itemId](CValueArray& saved) {
        // An item without a row (id 0 or below) cannot own values, so nothing is written and no
        // error is shown.
        if (itemId <= 0)
            return Outcome::FailedSilently();  // values belong to a written item
        // First the numbers and dates go to Values, then every record's ItemValues row.
        std::vector<bool> skip(saved.size(), false);
        for (size_t i = 0; i < saved.size(); ++i) {
            bool skipRecord = false;
            if (Outcome written = SaveValueRow(saved[i], skipRecord); !written)
                return written;
            // A changed value whose Values row has vanished gets no ItemValues row in phase two.
            skip[i] = skipRecord;
        }
        for (size_t i = 0; i < saved.size(); ++i) {
            if (skip[i])
                continue;
            if (Outcome written = SaveItemValueRow(itemId, saved[i]); !written)
                return written;
        }
        return Outcome();
    });
}

namespace {

// A copied value whose source item had no row for it gets none either.
bool IsCopiedWithoutRow(const tagVALUE& record)
{
    // Setting the value clears the flag, and a value with a row no longer counts.
    return (record.flags & VALUE_COPIED_WITHOUT_ROW) && record.ITEMVALUE_ID == 0;
}

}  // namespace

Outcome CItemStore::SaveValueRow(tagVALUE& record, bool& skip)
{
    const bool numeric = record.TYPE_ID == TYPE_NUMERIC;
    // Only numbers and dates have Values rows of their own.
    if (!numeric && record.TYPE_ID != TYPE_DATETIME)
        return {};  // an alphanumeric record keeps the identifier of the chosen value
    const auto writeValue = [&] {
        rows_.Set("PROPERTY_ID", CFieldValue::Long(record.PROPERTY_ID));
        if (numeric)
            rows_.Set("VALUE_NUMBER", record.noNumber ? CFieldValue::Null()
                                                      : CFieldValue::Single(record.VALUE_NUMBER));
        else
            rows_.Set("VALUE_DATE", record.noDate ? CFieldValue::Null()
                                                  : CFieldValue::Date(record.VALUE_DATE.Value()));
        return rows_.Write();
    };
    if (record.state == RecordNew) {
        // Nothing is written, and phase two skips the record too.
        if (IsCopiedWithoutRow(record))
            return {};
        Outcome written = rows_.AddRow("Values", "VALUE_ID");
        if (written)
            written = writeValue();
        // The new VALUE_ID is kept for the ItemValues row written in phase two.
        if (written)
            record.VALUE_ID = rows_.Id("VALUE_ID");
        return written;
    }
    if (record.state == RecordChanged) {
        // A changed number or date is rewritten in its existing Values row.
        Outcome opened = rows_.OpenRow("Values", "VALUE_ID", record.VALUE_ID);
        if (!opened)
            return opened;
        if (!rows_.HasRow()) {
            skip = true;  // its row is gone: nothing may point to it
            return {};
        }
        return writeValue();
    }
    // Loaded and deleted records need no Values write; deletion happens on the ItemValues row.
    return {};
}

Outcome CItemStore::SaveItemValueRow(int32_t itemId, tagVALUE& record)
{
    const auto setRow = [&] {
        rows_.Set("ITEM_ID", CFieldValue::Long(itemId));
        rows_.Set("VALUE_ID", CFieldValue::Long(record.VALUE_ID));
        return rows_.Write();
    };
    const auto addRow = [&] {
        Outcome added = rows_.AddRow("ItemValues", "ITEMVALUE_ID");
        if (!added || !(added = setRow()))
            return added;
        // The record is loaded from now on, so the next save only rewrites or deletes this row.
        record.ITEMVALUE_ID = rows_.Id("ITEMVALUE_ID");
        record.state = RecordLoaded;
        return added;
    };
    // Only a value that exists can be given to the item (0: the parameter has no values yet).
    const bool hasValue = record.VALUE_ID > 0;
    switch (record.state) {
    case RecordChanged: {
        // Without a value id there is nothing to point at, so nothing is written.
        if (!hasValue)
            return {};
        // A record that had no row yet, e.g. an alphanumeric value chosen later, gets one now.
        if (record.ITEMVALUE_ID == 0)
            return addRow();
        Outcome written = rows_.OpenRow("ItemValues", "ITEMVALUE_ID", record.ITEMVALUE_ID);
        // A vanished row writes nothing but still counts as saved.
        if (written && rows_.HasRow())
            written = setRow();
        if (written)
            record.state = RecordLoaded;
        return written;
    }
    case RecordDeleted:
        // A record that never had a row just resets.
        if (record.ITEMVALUE_ID > 0) {
            Outcome deleted = rows_.OpenRow("ItemValues", "ITEMVALUE_ID", record.ITEMVALUE_ID);
            if (deleted && rows_.HasRow())
                deleted = rows_.Delete();
            if (!deleted)
                return deleted;
        }
        // The item has no value of this parameter now.
        record.ITEMVALUE_ID = 0;
        record.state = RecordUnchanged;
        return {};
    // A new record gets its row only when it has a value and is not a rowless copy.
    case RecordNew:
        if (!hasValue || IsCopiedWithoutRow(record))
            return {};
        return addRow();
    default: return {};
    }
}

// ---- Links ---------------------------------------------------------------------------------------

bool CItemStore::LoadLinks(int32_t itemId)
{
    // A pending copy keeps its copied links and reports success.
    if (itemId == 0 && copy_)
        return true;
    links_.clear();
    // On a failed read links_ is left empty and false is returned.
    if (!rows_.Read(
            SqlFormat("SELECT * FROM [Hyperlink] WHERE ITEM_ID=%d ORDER BY LINK_ID;", itemId)))
        return false;
    for (; !rows_->IsEOF(); rows_->MoveNext()) {
        tagLINK link;
        link.LINK_ID = rows_->GetValue("LINK_ID").ToLong();
        link.ITEM_LINK_ID = rows_->GetValue("ITEM_LINK_ID").ToLong();
        link.state = RecordLoaded;
        links_.push_back(link);
    }
    return true;
}

bool CItemStore::HasLinks(int32_t itemId)
{
    // Uses lookup_, leaving rows_ untouched; true only when at least one Hyperlink row exists.
    return lookup_.Read(SqlFormat("SELECT * FROM Hyperlink WHERE ITEM_ID=%d;", itemId)) &&
           lookup_.HasRow();
}

Outcome CItemStore::SaveLinks(int32_t itemId)
{
    return SaveInOneTransaction(database_, links_, [this, itemId](CLinkArray& saved) {
        if (itemId <= 0)
            return Outcome::FailedSilently();  // links belong to a written item
        // All of the item's Hyperlink rows are opened in rows_; each SaveLink finds or adds its
        // row within that set.
        Outcome written = rows_.OpenForUpdate(
            SqlFormat("SELECT * FROM [Hyperlink] WHERE ITEM_ID=%d ORDER BY LINK_ID;", itemId));
        // Stops at the first failing link; the transaction then rolls back.
        for (auto link = saved.begin(); written && link != saved.end(); ++link)
            written = SaveLink(itemId, *link);
        return written;
    });
}

// Writes one link into the item's Hyperlink rows (held in rows_).
Outcome CItemStore::SaveLink(int32_t itemId, tagLINK& link)
{
    const auto setRow = [&] {
        rows_.Set("ITEM_ID", CFieldValue::Long(itemId));
        rows_.Set("ITEM_LINK_ID", CFieldValue::Long(link.ITEM_LINK_ID));
        return rows_.Write();
    };
    const auto findRow = [&] {
        // Each search starts from the first row, so links may be written in any order.
        rows_->MoveFirst();
        return rows_->Find(SqlFormat("LINK_ID=%d", link.LINK_ID)) && rows_.HasRow();
    };
    switch (link.state) {
    case RecordNew: {
        // A link to an item that is deleted (or never was written) cannot be kept.
        const int target = FindItemIndex(link.ITEM_LINK_ID);
        // The target is checked both in the list (removed there) and in the dataset (ItemExists),
        // and a link to the item itself is dropped. The link is discarded without an error.
        if ((target >= 0 && IsRemoved(items_[target].state)) || link.ITEM_LINK_ID == itemId ||
            !ItemExists(link.ITEM_LINK_ID)) {
            link.state = RecordDiscarded;
            return {};
        }
        // Added to the open set, not through AddRow, so the row belongs to the item's Hyperlink
        // rows.
        Outcome added = rows_.AddNew();
        if (!added || !(added = setRow()))
            return added;
        link.LINK_ID = rows_.Id("LINK_ID");
        link.state = RecordLoaded;
        return added;
    }
    case RecordChanged: {
        // When the row is gone nothing is written, and the link still becomes loaded.
        Outcome written = findRow() ? setRow() : Outcome();
        if (written)
            link.state = RecordLoaded;
        return written;
    }
    case RecordDeleted: {
        // A missing row also counts as deleted.
        Outcome deleted = findRow() ? rows_.Delete() : Outcome();
        if (deleted)
            link.state = RecordDiscarded;
        return deleted;
    }
    default: return {};
    }
}

// ---- Description ---------------------------------------------------------------------------------

bool CItemStore::LoadDescription()
{
    // A pending copy keeps the copied description text.
    if (copy_)
        return true;
    // Cleared first, so an item without a description row ends with an empty new description that
    // the next save adds.
    ClearDescription();
    // When several rows exist, the one with the smallest DESCRIPTION_ID is used.
    if (!rows_.Read(
            SqlFormat("SELECT * FROM [Descriptions] WHERE ITEM_ID=%d ORDER BY DESCRIPTION_ID;",
                      current_.ITEM_ID)) ||
        !rows_.HasRow())
        return false;
    descriptionId_ = rows_->GetValue("DESCRIPTION_ID").ToLong();
    const CFieldValue text = rows_->GetValue("DESCRIPTION");
    description_ = text.IsEmptyOrNull() ? std::string() : text.ToText();
    descriptionState_ = RecordLoaded;
    return true;
}

Outcome CItemStore::SaveDescription()
{
    if (current_.ITEM_ID <= 0)
        return Outcome::FailedSilently();  // a description belongs to a written item
    // Working copies: descriptionId_ and descriptionState_ change only after the transaction
    // succeeds.
    int32_t id = descriptionId_;
    RecordState state = descriptionState_;
    Outcome saved = WriteInOneTransaction(database_, [&] {
        Outcome written;
        switch (descriptionState_) {
        case RecordNew:
            written = rows_.AddRow("Descriptions", "DESCRIPTION_ID");
            if (!written)
                return written;
            rows_.Set("ITEM_ID", CFieldValue::Long(current_.ITEM_ID));
            rows_.Set("DESCRIPTION", CFieldValue::Text(description_));
            written = rows_.Write();
            id = rows_.Id("DESCRIPTION_ID");
            state = RecordLoaded;
            break;
        case RecordChanged:
            written = rows_.OpenRow("Descriptions", "DESCRIPTION_ID", descriptionId_);
            if (written && rows_.HasRow()) {
                rows_.Set("DESCRIPTION", CFieldValue::Text(description_));
                written = rows_.Write();
            }
            // Loaded even when the row was gone and nothing was written.
            state = RecordLoaded;
            break;
        case RecordDeleted:
            written = rows_.OpenRow("Descriptions", "DESCRIPTION_ID", descriptionId_);
            if (written && rows_.HasRow())
                written = rows_.Delete();
            // After a delete the description is new again, so a later save can add it anew.
            id = 0;
            state = RecordNew;
            break;
        // A loaded description writes nothing, and the default Outcome is returned.
        default: break;
        }
        return written;
    });
    // A failed save keeps the previous id and state, so the same write is tried again.
    if (saved) {
        descriptionId_ = id;
        descriptionState_ = state;
    }
    return saved;
}
