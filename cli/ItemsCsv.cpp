// The headless item export and import: the command line's options, the dataset opened without
// its write test (nothing is written unless an import commits), and the lines printed.
#include "cli/ItemsCsv.h"

#include "cli/CommandLine.h"
#include "cli/OutputTarget.h"
#include "platform/ReplaceFile.h"
#include "store/DovaneDatabase.h"
#include "store/ItemExport.h"
#include "store/ItemImport.h"

#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

// Options that only go with --import; CheckItemsCsvCommand refuses them otherwise.
bool IsImportOption(const std::string& argument)
{
    return argument == "--update" || argument == "--skip-bad-rows" || argument == "--dry-run" ||
           argument == "--identifier" || argument == "--skip" || argument == "--encoding";
}

// The item options followed by a value; the rest are flags.
bool TakesValue(const std::string& argument)
{
    return argument == "--export-items" || argument == "--import" || argument == "--identifier" ||
           argument == "--skip" || argument == "--encoding";
}

bool MakeInvalid(CommandLine& command, const std::string& error)
{
    command.action = CommandLine::Action::Invalid;
    command.error = error;
    return false;
}

bool IsItemsAction(CommandLine::Action action)
{
    return action == CommandLine::Action::ExportItems || action == CommandLine::Action::ImportItems;
}

// "cp1252" and "utf-8" in the spellings people use.
bool ReadEncoding(std::string name, bool& windows1252)
{
    // name is a copy, so lowercasing it leaves the caller's text as given; "UTF-8" and
    // "Windows-1252" are accepted too.
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // A later --encoding utf-8 clears the flag again, so the last one given wins.
    windows1252 = name == "cp1252" || name == "windows-1252";
    return windows1252 || name == "utf-8" || name == "utf8";
}

void PrintError(const std::string& line) { std::fprintf(stderr, "Tavrin: %s\n", line.c_str()); }

// Closes the dataset when the command ends, whichever way.
class OpenDataset {
public:
    explicit OpenDataset(CDovaneDatabase& database) : database_(database) {}
    // Closes on every return path of the commands, including the error returns after a failed
    // Open.
    ~OpenDataset() { database_.CloseDataset(); }
    OpenDataset(const OpenDataset&) = delete;
    OpenDataset& operator=(const OpenDataset&) = delete;

    // Opens the dataset at `path` as it is: no write test, no upgrade, so a file is written only
    // by what the command commits. False, with the line to print in `error`.
    bool Open(const std::string& path, std::string& error)
    {
        // A missing path or a directory is refused before the database is touched.
        const QFileInfo file(QString::fromStdString(path));
        if (!file.isFile()) {
            error = "no dataset at " + path;
            return false;
        }
        const std::string absolute = file.absoluteFilePath().toStdString();
        // The absolute path is both recorded as the current dataset and opened.
        database_.SetCurrentDatasetPath(absolute);
        const Outcome opened = database_.OpenDataset(absolute);
        // Success is judged by IsOpen, not by the outcome; newlines in the reason are replaced so
        // the error fits on one line.
        if (!database_.IsOpen()) {
            std::string why = opened.FirstText(database_.Connection().lastError());
            std::replace(why.begin(), why.end(), '\n', ' ');
            error = "cannot open " + path + ": " + why;
            return false;
        }
        return true;
    }

private:
    CDovaneDatabase& database_;
};

int ImportStatus(const ImportReport& report)
{
    const bool everyRow = report.badRows == 0;
    switch (report.ending) {
    case ImportReport::Ending::Imported:
    // Only a finished import or preview with no bad row gives 0: with --skip-bad-rows and 3 bad
    // rows the good rows are imported and the status is still 1; every other ending is 1.
    case ImportReport::Ending::Previewed: return everyRow ? 0 : 1;
    default: return 1;
    }
}

ImportSettings SettingsOf(const CommandLine& command)
{
    ImportSettings settings;
    // Anything but cp1252 is read as UTF-8.
    settings.encoding = command.importWindows1252 ? CsvEncoding::Windows1252 : CsvEncoding::Utf8;
    settings.identifierColumn = command.importIdentifier;
    settings.skipColumns = command.importSkip;
    settings.update = command.importUpdate;
    settings.skipBadRows = command.importSkipBadRows;
    settings.locale = ImportLocale::System();
    return settings;
}

}  // namespace

