/*
 * Turns the argument list into one CommandLine and runs the headless command it names.
 * ParseCommandLine reads the arguments once and hands print and item options to their own parsers.
 * It keeps the action of a query export in step with the outputs given so far, and a bare argument
 * becomes the dataset path only for the actions that read one. After the loop it checks the
 * combinations that no single argument reveals, and on any error it sets the action to Invalid
 * with a one-line reason. RunHeadless then dispatches on the action: most commands give exit
 * status 0 on success, 1 with the reason on standard error on failure, and an invalid line gives 2
 * with the usage text.
 */
#include "cli/CommandLine.h"

#include "cli/ItemsCsv.h"
#include "cli/QueryCsv.h"
#include "cli/QueryPdf.h"
#include "cli/QueryReport.h"
#include "cli/ReportPrint.h"
#include "store/DatasetTemplate.h"
#include "store/DatasetTransfer.h"
#include "store/DovaneDatabase.h"
#include "store/UserSample.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include <unistd.h>

namespace {

// The print options, each handled by ParsePrintOption; --print-to takes two values, the others
// one.
bool IsPrintOption(const std::string& argument)
{
    return argument == "--print" || argument == "--print-to" || argument == "--printer" ||
           argument == "--to" || argument == "--pages" || argument == "--copies";
}

// Whether the name ends in ".tvd" or ".mox", in any case: the files the program opens.
bool IsDatasetOrReportName(const std::string& path)
{
    // The last dot must lie in the final path component: in "runs.v2/notes" a slash follows the
    // dot, so the name has no extension and the result is false.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos)
        return false;
    // Lowercased so "Report.MOX" matches ".mox"; the cast to unsigned char keeps tolower defined
    // for bytes above 127.
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".tvd" || extension == ".mox";
}

// Marks the line invalid and returns false, so a parser can end with return Invalid(...).
bool Invalid(CommandLine& command, const std::string& error)
{
    command.action = CommandLine::Action::Invalid;
    command.error = error;
    return false;
}

// The options of a stored query's export: the query, and where its output goes.
bool IsReportOption(const std::string& argument)
{
    return argument == "--report" || argument == "--item-report";
}

// The query export options, each followed by one value.
bool IsQueryOption(const std::string& argument)
{
    return argument == "--query" || argument == "--csv" || argument == "--pdf" ||
           IsReportOption(argument);
}

bool ExportsQuery(CommandLine::Action action)
{
    return action == CommandLine::Action::QueryCsv || action == CommandLine::Action::QueryPdf ||
           action == CommandLine::Action::QueryReport;
}

// Chosen from the outputs set so far: a report file first, then a PDF, else CSV. It is recomputed
// after every query option, so the order of --query and its output does not matter; more than one
// output is refused after the loop.
CommandLine::Action QueryExportAction(const CommandLine& command)
{
    if (!command.reportPath.empty())
        return CommandLine::Action::QueryReport;
    return command.pdfPath.empty() ? CommandLine::Action::QueryCsv : CommandLine::Action::QueryPdf;
}

// "FROM-TO" or "N" (one page), pages counted from 1.
bool ParsePages(const std::string& text, int& from, int& to)
{
    // For "3-7" the dash is at 1: "3" parses whole, then "7" uses all the rest, giving 3 and 7;
    // "5" has no dash and gives 5 and 5. The used count catches trailing text such as "3x", and
    // stoi throws on an empty side, so "-5" and "3-" fail.
    const size_t dash = text.find('-');
    try {
        size_t used = 0;
        from = std::stoi(text.substr(0, dash), &used);
        if (used != (dash == std::string::npos ? text.size() : dash))
            return false;
        to = from;
        if (dash != std::string::npos) {
            to = std::stoi(text.substr(dash + 1), &used);
            if (used != text.size() - dash - 1)
                return false;
        }
    } catch (...) {
        return false;
    }
    // Counted from 1, never backwards, and the end is capped at 32767.
    return from >= 1 && to >= from && to <= 32767;
}

// --print REPORT.mox and its options (--printer, --to, --pages, --copies); --print-to REPORT
// PRINTER is the older form of --print REPORT --printer PRINTER.
bool ParsePrintOption(const std::vector<std::string>& arguments, size_t& i, CommandLine& command)
{
    const std::string& option = arguments[i];
    // Every print option takes at least one value; i is moved past each value taken, so the
    // caller's loop resumes after them.
    if (i + 1 >= arguments.size())
        return Invalid(command, option + " needs a value");
    const std::string& value = arguments[++i];
    // Only --print and --print-to set the action, putting the report into datasetPath; the other
    // options just fill fields, so they may come before or after --print and are checked against
    // the action after the loop.
    if (option == "--print" || option == "--print-to") {
        command.action = CommandLine::Action::Print;
        command.datasetPath = value;
        if (option == "--print-to") {
            if (i + 1 >= arguments.size())
                return Invalid(command, "--print-to needs a report file and a printer");
            command.printerName = arguments[++i];
        }
    } else if (option == "--printer") {
        command.printerName = value;
    } else if (option == "--to") {
        command.printToPath = value;
    } else if (option == "--pages") {
        if (!ParsePages(value, command.fromPage, command.toPage))
            return Invalid(command, "--pages needs FROM-TO, pages counted from 1: " + value);
    } else {
        // A non-numeric value throws from stoi, and trailing text or a count outside 1 to 999 is
        // turned into a throw here, so all three reach the same message.
        try {
            size_t used = 0;
            command.copies = std::stoi(value, &used);
            if (used != value.size() || command.copies < 1 || command.copies > 999)
                throw std::invalid_argument(value);
        } catch (...) {
            return Invalid(command, "--copies needs a number from 1 to 999: " + value);
        }
    }
    return true;
}

}  // namespace

