// The headless report files of a stored query: the run of the result screen without widgets,
// then the report built by the print engine and saved as a report file (".mox"): the query
// report of all the list's rows, or the item report of all its items (permutation number 1, no
// permutation name).
#pragma once

#include <string>

class CDovaneDatabase;

enum class HeadlessReport { Query, Items };

// Writes the report of stored query `queryName` of the dataset at `datasetPath`, opened in
// `database`, to `outputPath`. The file appears whole or not at all (an old report at that path
// is replaced only by a complete new one), and an existing file without write permission is
// left alone. On failure the result is false and `error` holds one line that says why.
bool ExportQueryReport(CDovaneDatabase& database, const std::string& datasetPath,
                       const std::string& queryName, const std::string& outputPath,
                       HeadlessReport kind, std::string& error);
