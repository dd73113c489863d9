// The command line of the program. Headless commands (help, version, creating or copying a dataset, the
// CSV and PDF exports and the report files of a stored query, printing a report file, the path of the user's copy of
// the sample dataset, the item export and import) run without a display and create no window; anything else starts the
// desktop program.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
    enum class Action {
        StartGui,
        Help,
        Version,
        NewDataset,
        CopyDataset,
        QueryCsv,
        QueryPdf,
        QueryReport,
        SamplePath,
        Print,
        ExportItems,
        ImportItems,
        Invalid
    };

    Action action = Action::StartGui;
    std::string
        datasetPath;  // the file to open (or print), the dataset to create (--new) or to query
    std::string copyDestination;  // --copy SOURCE DEST: the dataset made (SOURCE is datasetPath)
    std::string queryName;        // --query: the stored query to export
    std::string csvPath;          // --csv: where the CSV goes ("-": standard output)
    std::string pdfPath;          // --pdf: where the PDF report goes
    std::string reportPath;       // --report / --item-report: where the report file goes
    bool itemReport = false;      // --item-report: the item report instead of the query report
    std::string printerName;      // --print: the printer (empty: the default printer)
    std::string printToPath;      // --print --to: a PDF file instead of a printer
    int fromPage = 0;             // --pages FROM-TO (0: the whole report)
    int toPage = 0;
    int copies = 1;     // --copies N
    std::string error;  // why the line is invalid

    // --export-items OUT / --import ITEMS.csv (cli/ItemsCsv.h): the CSV file, and the import's
    // options.
    std::string itemsCsvPath;
    bool importUpdate = false;            // --update
    bool importSkipBadRows = false;       // --skip-bad-rows
    bool importDryRun = false;            // --dry-run
    std::string importIdentifier;         // --identifier NAME
    std::vector<std::string> importSkip;  // --skip NAME, each
    bool importWindows1252 = false;       // --encoding cp1252
    bool importOptionGiven = false;       // any of the import's options
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text printed by --help.
std::string UsageText();

// Runs a headless command; returns the process exit status. Messages go to standard error.
int RunHeadless(const CommandLine& command, const std::string& version);
