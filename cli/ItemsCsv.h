// The headless item export and import: every item of a dataset written as CSV
// (store/ItemExport.h), and the items of a CSV file brought into a dataset (store/ItemImport.h).
//
//   Tavrin --export-items OUT.csv DATASET.tvd        ("-": standard output)
//   Tavrin --import ITEMS.csv DATASET.tvd [--update] [--skip-bad-rows] [--dry-run]
//          [--identifier NAME] [--skip NAME]... [--encoding cp1252]
//
// The export writes nothing to the dataset and is refused like every output (cli/OutputTarget.h).
// The import is refused on a read-only or damaged dataset ("Data update is not supported. May be
// not enough rights.") and when the CSV file is the dataset itself. Every bad row is printed on
// standard error; the last line, on standard output, says what happened ("Imported 1,204 items,
// 3 new parameters, 57 new values; skipped 2 rows."). Exit status: 0 when every row was imported
// (or, with --dry-run, would be), 1 when rows were skipped, nothing was imported or the command
// failed, 2 for a usage error (an option without its value, a column named by an option that
// the file does not have).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CDovaneDatabase;
struct CommandLine;

// ---- The command line -------------------------------------------------------------------------
// Whether `argument` is --export-items, --import or one of the import's options.
bool IsItemsCsvOption(const std::string& argument);
// Reads the option at arguments[i] and its value (i moves past it). False, with the line made
// invalid, when the value is missing or not allowed.
bool ParseItemsCsvOption(const std::vector<std::string>& arguments, size_t& i,
                         CommandLine& command);
// The checks of the whole line: a dataset named, the import's options only with --import, no
// other command beside these. Makes the line invalid when one fails.
void CheckItemsCsvCommand(CommandLine& command);
// The lines of the usage text, synopsis and options.
std::string ItemsCsvSynopsis();
std::string ItemsCsvOptionsHelp();

// ---- Writing the export -----------------------------------------------------------------------
// Writes every item of the dataset open in `database` (read from `datasetPath`) to standard
// output ("-") or over the file at `path`, which appears whole once the export is done
// (platform/ReplaceFile.h). The command and the menu entry both write through it. False with one
// line in `error`; whether `path` may be written at all is the caller's check (OutputTarget.h).
bool WriteItemsCsv(CDovaneDatabase& database, const std::string& datasetPath,
                   const std::string& path, std::string& error);

// ---- The commands (return the exit status) ----------------------------------------------------
int RunExportItems(const CommandLine& command);
int RunImportItems(const CommandLine& command);
