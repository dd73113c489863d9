// Datasets of a chosen size for the query benchmarks: N items described by P parameters of
// mixed types (texts from choice lists of different lengths, numbers of different precisions,
// dates), most items carrying most values, a few links, and one stored query showing every
// parameter, sorted by all of them, with a sum footer under each number. The content is drawn
// from a fixed seed, so the same size always gives the same dataset.
#pragma once

#include <string>

struct GeneratedDataset {
    int items = 1000;
    int parameters = 20;
    unsigned seed = 4;
};

// Creates the dataset at `path` (which must not exist). False with `error` on failure.
bool GenerateDataset(const std::string& path, const GeneratedDataset& shape, std::string& error);

// Opens the dataset at `path` in the dataset store in place of what was open, with its first
// loads run. False, with the reason on standard error, when it cannot be opened.
bool OpenGeneratedDataset(const std::string& path);

// GenerateDataset, then OpenGeneratedDataset. False, with the reason on standard error.
bool GenerateAndOpenDataset(const std::string& path, const GeneratedDataset& shape);

// Where the dataset of `shape` is kept: in the folder TAVRIN_BENCH_DATASETS names, else in
// `scratchFolder`.
std::string KeptDatasetPath(const std::string& scratchFolder, const GeneratedDataset& shape);

// Opens the dataset of `shape`, generating it first when it does not exist yet. It is kept in
// the folder named by the environment variable TAVRIN_BENCH_DATASETS, so later runs skip the
// generation (minutes at a million items), or else in `scratchFolder`. A benchmark that writes
// to a kept dataset undoes it (the widths a first fill saves). False, with the reason on
// standard error.
bool OpenKeptDataset(const std::string& scratchFolder, const GeneratedDataset& shape);

// The QUERY_ID of the stored query of a generated dataset.
inline constexpr int kGeneratedQueryId = 1;

// The flattening of a generated dataset done by SQL alone, as the sqlite3 shell would run it:
// fulltable re-created and filled by one INSERT ... SELECT pivot over the item tables, then
// `select` (the query's statement) with its rows sent to /dev/null, all in one transaction.
std::string PivotScript(const GeneratedDataset& shape, const std::string& select);