// Returns at the first invalid argument; otherwise fields build up across the loop and their
// combination is checked once every argument is read.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine command;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help, version and the sample path end the scan at once: later arguments, even invalid
        // ones, are never read.
        if (argument == "--help" || argument == "-h") {
            command.action = CommandLine::Action::Help;
            return command;
        }
        if (argument == "--version" || argument == "-v") {
            command.action = CommandLine::Action::Version;
            return command;
        }
        if (argument == "--sample-path") {
            command.action = CommandLine::Action::SamplePath;
            return command;
        }
        if (argument == "--new") {
            if (i + 1 >= arguments.size()) {
                command.action = CommandLine::Action::Invalid;
                command.error = "--new needs the path of the dataset to create";
                return command;
            }
            command.action = CommandLine::Action::NewDataset;
            command.datasetPath = arguments[++i];
            if (command.datasetPath == "-") {
                // A dataset is a file: standard output cannot be one.
                Invalid(command, "--new needs the path of a file, not \"-\"");
                return command;
            }
        } else if (argument == "--copy") {
            // Two values are needed, so i + 2 must still lie inside the list.
            if (i + 2 >= arguments.size()) {
                Invalid(command, "--copy needs a source and a destination dataset");
                return command;
            }
            command.action = CommandLine::Action::CopyDataset;
            command.datasetPath = arguments[++i];
            command.copyDestination = arguments[++i];
        } else if (IsPrintOption(argument)) {
            if (!ParsePrintOption(arguments, i, command))
                return command;
        } else if (IsItemsCsvOption(argument)) {
            if (!ParseItemsCsvOption(arguments, i, command))
                return command;
        } else if (IsQueryOption(argument)) {
            if (i + 1 >= arguments.size()) {
                command.action = CommandLine::Action::Invalid;
                command.error = argument + " needs a value";
                return command;
            }
            // --report and --item-report share reportPath, so a second one would overwrite the
            // first; it is refused instead.
            if (IsReportOption(argument) && !command.reportPath.empty()) {
                Invalid(command,
                        "--report and --item-report cannot be combined: export the query twice");
                return command;
            }
            // Picks the field the option fills; --report and --item-report both land in
            // reportPath.
            std::string& value = argument == "--query" ? command.queryName
                                 : argument == "--csv" ? command.csvPath
                                 : argument == "--pdf" ? command.pdfPath
                                                       : command.reportPath;
            value = arguments[++i];
            // Once --item-report is seen the flag stays set, whatever follows.
            command.itemReport = command.itemReport || argument == "--item-report";
            command.action = QueryExportAction(command);
        } else if (argument.size() > 1 && argument[0] == '-') {
            command.action = CommandLine::Action::Invalid;
            command.error = "unknown option " + argument;
            return command;
        } else if (command.action == CommandLine::Action::StartGui ||
                   ExportsQuery(command.action) ||
                   command.action == CommandLine::Action::ExportItems ||
                   command.action == CommandLine::Action::ImportItems) {
            // Taken only by actions that read a dataset; a later bare argument replaces an earlier
            // one. A lone "-" is not an option, since its size is 1, so it arrives here as a path.
            command.datasetPath = argument;
        }
    }
    // Only the desktop start checks the name: a path that is neither a .tvd or .mox file nor a
    // server dataset is refused before any window opens, while an empty path just starts the
    // program.
    if (command.action == CommandLine::Action::StartGui && !command.datasetPath.empty() &&
        !IsDatasetOrReportName(command.datasetPath) && !IsServerDataset(command.datasetPath)) {
        Invalid(command,
                command.datasetPath + " is neither a dataset (.tvd) nor a report file (.mox)");
        return command;
    }
    // Runs after the loop because the item options and their dataset may come in any order.
    CheckItemsCsvCommand(command);
    if (command.action == CommandLine::Action::Invalid)
        return command;
    // fromPage is nonzero only after a valid --pages, and copies differs from 1 only after
    // --copies, so this tells whether any print option was given; --copies 1 alone is not noticed.
    const bool printOptions = !command.printerName.empty() || !command.printToPath.empty() ||
                              command.fromPage != 0 || command.copies != 1;
    // --print-to sets printerName too, so it clashes with --to in the same way.
    if (command.action == CommandLine::Action::Print && !command.printerName.empty() &&
        !command.printToPath.empty()) {
        command.action = CommandLine::Action::Invalid;
        command.error = "--printer and --to cannot be combined: print to a printer or to a file";
        return command;
    }
    // Print options without --print are refused, for example --printer together with --query.
    if (printOptions && command.action != CommandLine::Action::Print &&
        command.action != CommandLine::Action::Invalid) {
        command.action = CommandLine::Action::Invalid;
        command.error = "--printer, --to, --pages and --copies go with --print REPORT.mox";
        return command;
    }
    const bool exportsQuery = ExportsQuery(command.action);
    // Counts the output paths given: for --query Q --csv a.csv --pdf b.pdf data.tvd it is 2 and
    // the line is refused.
    const int outputs = int(!command.csvPath.empty()) + int(!command.pdfPath.empty()) +
                        int(!command.reportPath.empty());
    if (exportsQuery && outputs > 1) {
        command.action = CommandLine::Action::Invalid;
        command.error = "--csv, --pdf and --report cannot be combined: export the query twice";
    } else if (exportsQuery &&
               (command.queryName.empty() || command.datasetPath.empty() || outputs == 0)) {
        // A query export also needs a query name, a dataset and one output: --csv out.csv data.tvd
        // without --query lands here.
        command.action = CommandLine::Action::Invalid;
        command.error = "--query needs --csv, --pdf, --report or --item-report and a dataset: "
                        "--query NAME --csv OUT DATASET.tvd";
    }
    return command;
}

