// The import of items from a CSV file into the open dataset. The first row names the columns:
// one is the item identifier ("Item", else the first; or one the caller names), a column named
// "Note" fills the notes, and every other column maps to the parameter of the same name (names
// compared as the store compares them, TextRules.h), becomes a new parameter, or is skipped.
// Descriptions, links and colours are not part of the file.
//
// An import goes in passes over the file, so that it holds no more than a block of it, one row
// and the value lists of the parameters it fills, whatever the size of the file:
//   Scan     reads every row once: the columns, their mapping, the row count, and for each
//            column what its cells could be (numbers with a period or with the locale's decimal
//            separator and their decimals; ISO 8601 dates or dates in the user's short format).
//            A new parameter's type follows from it: Numeric when every filled cell is a number
//            (with a period, or with the locale's separator when the whole column agrees),
//            precision the most decimals seen (at most kMaxParamPrecision); Date/Time when every
//            filled cell is a date of one style; Alphanumeric otherwise. The caller may change
//            a column's use and a new parameter's type before the next pass.
//   Preview  reads every row and parses every cell for its parameter's type, writing nothing:
//            the first rows as they will be imported, the new parameters, the new values, and
//            every bad row (a dry run).
//   Import   the same, writing: one transaction through the store's save path (StoreSave.h),
//            refused at once on a dataset that cannot be written (write-refused, read-only or
//            damaged). The rows go in batches of multi-row INSERTs with identifiers the import
//            gives, the engine's page cache sized to the file and the foreign keys not checked
//            row by row (store/BulkInsert.h; the import writes no row whose parent it has not
//            written or read), so a file of 100,000 rows of 20 columns -- 33 rows of the
//            dataset's tables per line -- takes seconds. An import of 5,000 rows or more
//            leaves the connection's write notes aside and counts everything as touched once
//            it is over (SuspendedWriteNotes, DatasetWrites.h). New parameters are added after the
//            existing ones; an alphanumeric cell takes the parameter's value of the same text
//            (compared as the store compares values) or adds one to the end of its value list,
//            in first-seen order; a numeric or date cell gets a Values row of its own; an
//            empty cell is no value. A row adds an item, or with `update` changes the values of
//            the mapped columns of the first item (in ITEM_ID order) whose identifier is exactly
//            the row's, an empty cell removing the value.
// Bad rows: a cell that does not parse for its parameter's type, an empty identifier, more
// fields than the header has, a text longer than the store allows. By default one bad row means
// nothing is written (and every problem of every row is reported); with `skipBadRows` the good
// rows are written and the bad ones reported. A failure, a refusal or a cancel leaves the
// dataset file exactly as it was: the transaction is rolled back.
//
// The passes take a callable that is asked between rows whether to stop (Cancel) and one that is
// told how far they got; neither touches the dataset, so a caller may run a pass on a worker
// thread while nothing else uses the dataset. After an import that wrote something the store's
// parameter list is reloaded; the caller reloads what else it shows (the item list, a result).
#pragma once

#include "store/AutomationDate.h"
#include "store/CsvReader.h"
#include "store/Outcome.h"
#include "store/SharedTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDovaneDatabase;

// ---- Reading one cell ---------------------------------------------------------------------------
// A number: an optional sign, digits, and at most one `separator` followed by digits (at least one
// digit in all); spaces around it are ignored, nothing else is allowed. `decimals` is the count
// of digits after the separator. False for anything else, and for a number too large for the
// dataset's numbers (single precision).
bool ParseDecimalNumber(std::string_view text, char separator, double& value, int& decimals);
// An ISO 8601 date, YYYY-MM-DD, optionally followed by "T" or a space and HH:MM or HH:MM:SS;
// spaces around it are ignored. False for an impossible date or one outside years 100 to 9999.
bool ParseIsoDate(std::string_view text, AutomationDate& date);
// A date in `format` (QDate's format characters, the user's short date format). A year of two
// digits is taken in 1950 to 2049.
bool ParseShortDate(std::string_view text, const QString& format, AutomationDate& date);
// A date as the item export writes it: YYYY-MM-DD, and THH:MM:SS when it has a time of day.
std::string FormatIsoDate(const AutomationDate& date);

