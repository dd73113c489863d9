// Permutation arithmetic and the saved permutations of a query (table Combo).
#include "query/Permutations.h"

#include "store/DbConnection.h"
#include "store/DovaneDatabase.h"
#include "store/StoreRecordset.h"
#include "store/StoreSave.h"
#include "store/TextRules.h"

#include <algorithm>
#include <charconv>
#include <limits>

// ---- Arithmetic --------------------------------------------------------------------------------

PermutationOrder IdentityOrder(int n)
{
    PermutationOrder order;
    // Display positions of parameter columns start at 2, so n = 3 gives 2, 3, 4.
    for (int i = 0; i < n; ++i)
        order.push_back(i + 2);
    return order;
}

std::string PermutationText(const PermutationOrder& order)
{
    std::string text;
    for (size_t i = 0; i < order.size(); ++i) {
        // A comma goes only before entries after the first, so {3,2,4} gives "3,2,4" and an empty
        // order gives "".
        if (i > 0)
            text += ',';
        text += std::to_string(order[i]);
    }
    return text;
}

bool ParsePermutationText(const std::string& text, PermutationOrder& order)
{
    // Entries are collected in a local vector so that `order` stays untouched when the text is
    // rejected part way through.
    PermutationOrder parsed;
    const char* position = text.data();
    const char* end = text.data() + text.size();
    while (position < end) {
        int32_t value = 0;
        const auto [next, error] = std::from_chars(position, end, value);
        // from_chars fails on an empty field such as the middle of "3,,4" or on a leading space,
        // and a number followed by anything but a comma rejects the whole text.
        if (error != std::errc() || (next != end && *next != ','))
            return false;
        parsed.push_back(value);
        // Steps over the comma, or stops when the number ended the text.
        position = next == end ? end : next + 1;
    }
    order = std::move(parsed);
    return true;
}

int PermutationEntryCount(const std::string& text)
{
    // Counts commas without parsing, so "3,2,4" gives 3 and an empty string gives 1.
    return int(std::count(text.begin(), text.end(), ',')) + 1;
}