// ---- The command line -------------------------------------------------------------------------------

bool IsItemsCsvOption(const std::string& argument)
{
    return argument == "--export-items" || argument == "--import" || IsImportOption(argument);
}

// i is moved past the value taken, as in ParsePrintOption.
bool ParseItemsCsvOption(const std::vector<std::string>& arguments, size_t& i, CommandLine& command)
{
    const std::string& option = arguments[i];
    std::string value;
    if (TakesValue(option)) {
        if (i + 1 >= arguments.size())
            return MakeInvalid(command, option + " needs a value");
        value = arguments[++i];
    }
    if (option == "--export-items" || option == "--import") {
        // Only one of --export-items and --import, and neither after another command such as --new
        // or --print; an option that comes later can still change the action, which
        // CheckItemsCsvCommand catches.
        if (command.action != CommandLine::Action::StartGui)
            return MakeInvalid(command, option + " cannot be combined with another command");
        command.action = option == "--import" ? CommandLine::Action::ImportItems
                                              : CommandLine::Action::ExportItems;
        command.itemsCsvPath = value;
        return true;
    }
    // Any import option, flag or value, is remembered so CheckItemsCsvCommand can refuse it
    // without --import.
    command.importOptionGiven = true;
    if (option == "--update")
        command.importUpdate = true;
    else if (option == "--skip-bad-rows")
        command.importSkipBadRows = true;
    else if (option == "--dry-run")
        command.importDryRun = true;
    else if (option == "--identifier")
        command.importIdentifier = value;
    else if (option == "--skip")
        command.importSkip.push_back(value);
    else if (!ReadEncoding(value, command.importWindows1252))
        return MakeInvalid(command, "--encoding takes cp1252 or utf-8, not " + value);
    return true;
}

// Called by ParseCommandLine after its loop; an already invalid line is left alone so its first
// reason is kept.
void CheckItemsCsvCommand(CommandLine& command)
{
    if (command.action == CommandLine::Action::Invalid)
        return;
    // For example --export-items out.csv --query Q turns the action into a query export and leaves
    // the CSV path over.
    if (!command.itemsCsvPath.empty() && !IsItemsAction(command.action)) {
        MakeInvalid(command, "--export-items and --import cannot be combined with another command");
    } else if (command.importOptionGiven && command.action != CommandLine::Action::ImportItems) {
        // The import options are refused with any action but ImportItems, the export of items
        // included.
        MakeInvalid(command, "--update, --skip-bad-rows, --dry-run, --identifier, --skip and "
                             "--encoding go with --import ITEMS.csv DATASET.tvd");
    } else if (IsItemsAction(command.action) && command.datasetPath.empty()) {
        // Both item commands need the dataset as a bare argument.
        MakeInvalid(command, command.action == CommandLine::Action::ImportItems
                                 ? "--import needs a dataset: --import ITEMS.csv DATASET.tvd"
                                 : "--export-items needs a dataset: --export-items OUT.csv "
                                   "DATASET.tvd");
    } else if (command.action == CommandLine::Action::ImportItems && command.itemsCsvPath == "-") {
        // The export may write to "-", standard output; the import must read a file.
        MakeInvalid(command, "--import needs the path of a file, not \"-\"");
    }
}

std::string ItemsCsvSynopsis()
{
    return "       Tavrin --export-items OUT.csv DATASET.tvd\n"
           "       Tavrin --import ITEMS.csv DATASET.tvd [--update] [--skip-bad-rows]\n"
           "              [--dry-run] [--identifier NAME] [--skip NAME]... [--encoding cp1252]\n";
}

std::string ItemsCsvOptionsHelp()
{
    return "  --export-items OUT.csv DATASET.tvd\n"
           "                    write every item of DATASET.tvd as CSV to OUT.csv (\"-\":\n"
           "                    standard output): the columns Item, every parameter and\n"
           "                    Note; descriptions, links and colours are not exported.\n"
           "                    In the window: File > Export items...\n"
           "  --import ITEMS.csv DATASET.tvd\n"
           "                    add the items of ITEMS.csv to DATASET.tvd: its first row\n"
           "                    names the columns, Item (else the first column) the\n"
           "                    identifier, Note the note, every other column a parameter\n"
           "                    (a new one when none has its name); one bad row and\n"
           "                    nothing is imported. The last line says what happened.\n"
           "                    In the window: File > Import items..., with a preview\n"
           "    --update        a row changes the item with its identifier, if any\n"
           "    --skip-bad-rows import the good rows, report the bad ones\n"
           "    --dry-run       read and check everything, write nothing\n"
           "    --identifier NAME  the column NAME holds the identifiers\n"
           "    --skip NAME     leave out the column NAME (may be given again)\n"
           "    --encoding cp1252  read a file that is not UTF-8 as Windows-1252\n";
}