// ---- What an import is asked to do --------------------------------------------------------------

// The user's conventions for numbers and dates written the local way.
struct ImportLocale {
    char decimalSeparator = '.';
    QString shortDateFormat;  // empty: no local dates
    // The system locale's (QLocale::system()).
    static ImportLocale System();
};

struct ImportSettings {
    char delimiter = 0;  // 0: detected from the header line
    CsvEncoding encoding = CsvEncoding::Utf8;
    std::string identifierColumn;          // empty: "Item", else the first column
    std::vector<std::string> skipColumns;  // names of columns to skip (every column so named)
    bool update = false;                   // rows update the item with their identifier
    bool skipBadRows = false;              // import the good rows when some are bad
    ImportLocale locale;
};

// Where the file comes from: a path, or text held in memory (tests, the fuzzer).
struct ImportSource {
    std::string path;
    std::string text;
    bool inMemory = false;

    static ImportSource File(std::string path) { return {std::move(path), {}, false}; }
    static ImportSource Text(std::string text) { return {{}, std::move(text), true}; }
    // The name the messages use for it.
    std::string Name() const { return inMemory ? "the text" : path; }
};

// ---- Columns -------------------------------------------------------------------------------------

enum class ColumnUse { Identifier, Note, Parameter, NewParameter, Skipped };
enum class NumberStyle { Period, Locale };
enum class DateStyle { Iso, ShortFormat };

// What the scan saw in one column's filled cells.
struct ColumnCells {
    int64_t filled = 0;
    bool periodNumbers = true;  // every filled cell a number with a period
    bool localeNumbers = true;  // ... with the locale's separator
    int periodDecimals = 0;     // the most decimals seen, of each kind
    int localeDecimals = 0;
    bool isoDates = true;    // every filled cell an ISO date
    bool shortDates = true;  // ... a date in the short format
};

struct ImportColumn {
    int position = 0;  // 0-based in the file
    std::string name;  // as the header has it
    ColumnUse use = ColumnUse::Skipped;
    int32_t propertyId = 0;  // Parameter: the existing parameter
    int32_t type = TYPE_ALPHANUMERIC;
    int precision = 0;        // the decimals of a new numeric parameter
    bool typeChosen = false;  // a new parameter's type was chosen, not inferred
    NumberStyle numbers = NumberStyle::Period;
    DateStyle dates = DateStyle::Iso;
    ColumnCells cells;
};

// ---- What a pass found --------------------------------------------------------------------------

// One cell of a previewed row, as it will be written.
struct PreviewCell {
    std::string text;     // the text, the number with the parameter's decimals, the ISO date
    std::string problem;  // why the cell is bad; empty when it is not
};

struct PreviewRow {
    int64_t row = 0;                    // the file's row number (the header is row 1)
    std::vector<PreviewCell> cells;     // one per column of the file, skipped ones empty
    bool updates = false;               // with `update`: the row changes an existing item
    std::vector<std::string> problems;  // every problem of the row
};

struct ImportProgress {
    int64_t rowsRead = 0;
    int64_t totalRows = 0;  // 0 while the scan counts them
    uint64_t bytesRead = 0;
    uint64_t totalBytes = 0;
};
using ImportProgressFn = std::function<void(const ImportProgress&)>;
using ImportCancelFn = std::function<bool()>;  // true: stop

struct ImportReport {
    enum class Ending {
        Imported,        // written (some rows may have been skipped)
        Previewed,       // a dry run: nothing written
        RefusedBadRows,  // all-or-nothing, and some rows are bad: nothing written
        Cancelled,       // nothing written
        Failed,          // the file or the dataset failed: nothing written (see `failure`)
    };
    Ending ending = Ending::Failed;
    std::string failure;  // one line: why a failed import failed
    int64_t rows = 0;     // data rows read (empty rows not counted)
    int64_t itemsAdded = 0;
    int64_t itemsUpdated = 0;
    int64_t badRows = 0;
    int newParameters = 0;
    int64_t newValues = 0;  // values added to the parameters' value lists
    // Every problem of every bad row, in file order: "row 17, column Price: \"12,5x\" is not a
    // number".
    std::vector<std::string> problems;
    std::vector<PreviewRow> preview;  // the first kPreviewRows rows (Preview only)
    bool skipBadRows = false;         // the settings' skipBadRows

