// One query run, the same for the result screen and the headless commands: the result table
// brought up to date (as far as it is stale, ResultTable.h; or, when the caller knows that
// nothing was written since it was last current, taken as it is), the
// Deleted_Items table made sure of, the statement built and the result model filled, the saved
// permutations checked against the query's parameter columns, and for a list on screen the
// query's cell colours and its own colours as the list's defaults.
//
// What the callers differ in is asked for, not done beside the run: the screen hands its list's
// measure (a query's first fill measures its columns and saves the widths) and wants the
// colours; a headless run measures nothing and writes nothing to the dataset (Deleted_Items is
// made, when the dataset lacks it, as the connection's own empty table, and no saved
// permutation is deleted).
#pragma once

#include "store/Outcome.h"

#include <cstdint>
#include <functional>
#include <optional>

class CDovaneQuery;
class CDovaneView;
class IColumnMeasure;

// What a run is asked for; by default the query alone, its table built anew, nothing measured,
// no colours, writes allowed.
struct QueryRun {
    explicit QueryRun(int32_t query) : queryId(query) {}

    int32_t queryId;
    bool showLinks = true;
    // The list's font: widths of a query's first fill are measured and saved. Null: nothing is
    // measured.
    const IColumnMeasure* measure = nullptr;
    // The change count (CDbConnection::ChangeCount) up to which the result table is known to be
    // current; the run fills over it when the count has not moved since. Empty: the table is
    // brought up to date as far as it is stale.
    std::optional<uint64_t> tableCurrentAt;
    // For a list on screen: the query definitions its colours are read from. With them the
    // query's cell colours are loaded and its own colours made the list's defaults.
    const CDovaneQuery* listColoursFrom = nullptr;
    // Whether the run may write to the dataset (Deleted_Items made in the file, saved
    // permutations of another column count deleted). A headless run writes nothing.
    bool writes = true;
    // Asked as the run starts and now and then while it works (every thousand engine steps):
    // false gives the run up. A run given up shows nothing half-built: the list is left empty
    // and the result table is not taken as current by a later run. Empty: the run works to its
    // end.
    std::function<bool()> keepGoing;
};

struct QueryRunResult {
    // Failed when the result table could not be built or the statement failed (the list is
    // then empty, or holds the rows read before the failure), with why; on the way, what the
    // dataset refused (a width save, the permutations check), in the order it happened.
    Outcome outcome;
    // Whether the result table was made anew or had rows rewritten (false: taken as it was).
    bool tableRebuilt = false;
    // The change count after the run: the result table is current up to it (the run's own
    // writes change no item).
    uint64_t tableCurrentAt = 0;
    // Whether keepGoing gave the run up (the outcome then failed without a message).
    bool cancelled = false;
};

// Runs `run` on the result model `view` (and the dataset it was made on). The model ends with
// the query's rows, or empty after a failure.
[[nodiscard]] QueryRunResult RunQuery(CDovaneView& view, const QueryRun& run);