// ---- The commands ----------------------------------------------------------------------------------

bool WriteItemsCsv(CDovaneDatabase& database, const std::string& datasetPath,
                   const std::string& path, std::string& error)
{
    // Kept outside the lambda so a read failure can be told apart from a write failure below.
    Outcome exported;
    const auto stream = [&](std::FILE* out) {
        exported = ExportItems(database, [out](std::string_view bytes) {
            // Each chunk must be written whole; a short fwrite makes the callback return false.
            return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        });
        // The flush is checked too, so an error in buffered output still counts as a failed write.
        return exported.Succeeded() && std::fflush(out) == 0;
    };
    std::string why;
    // Standard output is written directly; a file goes through ReplaceFile, which fills why on
    // failure.
    const bool written = path == "-" ? stream(stdout) : ReplaceFile(path, stream, why);
    if (written)
        return true;
    // Messages from the export come first: the dataset could not be read, whatever happened to the
    // output.
    if (!exported.Messages().empty())
        error = "cannot read the items of " + datasetPath + ": " + exported.FirstText();
    else if (path == "-")
        error = "cannot write to standard output";
    else
        error = "cannot write " + path + ": " + why;
    return false;
}

int RunExportItems(const CommandLine& command)
{
    std::string error;
    // Checked before anything is opened, so a refused output leaves both files as they were.
    if (!MayWriteOutputOf(command.datasetPath, command.itemsCsvPath, error)) {
        PrintError(error);
        return 1;
    }
    CDovaneDatabase& database = TheDatabase();
    OpenDataset dataset(database);
    if (!dataset.Open(command.datasetPath, error)) {
        PrintError(error);
        return 1;
    }
    // Written only once there is a dataset to read: a missing one leaves no empty file behind.
    if (!WriteItemsCsv(database, command.datasetPath, command.itemsCsvPath, error)) {
        PrintError(error);
        return 1;
    }
    // What a damaged dataset still gave was written; the command fails all the same.
    if (const std::string damage = database.Connection().DamageNotice(); !damage.empty()) {
        PrintError(damage);
        return 1;
    }
    return 0;
}

int RunImportItems(const CommandLine& command)
{
    const std::string& csv = command.itemsCsvPath;
    // Refused before opening: the CSV would be read from the very file the import writes.
    if (IsSameFile(csv, command.datasetPath)) {
        PrintError("cannot import " + csv + ": it is " + command.datasetPath +
                   ", the dataset being written");
        return 1;
    }
    CDovaneDatabase& database = TheDatabase();
    OpenDataset dataset(database);
    std::string error;
    if (!dataset.Open(command.datasetPath, error)) {
        PrintError(error);
        return 1;
    }
    // An import writes into the dataset, so a read-only or damaged one is refused before the CSV
    // is read.
    if (database.Connection().IsReadOnly() || database.Connection().IsDamaged()) {
        PrintError(kUpdateNotSupportedText);
        return 1;
    }
    CItemImport import(database, ImportSource::File(csv), SettingsOf(command));
    // Scan reads and checks the CSV with the settings before anything is written.
    if (const Outcome scanned = import.Scan(); !scanned) {
        std::string why = scanned.FirstText("cannot read " + csv);
        if (import.NotUtf8())
            why += ": import it with --encoding cp1252 if so";
        PrintError(why);
        // Refused settings exit 2, like an invalid command line; other read failures exit 1.
        return import.SettingsRefused() ? 2 : 1;
    }
    for (const std::string& notice : import.Notices())
        PrintError(notice);
    // --dry-run previews: the same report, with nothing written.
    const ImportReport report = command.importDryRun ? import.Preview() : import.Import();
    for (const std::string& problem : report.problems)
        PrintError(problem);
    // Standard error is flushed first, so the summary on standard output follows the problems when
    // both reach one terminal.
    std::fflush(stderr);
    std::printf("%s\n", report.Summary().c_str());
    return ImportStatus(report);
}