    bool WroteSomething() const { return ending == Ending::Imported; }
    // The line that says what happened: "Imported 1,204 items, 3 new parameters, 57 new values;
    // skipped 2 rows.", "Nothing imported: 2 bad rows.", ...
    std::string Summary() const;
};

inline constexpr int kPreviewRows = 50;

// ---- The import ------------------------------------------------------------------------------------

class CItemImport {
public:
    // `database` must have a dataset open.
    CItemImport(CDovaneDatabase& database, ImportSource source, ImportSettings settings);
    ~CItemImport();
    CItemImport(const CItemImport&) = delete;
    CItemImport& operator=(const CItemImport&) = delete;

    // Reads the file once: the columns, their mapping and types, the row count. Fails, with a
    // message, when the file cannot be read, is empty, or is not UTF-8 when read as UTF-8 (then
    // NotUtf8() tells, and the caller may scan again with CsvEncoding::Windows1252); and when a
    // column named by the settings (identifier, skip) is not there (SettingsRefused()). Fails
    // without a message when cancelled. Progress counts rows and bytes (totalRows stays 0).
    Outcome Scan(const ImportProgressFn& progress = {}, const ImportCancelFn& cancel = {});
    bool NotUtf8() const { return notUtf8_; }
    bool SettingsRefused() const { return settingsRefused_; }
    char Delimiter() const { return delimiter_; }
    int64_t RowCount() const { return rowCount_; }

    // ---- The mapping, after a scan ----------------------------------------------------------
    const std::vector<ImportColumn>& Columns() const { return columns_; }
    // Changes what a column is used for: Skipped, Note, Identifier (the previous one becomes
    // skipped), or a parameter (Parameter / NewParameter: the existing parameter of its name
    // when there is one). False for a column that is not there.
    bool SetColumnUse(int position, ColumnUse use);
    // Chooses a new parameter's type (its precision stays what the cells show). False unless
    // the column is a new parameter.
    bool SetColumnType(int position, ParamType type);
    // Why the mapping cannot be imported (two columns for one parameter, a name no parameter may
    // have, no identifier column); empty when it can. Preview and Import refuse while it is not.
    std::vector<std::string> MappingProblems() const;
    // The row options, which may change between passes without a new scan.
    void SetUpdate(bool update) { settings_.update = update; }
    void SetSkipBadRows(bool skip) { settings_.skipBadRows = skip; }
    const ImportSettings& Settings() const { return settings_; }
    // What the mapping does of its own accord that the user should know (a column without a
    // name is skipped).
    const std::vector<std::string>& Notices() const { return notices_; }

    // ---- The passes that follow a scan ------------------------------------------------------
    ImportReport Preview(const ImportProgressFn& progress = {}, const ImportCancelFn& cancel = {});
    ImportReport Import(const ImportProgressFn& progress = {}, const ImportCancelFn& cancel = {});

private:
    class Pass;
    friend class Pass;

    void MapColumns(const std::vector<std::string>& header);
    void InferType(ImportColumn& column) const;
    void ChooseStyles(ImportColumn& column) const;
    void ObserveCell(ImportColumn& column, std::string_view text) const;

    CDovaneDatabase& database_;
    ImportSource source_;
    ImportSettings settings_;
    bool scanned_ = false;
    bool notUtf8_ = false;
    bool settingsRefused_ = false;
    char delimiter_ = ',';
    int64_t rowCount_ = 0;
    uint64_t totalBytes_ = 0;
    std::vector<ImportColumn> columns_;
    std::vector<std::string> notices_;
    // The dataset's parameters as the scan read them.
    struct KnownParameter {
        int32_t id = 0;
        std::string name;
        int32_t type = TYPE_ALPHANUMERIC;
        int precision = 0;
    };
    std::vector<KnownParameter> parameters_;
};
