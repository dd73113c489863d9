// The headless query export: runs one stored query (query/StoredQueryRun.h) and writes the result
// list as CSV (RFC 4180, UTF-8, CRLF line ends): a header line with the column titles in display
// order without the check box column, the Links column always included, then one line per row
// with the cell texts as the list shows them, the footer row included.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class CDovaneDatabase;
class CDovaneView;

// One CSV field: quoted (with its double quotes doubled) when it holds a comma, a double quote
// or a line break.
std::string CsvField(const std::string& text);

// The CSV text of the result list as it stands.
std::string ResultListCsv(const CDovaneView& view);
// The same text handed to `sink` in consecutive blocks (each valid only during the call), made
// as it is written; false as soon as the sink returns false.
using CsvSink = std::function<bool(std::string_view block)>;
bool WriteResultListCsv(const CDovaneView& view, const CsvSink& sink);

// Runs stored query `queryName` (exact name, the first query of that name in QUERY_ID order)
// of the dataset at `datasetPath`, opened in `database`, and writes its CSV to `outputPath`
// ("-" for standard output). The file is written whole or not at all. On failure the result is
// false and `error` holds one line that says why.
bool ExportQueryCsv(CDovaneDatabase& database, const std::string& datasetPath,
                    const std::string& queryName, const std::string& outputPath,
                    std::string& error);