// The first literal plus the std::string from ItemsCsvSynopsis gives a std::string, to which the
// remaining literals are appended.
std::string UsageText()
{
    return "Usage: Tavrin [DATASET.tvd | REPORT.mox]\n"
           "       Tavrin --new PATH.tvd\n"
           "       Tavrin --copy SOURCE DEST\n"
           "       Tavrin --query NAME --csv OUT DATASET.tvd\n"
           "       Tavrin --query NAME --pdf OUT.pdf DATASET.tvd\n"
           "       Tavrin --query NAME --report OUT.mox DATASET.tvd\n"
           "       Tavrin --query NAME --item-report OUT.mox DATASET.tvd\n"
           "       Tavrin --print REPORT.mox [--printer NAME | --to OUT.pdf] [--pages FROM-TO]\n"
           "              [--copies N]\n"
           "       Tavrin --sample-path\n" +
           ItemsCsvSynopsis() +
           "\n"
           "Tavrin keeps a collection of items described by typed parameters, runs queries\n"
           "over it and turns the results into reports.\n"
           "\n"
           "Options:\n"
           "  -h, --help        show this text and exit\n"
           "  -v, --version     show the version and exit\n"
           "  --new PATH.tvd    create an empty dataset at PATH.tvd and exit; an existing\n"
           "                    file is never touched\n"
           "  --copy SOURCE DEST\n"
           "                    copy every table, row and key of the dataset SOURCE into\n"
           "                    DEST, each a .tvd file or a postgresql:// server database;\n"
           "                    DEST must not exist (a file) or hold no table (a server);\n"
           "                    it is written in one transaction, so a failure leaves it\n"
           "                    as it was\n"
           "  --query NAME --csv OUT DATASET.tvd\n"
           "                    run the stored query NAME of DATASET.tvd and write its\n"
           "                    result list as CSV to OUT (\"-\": standard output)\n"
           "  --query NAME --pdf OUT.pdf DATASET.tvd\n"
           "                    run the stored query NAME of DATASET.tvd and write the PDF\n"
           "                    report of all its items to OUT.pdf; an existing OUT.pdf\n"
           "                    that is read-only is left alone\n"
           "  --query NAME --report OUT.mox DATASET.tvd\n"
           "                    run the stored query NAME of DATASET.tvd and save the\n"
           "                    report of all its rows as the report file OUT.mox\n"
           "  --query NAME --item-report OUT.mox DATASET.tvd\n"
           "                    the same with the item report of all its items, one\n"
           "                    section per item\n"
           "  --print REPORT.mox\n"
           "                    print the report file on the default printer, on the\n"
           "                    printer NAME (--printer), or into the PDF file OUT.pdf\n"
           "                    (--to); --pages FROM-TO prints part of it, --copies N\n"
           "                    several copies\n"
           "  --sample-path     print the path of your own copy of the sample dataset,\n"
           "                    copying it from the template folder the first time\n" +
           ItemsCsvOptionsHelp() +
           "\n"
           "An output that is the file being read, under any name or link, is refused.\n"
           "A damaged dataset is read as far as it goes: the output is written, the\n"
           "command says that the dataset is damaged and ends with status 1.\n";
}

