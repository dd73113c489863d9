// How every headless command runs a stored query: it opens a dataset, runs one stored query
// with the run the result screen makes (QueryRun.h: result table, deleted items, statement,
// result list, footers) and hands the filled result model to the command, which writes it out
// (CSV, PDF). Nothing is written to the dataset: it is opened for reading alone (no write test,
// no upgrade), column widths are neither measured nor saved, no saved permutation is deleted
// and nothing is compacted; the dataset is closed when the run ends.
#pragma once

#include <functional>
#include <string>

class CDovaneDatabase;
class CDovaneView;

// What a command does with the filled result model; false with one line in `error` on failure.
using ResultUse = std::function<bool(const CDovaneView& view, std::string& error)>;

// Opens the dataset at `datasetPath` in `database`, runs its stored query `queryName` (exact
// name, the first query of that name in QUERY_ID order) and hands the result model to `use`
// while the dataset is open. False with one line in `error` when any step or `use` fails: what
// a message box would have said, on one line, so a command prints it instead of showing a box.
// A damaged dataset (opened read-only) is read as far as it goes and `use` runs, but the result
// is false with the damage notice in `error`.
bool RunStoredQuery(CDovaneDatabase& database, const std::string& datasetPath,
                    const std::string& queryName, const ResultUse& use, std::string& error);