int64_t PermutationTotal(int n)
{
    int64_t total = 1;
    // 12! = 479001600 still fits in int32, and 13! does not, so every n from 13 up returns
    // INT32_MAX.
    for (int i = 2; i <= n; ++i) {
        total *= i;
        if (total > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
    }
    return total;
}

int NextPermutation(int n, PermutationOrder& order)
{
    n = std::min(n, int(order.size()));
    // Finds the rightmost i with order[i] < order[i+1], swaps it with the rightmost larger entry,
    // then reverses the tail: {2,4,3} gives i = 0 and j = 2, {3,4,2} after the swap, and {3,2,4}
    // after the reverse. Entries beyond n are never touched.
    int i = n - 2;
    while (i >= 0 && order[size_t(i)] > order[size_t(i) + 1])
        --i;
    // The first n entries are fully descending, which is the last arrangement.
    if (i < 0)
        return 1;
    int j = n - 1;
    while (order[size_t(j)] <= order[size_t(i)])
        --j;
    std::swap(order[size_t(i)], order[size_t(j)]);
    std::reverse(order.begin() + i + 1, order.begin() + n);
    return 0;
}

int PreviousPermutation(int n, PermutationOrder& order)
{
    n = std::min(n, int(order.size()));
    int i = n - 2;
    // This mirrors NextPermutation with the comparisons reversed: {3,2,4} gives i = 0 and j = 1,
    // {2,3,4} after the swap, and {2,4,3} after the reverse.
    while (i >= 0 && order[size_t(i)] < order[size_t(i) + 1])
        --i;
    if (i < 0)
        return 1;
    int j = n - 1;
    while (order[size_t(j)] >= order[size_t(i)])
        --j;
    std::swap(order[size_t(i)], order[size_t(j)]);
    std::reverse(order.begin() + i + 1, order.begin() + n);
    return 0;
}

// Counted by rank arithmetic (the number of smaller entries to the right of each position times
// the arrangements of the rest), which is what rewinding and stepping would count.
int64_t PermutationNumber(const PermutationOrder& order)
{
    const int n = int(order.size());
    int64_t number = 0;
    // For {3,2,4}, position 0 has one smaller entry to its right, times 2! = 2, and the other
    // positions add 0, giving 2 (234, 243, 324).
    for (int i = 0; i < n; ++i) {
        int64_t smaller = 0;
        for (int j = i + 1; j < n; ++j)
            smaller += order[size_t(j)] < order[size_t(i)] ? 1 : 0;
        number += smaller * PermutationTotal(n - 1 - i);
    }
    return number;
}

// ---- Saved permutations ----------------------------------------------------------------------------

void CPermutations::Clear()
{
    saved_.clear();
    // -1 means no saved permutation is current.
    current_ = -1;
}

int CPermutations::LiveCount() const
{
    return int(std::count_if(saved_.begin(), saved_.end(),
                             [](const tagCOMBO& combo) { return !IsRemoved(combo.state); }));
}

bool CPermutations::LoadPermutations(int32_t queryId)
{
    // Clearing first means a failed read also leaves an empty list with no current entry.
    Clear();
    CStoreRecordset rows(database_);
    if (!rows.Read(SqlFormat("SELECT * FROM Combo WHERE Combo.QUERY_ID=%d;", queryId)))
        return false;
    for (; rows.HasRow(); rows->MoveNext()) {
        tagCOMBO combo;
        combo.COMBO_ID = rows->GetValue("COMBO_ID").ToLong();
        combo.QUERY_ID = rows->GetValue("QUERY_ID").ToLong();
        combo.COMBO = CDbConnection::VariantToText(rows->GetValue("COMBO"));
        combo.COMBO_NAME = CDbConnection::VariantToText(rows->GetValue("COMBO_NAME"));
        // Loaded rows are not written by SavePermutations until their state changes.
        combo.state = RecordLoaded;
        saved_.push_back(std::move(combo));
    }
    return true;
}

Outcome CPermutations::SavePermutations(int32_t queryId)
{
    // When nothing is New, Changed or Deleted, the empty Outcome is returned without touching the
    // dataset.
    const bool anyChange = std::any_of(saved_.begin(), saved_.end(), [](const tagCOMBO& combo) {
        return combo.state == RecordNew || combo.state == RecordChanged ||
               combo.state == RecordDeleted;
    });
    if (!anyChange)
        return {};
    // A new permutation takes the query; a changed one keeps the query it was saved under.
    KeyedRows<tagCOMBO> table{"Combo", "COMBO_ID", &tagCOMBO::COMBO_ID,
                              [queryId](CStoreRecordset& rows, const tagCOMBO& combo) {
                                  if (combo.state == RecordNew)
                                      rows.Set("QUERY_ID", CFieldValue::Long(queryId));
                                  rows.Set("COMBO", CFieldValue::Text(combo.COMBO));
                                  rows.Set("COMBO_NAME", CFieldValue::Text(combo.COMBO_NAME));
                              }};
    // The entry in memory takes the query id that its new row was given, so it matches what was
    // written.
    table.after = [queryId](tagCOMBO& combo) {
        if (combo.state == RecordNew)
            combo.QUERY_ID = queryId;
        return Outcome();
    };
    return SaveRecordsByState(database_, table, saved_);
}

void CPermutations::AddPermutation(const PermutationOrder& order, int32_t queryId,
                                   const std::string& name)
{
    // The initialiser follows the field order of tagCOMBO: the text form, COMBO_ID 0 until saved,
    // the query, RecordNew, and the name.
    saved_.push_back({PermutationText(order), 0, queryId, RecordNew, name});
}

bool CPermutations::DeletePermutation(int index)
{
    if (index < 0 || index >= int(saved_.size()))
        return false;
    // The entry is re-stated rather than erased, so every index stays valid and the save can act
    // on the deletion.
    saved_[size_t(index)].state = StateAfterDelete(saved_[size_t(index)].state);
    return true;
}

int CPermutations::ApplyPermutation(int index, int n, PermutationOrder& order)
{
    if (index < 0 || index >= int(saved_.size()))
        return 0;
    const std::string& text = saved_[size_t(index)].COMBO;
    PermutationOrder parsed;
    // A text whose entry count is not n is refused before parsing, leaving both `order` and the
    // current index as they were.
    if (PermutationEntryCount(text) != n || !ParsePermutationText(text, parsed))
        return 0;
    order = std::move(parsed);
    current_ = index;
    return 1;
}

int CPermutations::Step(int direction)
{
    // The walk starts beside the current index and skips removed entries. With current_ at -1,
    // NextSaved starts at 0 while PreviousSaved finds nothing. A failed step leaves current_
    // unchanged.
    for (int i = current_ + direction; i >= 0 && i < int(saved_.size()); i += direction) {
        if (!IsRemoved(saved_[size_t(i)].state)) {
            current_ = i;
            return 0;
        }
    }
    return 1;
}

int CPermutations::NextSaved() { return Step(+1); }
int CPermutations::PreviousSaved() { return Step(-1); }

int CPermutations::FindSaved(const PermutationOrder& order)
{
    // Matching is on the exact text form, and the first live match wins.
    const std::string text = PermutationText(order);
    for (size_t i = 0; i < saved_.size(); ++i) {
        if (!IsRemoved(saved_[i].state) && saved_[i].COMBO == text) {
            current_ = int(i);
            return current_;
        }
    }
    return -1;
}

bool CPermutations::HasName(const std::string& name) const
{
    return std::any_of(saved_.begin(), saved_.end(), [&](const tagCOMBO& combo) {
        return !IsRemoved(combo.state) && SameTextIgnoringCase(combo.COMBO_NAME, name);
    });
}

Outcome CPermutations::CheckConsistency(int32_t queryId, int n)
{
    // The list is reloaded from the table first, so unsaved changes in memory are dropped. Only
    // the first saved entry's count is compared with n. A failed load or an empty list does
    // nothing.
    if (!LoadPermutations(queryId) || saved_.empty() ||
        PermutationEntryCount(saved_.front().COMBO) == n)
        return {};
    Outcome deleted =
        SaveByStatement(database_, SqlFormat("DELETE Combo.COMBO_ID, Combo.QUERY_NAME, "
                                             "Combo.QUERY_ID FROM Combo WHERE "
                                             "(((Combo.QUERY_ID)=%d));",
                                             queryId));
    // The list is cleared only after a successful delete; a refused delete keeps the loaded
    // entries.
    if (deleted)
        Clear();
    return deleted;
}