namespace {

// The exit status of a command that did its work (0) or failed with `error`, printed on one
// line (1).
int StatusOf(bool done, const std::string& error)
{
    // The error is printed even when empty, on one line after the program's prefix.
    if (done)
        return 0;
    std::fprintf(stderr, "Tavrin: %s\n", error.c_str());
    return 1;
}

// Copies a dataset with a progress line on standard error: on a terminal one line rewritten as
// the rows go, elsewhere (a log) a line per table; the last line says what was copied.
bool CopyWithProgressLine(const std::string& source, const std::string& destination,
                          std::string& error)
{
    // Standard error is tested, not standard output, because the progress is written there.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    int lastTable = 0;
    int64_t rows = 0;
    int tables = 0;
    const bool copied = TransferDataset(
        source, destination,
        [&](const TransferProgress& progress) {
            rows = progress.totalRows;
            tables = progress.tableCount;
            // On a terminal \r returns to the line's start and the escape \x1b[K clears what a
            // longer earlier line left; elsewhere a line is written only when the table number
            // changes.
            if (terminal)
                std::fprintf(stderr, "\rTavrin: copying table %d of %d (%s), %lld rows\x1b[K",
                             progress.tableNumber, progress.tableCount, progress.table.c_str(),
                             static_cast<long long>(progress.totalRows));
            else if (progress.tableNumber != lastTable)
                std::fprintf(stderr, "Tavrin: copying table %d of %d (%s)\n", progress.tableNumber,
                             progress.tableCount, progress.table.c_str());
            lastTable = progress.tableNumber;
            return true;
        },
        error);
    // Ends the rewritten line so the summary or an error starts afresh; lastTable stays 0 when no
    // progress came.
    if (terminal && lastTable != 0)
        std::fputc('\n', stderr);
    // Only a finished copy gets the summary; a failure's reason is printed by StatusOf.
    if (copied)
        std::fprintf(stderr, "Tavrin: copied %d tables, %lld rows\n", tables,
                     static_cast<long long>(rows));
    return copied;
}

}  // namespace

// Dispatches on the parsed action; all cases but the item commands, Invalid and StartGui take
// their status from StatusOf.
int RunHeadless(const CommandLine& command, const std::string& version)
{
    std::string error;
    switch (command.action) {
    case CommandLine::Action::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::printf("Tavrin %s\n", version.c_str()); return 0;
    case CommandLine::Action::NewDataset:
        return StatusOf(CreateDataset(command.datasetPath, error), error);
    case CommandLine::Action::CopyDataset:
        return StatusOf(CopyWithProgressLine(command.datasetPath, command.copyDestination, error),
                        error);
    case CommandLine::Action::QueryCsv:
        return StatusOf(ExportQueryCsv(TheDatabase(), command.datasetPath, command.queryName,
                                       command.csvPath, error),
                        error);
    case CommandLine::Action::QueryPdf:
        return StatusOf(ExportQueryPdf(TheDatabase(), command.datasetPath, command.queryName,
                                       command.pdfPath, error),
                        error);
    case CommandLine::Action::QueryReport: {
        // --item-report saves the item report, one section per item; otherwise the query report is
        // saved.
        const HeadlessReport kind =
            command.itemReport ? HeadlessReport::Items : HeadlessReport::Query;
        return StatusOf(ExportQueryReport(TheDatabase(), command.datasetPath, command.queryName,
                                          command.reportPath, kind, error),
                        error);
    }
    case CommandLine::Action::SamplePath: {
        // An empty path means failure; the path goes to standard output, where a script can read
        // it, and the reason to standard error.
        const std::string sample = EnsureUserSample(CDovaneDatabase::ResolveTemplateDir(), error);
        if (!sample.empty())
            std::printf("%s\n", sample.c_str());
        return StatusOf(!sample.empty(), error);
    }
    case CommandLine::Action::Print: return StatusOf(PrintReportFile(command, error), error);
    // The item commands print their own messages and choose their own status.
    case CommandLine::Action::ExportItems: return RunExportItems(command);
    case CommandLine::Action::ImportItems: return RunImportItems(command);
    case CommandLine::Action::Invalid:
        // Exits 2, set apart from the 1 of a command that ran and failed, with the reason and the
        // usage text on standard error.
        std::fprintf(stderr, "Tavrin: %s\n%s", command.error.c_str(), UsageText().c_str());
        return 2;
    // StartGui is no headless command: it leaves the switch and returns 0.
    case CommandLine::Action::StartGui: break;
    }
    return 0;
}
