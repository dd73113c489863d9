// The item import: the scan that maps and types the columns, and the pass that parses every row
// and, when asked, writes it with prepared statements in one transaction.
#include "store/ItemImport.h"

#include "store/BulkInsert.h"
#include "store/DatasetWrites.h"
#include "store/DbStatement.h"
#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "store/ParamLimits.h"
#include "store/StoreSave.h"
#include "store/TextRules.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace {

// The longest text the dataset's text columns (identifiers, value texts, names) hold.
constexpr int kStoredTextLimit = 255;
// How many rows go by between two progress reports.
constexpr int64_t kProgressEvery = 1024;
// From this many rows on, an import is a bulk write: its writes are not noted row by row (the
// open screens' derived tables are made anew after it), and into a small dataset it builds the
// value indexes at the end.
constexpr int64_t kBulkRows = 5000;

// Removes only spaces and tabs. A carriage return or any other white space stays, and makes a
// number or a date fail to parse.
std::string_view TrimSpaces(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// True for an empty text and for one made only of spaces and tabs.
bool IsBlank(std::string_view text) { return TrimSpaces(text).empty(); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Numbers of at most this many digits are integers a double holds exactly, as are these powers
// of ten; one divided by the other is then rounded once, correctly.
constexpr int kExactDigits = 15;
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// `count` digits at `text[pos]` as a number; false unless they are all digits.
bool ReadDigits(std::string_view text, size_t pos, size_t count, int& value)
{
    // Checked first, so a short text fails instead of being read past its end.
    if (pos + count > text.size())
        return false;
    value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (!IsDigit(text[i]))
            return false;
        // At most four digits are read per call, so the int cannot overflow.
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// A 300-byte text of two-byte characters is 150 characters long and passes.
bool IsLongerThanStored(std::string_view text)
{
    // A text of no more bytes than the limit has no more characters either.
    return text.size() > size_t(kStoredTextLimit) && Utf8CharacterCount(text) > kStoredTextLimit;
}

// Problem texts and failures are shown one per line, so their line breaks become spaces.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// 1204 -> "1,204".
std::string Grouped(int64_t number)
{
    // Commas go in every three digits counted from the right: "1234567" takes one at 4 and one at
    // 1, giving "1,234,567".
    std::string digits = std::to_string(number < 0 ? -number : number);
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(size_t(i), ",");
    return number < 0 ? "-" + digits : digits;
}

std::string Counted(int64_t count, const char* one, const char* many)
{
    // Only a count of exactly 1 takes the singular; 0 takes the plural.
    return Grouped(count) + " " + (count == 1 ? one : many);
}

// Maps of texts that a string_view finds without making a string.
struct TextHash {
    using is_transparent = void;
    // is_transparent together with std::equal_to<> lets find take a string_view without building a
    // std::string key.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TextMap = std::unordered_map<std::string, int32_t, TextHash, std::equal_to<>>;

std::unique_ptr<std::istream> OpenSource(const ImportSource& source, std::string& error)
{
    // Text given in memory is read through a string stream holding its own copy.
    if (source.inMemory)
        return std::make_unique<std::istringstream>(source.text);
    auto file = std::make_unique<std::ifstream>(source.path, std::ios::binary);
    if (!*file) {
        // errno is read right after the failed open, so the message names its cause.
        error = "cannot read " + source.path + ": " + std::strerror(errno);
        return nullptr;
    }
    return file;
}

// The size of the input in bytes, for the progress of a scan; 0 when it cannot be known.
uint64_t SourceSize(const ImportSource& source)
{
    // For a file, std::filesystem gives its size; a missing or unreadable file gives 0 as the
    // total.
    if (source.inMemory)
        return source.text.size();
    std::error_code error;
    const auto size = std::filesystem::file_size(source.path, error);
    return error ? 0 : uint64_t(size);
}

// Whether every field of a record is empty: a line of delimiters, as spreadsheets leave below
// their last row. Such a row is no row at all.
bool IsEmptyRecord(const std::vector<std::string>& fields)
{
    // A record with no fields at all also counts as empty.
    return std::all_of(fields.begin(), fields.end(),
                       [](const std::string& field) { return field.empty(); });
}

}  // namespace

// ---- Reading one cell --------------------------------------------------------------------------------

bool ParseDecimalNumber(std::string_view text, char separator, double& value, int& decimals)
{
    // Accepts an optional sign, then digits with at most one separator anywhere among them; there
    // is no exponent, no grouping and no second separator. decimals is the count of digits after
    // the separator.
    text = TrimSpaces(text);
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        negative = text[pos++] == '-';
    const size_t first = pos;
    int digits = 0;
    int fraction = -1;      // digits after the separator; -1 before it
    uint64_t mantissa = 0;  // the digits as one integer, while they fit (kExactDigits)
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (IsDigit(c)) {
            if (++digits <= kExactDigits)
                mantissa = mantissa * 10 + uint64_t(c - '0');
            // Counts only digits after the separator: the bool adds 1 once fraction is 0 or more.
            // For "12,50" with ',' this gives 1250 as the mantissa and 2 as the fraction.
            fraction += fraction >= 0;
        } else if (c == separator && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    // A sign or a separator alone is no number; "5." and ".5" are numbers, with 0 and 1 decimals.
    if (digits == 0)
        return false;
    // Most cells take the short way: digits and a power of ten that doubles hold exactly give,
    // divided, the correctly rounded number, which is what from_chars gives too.
    if (digits <= kExactDigits && fraction < int(std::size(kExactPowersOfTen))) {
        const double exact = double(mantissa) / kExactPowersOfTen[std::max(fraction, 0)];
        value = negative ? -exact : exact;
        decimals = std::max(fraction, 0);
        return true;
    }
    // Reached with more than fifteen digits or more than 22 decimals. The sign is written first
    // because first points past it.
    std::string plain;  // the digits with a period, as from_chars reads them
    plain.reserve(text.size() + 1);
    if (negative)
        plain += '-';
    for (const char c : text.substr(first))
        plain += c == separator ? '.' : c;
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), parsed);
    // The whole text must be read, and the number must fit a float, the single-precision type
    // WriteRow stores numbers as.
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(parsed) ||
        std::fabs(parsed) > double(std::numeric_limits<float>::max()))
        return false;
    value = parsed;
    decimals = std::max(fraction, 0);
    return true;
}

bool ParseIsoDate(std::string_view text, AutomationDate& date)
{
    text = TrimSpaces(text);
    DateTimeParts parts;
    // The date part sits at fixed places: a four-digit year, a dash, a two-digit month, a dash and
    // a two-digit day. No other widths are read.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' ||
        !ReadDigits(text, 0, 4, parts.year) || !ReadDigits(text, 5, 2, parts.month) ||
        !ReadDigits(text, 8, 2, parts.day))
        return false;
    if (text.size() > 10) {
        // Once a time follows, only 16 characters (with HH:MM) or 19 (with HH:MM:SS) are allowed,
        // after a 'T' or a space.
        const bool minutes = text.size() == 16, seconds = text.size() == 19;
        if (!(minutes || seconds) || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' ||
            !ReadDigits(text, 11, 2, parts.hour) || !ReadDigits(text, 14, 2, parts.minute))
            return false;
        if (seconds && (text[16] != ':' || !ReadDigits(text, 17, 2, parts.second)))
            return false;
    }
    // Digits are only checked to be digits here; whether a month of 13 or an hour of 25 is refused
    // is left to FromParts and IsValid.
    date = AutomationDate::FromParts(parts);
    return date.IsValid();
}

bool ParseShortDate(std::string_view text, const QString& format, AutomationDate& date)
{
    text = TrimSpaces(text);
    // An empty pattern reads no date, so every cell then fails the short-date style.
    if (format.isEmpty() || text.empty())
        return false;
    QDate parsed =
        QDate::fromString(QString::fromUtf8(text.data(), qsizetype(text.size())), format);
    if (!parsed.isValid())
        return false;
    // Two-digit years are read as 19xx; they mean 1950 to 2049.
    if (!format.contains(QLatin1String("yyyy")) && format.contains(QLatin1String("yy")) &&
        parsed.year() < 1950)
        parsed = parsed.addYears(100);
    date = AutomationDate::FromQDate(parsed);
    return date.IsValid();
}

std::string FormatIsoDate(const AutomationDate& date)
{
    DateTimeParts parts;
    if (!date.ToParts(parts))
        return {};
    char text[32];
    // A time of exactly midnight is written as the date alone, which ParseIsoDate reads back to
    // the same value; any other time adds THH:MM:SS.
    if (parts.hour == 0 && parts.minute == 0 && parts.second == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.year, parts.month, parts.day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", parts.year, parts.month,
                      parts.day, parts.hour, parts.minute, parts.second);
    return text;
}

ImportLocale ImportLocale::System()
{
    const QLocale system = QLocale::system();
    const QString point = system.decimalPoint();
    ImportLocale locale;
    // Only a single ASCII character can be the separator; otherwise decimalSeparator keeps the
    // value ImportLocale gives it.
    if (point.size() == 1 && point[0].unicode() < 0x80)
        locale.decimalSeparator = char(point[0].unicode());
    locale.shortDateFormat = system.dateFormat(QLocale::ShortFormat);
    return locale;
}

// ---- The report ------------------------------------------------------------------------------------------

std::string ImportReport::Summary() const
{
    // The item count is added plus updated; the updated share is named only when there is one.
    const std::string what = Counted(itemsAdded + itemsUpdated, "item", "items") +
                             (itemsUpdated > 0 ? " (" + Grouped(itemsUpdated) + " updated)" : "") +
                             ", " + Counted(newParameters, "new parameter", "new parameters") +
                             ", " + Counted(newValues, "new value", "new values");
    switch (ending) {
    case Ending::Imported:
        return "Imported " + what + "; skipped " + Counted(badRows, "row", "rows") + ".";
    case Ending::Previewed:
        // A preview that would refuse bad rows says nothing would be written, since Import then
        // takes the whole transaction back.
        if (badRows > 0 && !skipBadRows)
            return "Would import nothing: " + Counted(badRows, "bad row", "bad rows") + ".";
        return "Would import " + what + "; would skip " + Counted(badRows, "row", "rows") + ".";
    case Ending::RefusedBadRows:
        return "Nothing imported: " + Counted(badRows, "bad row", "bad rows") + ".";
    case Ending::Cancelled: return "Import cancelled: nothing imported.";
    case Ending::Failed: break;
    }
    // A failure falls out of the switch and shows its own text.
    return "Nothing imported: " + failure;
}

// ---- The scan ----------------------------------------------------------------------------------------------

CItemImport::CItemImport(CDovaneDatabase& database, ImportSource source, ImportSettings settings)
    : database_(database), source_(std::move(source)), settings_(std::move(settings))
{}

CItemImport::~CItemImport() = default;

Outcome CItemImport::Scan(const ImportProgressFn& progress, const ImportCancelFn& cancel)
{
    // Every result of a previous scan is reset first. scanned_ becomes true only at the end, so
    // MappingProblems, and with it every pass, refuses a scan that stopped early.
    scanned_ = false;
    notUtf8_ = false;
    settingsRefused_ = false;
    columns_.clear();
    notices_.clear();
    rowCount_ = 0;

    std::string error;
    const std::unique_ptr<std::istream> input = OpenSource(source_, error);
    if (!input)
        return Outcome::Failed(error);
    // A first estimate for progress; it is replaced by the bytes actually read once the file is
    // through.
    totalBytes_ = SourceSize(source_);
    CsvReader reader(*input, settings_.delimiter, settings_.encoding);
    // The reader's delimiter is kept, so ReadRows reads the file with the same one.
    delimiter_ = reader.Delimiter();
    std::vector<std::string> fields;
    // No first record means either a read error or an empty source; ReadFailed tells the two
    // apart.
    if (!reader.ReadRecord(fields))
        return Outcome::Failed(reader.ReadFailed()
                                   ? "cannot read " + source_.Name()
                                   : source_.Name() + " is empty: its first row must name the "
                                                      "columns");

    // The known parameters are read anew for each scan, in PROPERTY_ID order; SetColumnUse matches
    // column names against them.
    parameters_.clear();
    CDbStatement read(database_.Connection(),
                      "SELECT PROPERTY_ID, PROPERTY_NAME, TYPE_ID, PRESCISION FROM [Property] "
                      "ORDER BY PROPERTY_ID;");
    while (read.Next() == CDbStatement::Step::Row)
        parameters_.push_back({read.Column(0).ToLong(), read.Column(1).ToText(),
                               read.Column(2).ToLong(), int(read.Column(3).ToLong())});
    MapColumns(fields);
    // refuse in MapColumns put its reason last among the notices.
    if (settingsRefused_)
        return Outcome::Failed(notices_.back());

    // cancel is polled once per record, and a cancelled scan leaves scanned_ false.
    while (reader.ReadRecord(fields)) {
        if (cancel && cancel())
            return Outcome::FailedSilently();
        // Empty records are skipped without being counted, as ReadRows skips them, so rowCount_
        // equals the rows a pass reads.
        if (IsEmptyRecord(fields))
            continue;
        ++rowCount_;
        // Fields past the header's count are not observed here; ParseRow reports them as a
        // problem.
        for (size_t i = 0; i < fields.size() && i < columns_.size(); ++i) {
            if (!IsBlank(fields[i]))
                ObserveCell(columns_[i], fields[i]);
        }
        // Progress comes every 1024 counted rows, with 0 as the total rows because the total is
        // not known yet.
        if (progress && rowCount_ % kProgressEvery == 0)
            progress({rowCount_, 0, reader.BytesRead(), totalBytes_});
    }
    if (reader.ReadFailed())
        return Outcome::Failed("cannot read " + source_.Name());
    // FirstRowNotUtf8 gives the first row that was not UTF-8, or 0 when every row was.
    if (reader.FirstRowNotUtf8() != 0) {
        notUtf8_ = true;
        return Outcome::Failed(source_.Name() + " is not UTF-8 text (row " +
                               std::to_string(reader.FirstRowNotUtf8()) +
                               "); it may be Windows-1252 text");
    }
    totalBytes_ = reader.BytesRead();
    // Styles are chosen for every column, but only new parameters take an inferred type; known
    // ones keep the stored type SetColumnUse gave them. InferType runs again here because
    // MapColumns ran it before any cell was observed, when every new column looked empty and so
    // textual.
    for (ImportColumn& column : columns_) {
        ChooseStyles(column);
        if (column.use == ColumnUse::NewParameter)
            InferType(column);
    }
    if (progress)
        progress({rowCount_, rowCount_, totalBytes_, totalBytes_});
    scanned_ = true;
    return {};
}

void CItemImport::MapColumns(const std::vector<std::string>& header)
{
    for (size_t i = 0; i < header.size(); ++i) {
        ImportColumn column;
        column.position = int(i);
        column.name = header[i];
        columns_.push_back(std::move(column));
    }
    // Finds the first column whose name matches, ignoring case, or columns_.end() when none does.
    const auto named = [&](const std::string& name) {
        return std::find_if(columns_.begin(), columns_.end(), [&](const ImportColumn& column) {
            return SameTextIgnoringCase(column.name, name);
        });
    };
    // Records why the settings cannot be followed; Scan fails with that last notice.
    const auto refuse = [&](std::string why) {
        settingsRefused_ = true;
        notices_.push_back(std::move(why));
    };

    // The identifier: the column named so, else "Item", else the first.
    auto identifier = columns_.begin();
    // A named identifier column that is missing refuses the scan, rather than falling back to
    // "Item" or to the first column.
    if (!settings_.identifierColumn.empty()) {
        identifier = named(settings_.identifierColumn);
        if (identifier == columns_.end())
            return refuse("no column named " + Quoted(settings_.identifierColumn) +
                          " for the identifier");
    } else if (auto item = named("Item"); item != columns_.end()) {
        identifier = item;
    }
    identifier->use = ColumnUse::Identifier;
    // The note: the last column named "Note" (a parameter of that name comes before it, as the
    // item export writes them).
    for (auto column = columns_.rbegin(); column != columns_.rend(); ++column) {
        // The identifier is never also the note, even when it is named "Note".
        if (column->use != ColumnUse::Identifier && SameTextIgnoringCase(column->name, "Note")) {
            column->use = ColumnUse::Note;
            break;
        }
    }
    // Every column not yet the identifier or the note is matched against the known parameters.
    // SetColumnUse makes it a Parameter when a name matches and a NewParameter otherwise.
    for (ImportColumn& column : columns_) {
        if (column.use == ColumnUse::Skipped)
            SetColumnUse(column.position, ColumnUse::Parameter);
    }
    for (ImportColumn& column : columns_) {
        // Only a new parameter is dropped for a blank name; the scan goes on, and the notice says
        // why.
        if (column.use == ColumnUse::NewParameter && IsBlank(column.name)) {
            column.use = ColumnUse::Skipped;
            notices_.push_back("column " + std::to_string(column.position + 1) +
                               " has no name: it is skipped");
        }
    }
    // Each name skips every column that has it. Skipping the identifier, or naming no column,
    // refuses the whole scan.
    for (const std::string& skip : settings_.skipColumns) {
        bool found = false;
        for (ImportColumn& column : columns_) {
            if (!SameTextIgnoringCase(column.name, skip))
                continue;
            if (column.use == ColumnUse::Identifier)
                return refuse("the identifier column " + Quoted(column.name) +
                              " cannot be skipped");
            column.use = ColumnUse::Skipped;
            found = true;
        }
        if (!found)
            return refuse("no column named " + Quoted(skip) + " to skip");
    }
}

void CItemImport::ObserveCell(ImportColumn& column, std::string_view text) const
{
    ColumnCells& cells = column.cells;
    // filled counts the cells observed; Scan passes only non-blank ones.
    ++cells.filled;
    double number = 0.0;
    int decimals = 0;
    // Once a cell fails, its flag stays false and the parse is not tried on later cells. The
    // decimals kept are the most that any cell had.
    if (cells.periodNumbers) {
        cells.periodNumbers = ParseDecimalNumber(text, '.', number, decimals);
        cells.periodDecimals = std::max(cells.periodDecimals, decimals);
    }
    // With a period as the locale's separator both readings are the same, so the locale flags copy
    // the period ones.
    if (settings_.locale.decimalSeparator == '.') {
        cells.localeNumbers = cells.periodNumbers;
        cells.localeDecimals = cells.periodDecimals;
    } else if (cells.localeNumbers) {
        // decimals is reset because the period parse may have set it.
        decimals = 0;
        cells.localeNumbers =
            ParseDecimalNumber(text, settings_.locale.decimalSeparator, number, decimals);
        cells.localeDecimals = std::max(cells.localeDecimals, decimals);
    }
    AutomationDate date;
    // Dates are checked both ways, independently of the number results.
    if (cells.isoDates)
        cells.isoDates = ParseIsoDate(text, date);
    if (cells.shortDates)
        cells.shortDates = ParseShortDate(text, settings_.locale.shortDateFormat, date);
}

void CItemImport::ChooseStyles(ImportColumn& column) const
{
    const ColumnCells& cells = column.cells;
    // The period reading wins when it worked for every cell; Locale is chosen only when the period
    // reading failed and the locale reading passed. With ',' as the separator, "1,5" picks Locale,
    // while "15" alone keeps Period, which reads it the same way.
    column.numbers =
        !cells.periodNumbers && cells.localeNumbers ? NumberStyle::Locale : NumberStyle::Period;
    // In the same way, ISO dates win over the locale's short format.
    column.dates = !cells.isoDates && cells.shortDates ? DateStyle::ShortFormat : DateStyle::Iso;
}

void CItemImport::InferType(ImportColumn& column) const
{
    const ColumnCells& cells = column.cells;
    column.typeChosen = false;
    column.precision = 0;
    // Numbers come before dates and dates before text, and an empty column is text. Because cells
    // are only observed when they are not blank, filled counts non-blank cells.
    if (cells.filled == 0)
        column.type = TYPE_ALPHANUMERIC;
    else if (cells.periodNumbers || cells.localeNumbers)
        column.type = TYPE_NUMERIC;
    else if (cells.isoDates || cells.shortDates)
        column.type = TYPE_DATETIME;
    else
        column.type = TYPE_ALPHANUMERIC;
    // Precision is the most decimals seen in the chosen style, capped at kMaxParamPrecision: cells
    // "1.5" and "2.25" give 2.
    if (column.type == TYPE_NUMERIC)
        column.precision = std::min(column.numbers == NumberStyle::Period ? cells.periodDecimals
                                                                          : cells.localeDecimals,
                                    kMaxParamPrecision);
}

// ---- The mapping ----------------------------------------------------------------------------------------

bool CItemImport::SetColumnUse(int position, ColumnUse use)
{
    // A position out of range is the only refusal.
    if (position < 0 || position >= int(columns_.size()))
        return false;
    ImportColumn& column = columns_[size_t(position)];
    // The identifier and the note are each held by one column, so a previous holder becomes
    // Skipped.
    if (use == ColumnUse::Identifier || use == ColumnUse::Note) {
        for (ImportColumn& other : columns_) {
            if (other.use == use)
                other.use = ColumnUse::Skipped;
        }
        column.use = use;
        return true;
    }
    if (use == ColumnUse::Skipped) {
        column.use = use;
        return true;
    }
    // A Parameter or NewParameter request is settled by the name alone: a known name makes a
    // Parameter and any other a NewParameter, whichever was asked for.
    const auto known =
        std::find_if(parameters_.begin(), parameters_.end(), [&](const KnownParameter& parameter) {
            return SameTextIgnoringCase(parameter.name, column.name);
        });
    if (known != parameters_.end()) {
        column.use = ColumnUse::Parameter;
        column.propertyId = known->id;
        // A known parameter keeps its stored type and precision; typeChosen is false because
        // nothing was chosen here.
        column.type = known->type;
        column.precision = known->precision;
        column.typeChosen = false;
        return true;
    }
    column.use = ColumnUse::NewParameter;
    column.propertyId = 0;
    // Before Scan has observed any cells this infers text; Scan infers again afterwards.
    InferType(column);
    return true;
}

bool CItemImport::SetColumnType(int position, ParamType type)
{
    // Only a new parameter's type can be set; a known one keeps its stored type.
    if (position < 0 || position >= int(columns_.size()) ||
        columns_[size_t(position)].use != ColumnUse::NewParameter)
        return false;
    ImportColumn& column = columns_[size_t(position)];
    column.type = type;
    column.typeChosen = true;
    const ColumnCells& cells = column.cells;
    // A chosen number type takes its precision from the decimals seen in the column's number
    // style; any other type has precision 0.
    column.precision = type != TYPE_NUMERIC
                           ? 0
                           : std::min(column.numbers == NumberStyle::Period ? cells.periodDecimals
                                                                            : cells.localeDecimals,
                                      kMaxParamPrecision);
    return true;
}

std::vector<std::string> CItemImport::MappingProblems() const
{
    std::vector<std::string> problems;
    // Without a finished scan the columns mean nothing, so this is the only problem given.
    if (!scanned_) {
        problems.push_back("the file has not been read");
        return problems;
    }
    const auto identifiers = std::count_if(columns_.begin(), columns_.end(), [](const auto& c) {
        return c.use == ColumnUse::Identifier;
    });
    // Reached when the identifier column has been set to another use.
    if (identifiers == 0)
        problems.push_back("no column is the item identifier");
    const auto isParameter = [](const ImportColumn& column) {
        return column.use == ColumnUse::Parameter || column.use == ColumnUse::NewParameter;
    };
    for (const ImportColumn& column : columns_) {
        if (column.use != ColumnUse::NewParameter)
            continue;
        const std::string where = "column " + std::to_string(column.position + 1);
        // Names are checked in order: blank, then longer than the stored limit in characters, then
        // ParamNameProblem's rules; each column gets at most one problem.
        if (IsBlank(column.name))
            problems.push_back(where + " has no name: it cannot be a parameter");
        else if (Utf8CharacterCount(column.name) > kStoredTextLimit)
            problems.push_back(where + ": a parameter name is at most " +
                               std::to_string(kStoredTextLimit) + " characters long");
        else if (const std::string problem = ParamNameProblem(column.name); !problem.empty())
            problems.push_back(where + ": " + OneLine(problem));
    }
    // Every pair of parameter columns is compared, so three columns of one name give three
    // problems. Names that match ignoring case count as the same.
    for (size_t i = 0; i < columns_.size(); ++i) {
        for (size_t j = i + 1; j < columns_.size(); ++j) {
            const ImportColumn& a = columns_[i];
            const ImportColumn& b = columns_[j];
            if (isParameter(a) && isParameter(b) && SameTextIgnoringCase(a.name, b.name))
                problems.push_back("columns " + std::to_string(i + 1) + " and " +
                                   std::to_string(j + 1) + " are both the parameter " +
                                   Quoted(a.name) + ": skip one of them");
        }
    }
    return problems;
}

// ---- Reading and writing the rows -----------------------------------------------------------------------

// One pass over the rows: every cell parsed for its column, the bad rows reported, and, when
// writing, every good row written. A preview goes through the same steps without statements,
// giving what it would add identifiers of its own (negative), so its counts are the import's.
class CItemImport::Pass {
public:
    // write false makes a preview: nothing is prepared, added or written.
    Pass(CItemImport& import, bool write) : import_(import), write_(write) {}

    ImportReport Run(const ImportProgressFn& progress, const ImportCancelFn& cancel);

private:
    // One cell as it will be written.
    struct Cell {
        // Stays true for a skipped column and for a blank cell, so no value is written.
        bool empty = true;
        double number = 0.0;
        AutomationDate date;
        // Points into the current record's fields, so it is valid only until the next record is
        // read; the maps keyed by text store copies.
        std::string_view text;
    };

    Outcome Prepare();
    Outcome PrepareStatements();
    Outcome ReadRows(const ImportProgressFn& progress, const ImportCancelFn& cancel);
    bool ParseRow(const std::vector<std::string>& fields, int64_t row, bool unterminated);
    std::string ParseCell(const ImportColumn& column, std::string_view text, Cell& cell) const;
    void Problem(int64_t row, const ImportColumn* column, const std::string& what);
    void KeepPreview(int64_t row, bool updates);
    int32_t PropertyOf(const ImportColumn& column) const;
    Outcome WriteRow(int32_t existingItem);
    Outcome AddParameters();
    Outcome LoadValueList(const ImportColumn& column);
    Outcome LoadIdentifiers();
    // The value of `text` in `column`'s parameter: the one of the same text, or a new one.
    Outcome ValueOf(const ImportColumn& column, std::string_view text, int32_t& valueId);
    // A Values row of its own for a number or a date.
    Outcome AddValue(int32_t propertyId, const CFieldValue& number, const CFieldValue& date,
                     int32_t& valueId);
    Outcome FlushAll();
    bool DefersIndexes() const;
    // The next free identifier of a table: past every row there is and every one there was.
    bool NextId(const char* table, const char* key, int32_t& id);
    Outcome RemoveValues(int32_t itemId, const ImportColumn& column);
    Outcome Failure() { return SaveFailure(import_.database_); }
    // The key the engine gave the last insert, or 0 when there is no engine.
    int32_t LastId() const
    {
        const DbEngine* engine = import_.database_.Connection().Engine();
        return engine ? int32_t(engine->LastInsertKey()) : 0;
    }

    CItemImport& import_;
    const bool write_;
    ImportReport report_;
    // Set by Prepare. MappingProblems makes sure an identifier column exists, while the note stays
    // -1 when there is no note column.
    int identifierColumn_ = -1;
    int noteColumn_ = -1;
    std::vector<Cell> cells_;  // the row being read, one per column
    std::vector<std::string> cellProblems_;
    std::vector<std::string> rowProblems_;
    std::unordered_map<int32_t, TextMap> valueLists_;   // folded texts by PROPERTY_ID
    // The PROPERTY_ID each NewParameter column got from AddParameters.
    std::unordered_map<int, int32_t> newParameterIds_;  // by column position
    TextMap identifiers_;  // with `update`: the first item of each identifier
    // Reused across folds so that no string is allocated per cell.
    std::string folded_;
    // Counts down from -1, so a previewed item or value gets an id of its own without a write.
    int32_t nextPreviewId_ = -1;
    bool writing_ = true;  // false once a bad row stops an all-or-nothing import
    // The statements of the write, prepared once.
    std::optional<CDbStatement> setNote_, itemValues_, removeItemValue_, removeUnusedValue_;
    // The rows added, written a batch at a time with identifiers given here.
    std::optional<BatchInsert> addItems_, addValues_, addItemValues_;
    // Set by NextId before the first write; in a preview they stay 1.
    int32_t nextItemId_ = 1;
    int32_t nextValueId_ = 1;
};

namespace {

bool IsParameter(const ImportColumn& column)
{
    return column.use == ColumnUse::Parameter || column.use == ColumnUse::NewParameter;
}

std::string ColumnLabel(const ImportColumn& column)
{
    // A blank header is named by its 1-based position.
    return IsBlank(column.name) ? std::to_string(column.position + 1) : column.name;
}

// A cell's text in a message: quoted, cut when long.
std::string Shown(std::string_view text)
{
    constexpr int kLongest = 40;
    // Longer texts are cut to 40 characters followed by "...".
    return Utf8CharacterCount(text) <= kLongest ? Quoted(text)
                                                : Quoted(Utf8Left(text, kLongest) + "...");
}

// The case-folded text, as the store compares values, in a buffer kept between calls.
void FoldInto(std::string& folded, std::string_view text)
{
    // Pure ASCII lowers A to Z in place, so "Red" and "RED" both fold to "red"; a text with any
    // byte of 0x80 or more goes through CaseFolded.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        folded = CaseFolded(text);
        return;
    }
    folded.assign(text);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

}  // namespace

ImportReport CItemImport::Pass::Run(const ImportProgressFn& progress, const ImportCancelFn& cancel)
{
    // Copied for Summary, which words a refused preview by it.
    report_.skipBadRows = import_.settings_.skipBadRows;
    // Any mapping problem ends the pass before the file is reopened; the report shows the first
    // one.
    if (const std::vector<std::string> problems = import_.MappingProblems(); !problems.empty()) {
        report_.failure = problems.front();
        return report_;
    }
    Outcome done;
    // A preview needs no transaction: it reads the stored parameters and identifiers and writes
    // nothing.
    if (!write_) {
        done = Prepare();
        if (done)
            done = ReadRows(progress, cancel);
    } else if (CDbConnection& connection = import_.database_.Connection();
               connection.IsReadOnly() || connection.IsDamaged()) {
        done = Outcome::Failed(kUpdateNotSupportedText);
    } else {
        // The page cache half as large as the file (a tenth of what the rows take in the
        // dataset), within bounds: the rows are appended, and a large import builds its value
        // indexes at the end (DeferredIndexes), whose sort takes as much again.
        constexpr uint64_t kSmallestCache = 2 << 10, kLargestCache = 512 << 10;  // KiB
        // Traced: a 100 MiB file gives 104,857,600 / 2048 = 51,200 KiB, half its size. The clamp
        // keeps the cache between 2 MiB and 512 MiB.
        BulkWriteSettings bulk(
            import_.database_.Connection(),
            std::clamp<uint64_t>(import_.totalBytes_ / 2048, kSmallestCache, kLargestCache));
        std::optional<SuspendedWriteNotes> unnoted;
        // rowCount_ comes from Scan, so this choice is made before any row is read.
        if (import_.rowCount_ >= kBulkRows)
            unnoted.emplace(import_.database_.Connection());
        // Preparing, adding parameters, reading and writing all happen inside this one
        // transaction, so a failed outcome takes back what was written, which the bad-row case
        // below relies on.
        done = WriteInOneTransaction(import_.database_, [&] {
            Outcome written = Prepare();
            std::optional<DeferredIndexes> deferred;
            if (written && DefersIndexes()) {
                // The item index of the values is kept: the items are added past every
                // existing one, their values written item after item.
                deferred.emplace(import_.database_.Connection(),
                                 std::initializer_list<const char*>{"Values", "ItemValues"},
                                 std::initializer_list<const char*>{"ItemValues_ITEM_ID"});
                // The deferred indexes are dropped before the first row is written.
                if (!deferred->Drop())
                    written = Failure();
            }
            if (written)
                written = ReadRows(progress, cancel);
            // Bad rows in an all-or-nothing import: the transaction goes back.
            if (written && report_.badRows > 0 && !import_.settings_.skipBadRows)
                return Outcome::FailedSilently();
            // Restore runs only when every row was written and kept.
            if (written && deferred && !deferred->Restore())
                written = Failure();
            return written;
        });
    }
    // A cancel set its ending in ReadRows, and the report is returned as it is.
    if (report_.ending == ImportReport::Ending::Cancelled)
        return report_;
    // A silent failure here is the bad-row refusal, which the counts already explain; only a
    // failure with a message ends as Failed. Two bad rows in an import with skipBadRows off end as
    // RefusedBadRows.
    if (done.Succeeded() || done.Messages().empty()) {
        const bool refused = report_.badRows > 0 && !import_.settings_.skipBadRows;
        report_.ending = !write_   ? ImportReport::Ending::Previewed
                         : refused ? ImportReport::Ending::RefusedBadRows
                                   : ImportReport::Ending::Imported;
    } else {
        report_.ending = ImportReport::Ending::Failed;
        report_.failure = OneLine(done.FirstText());
    }
    if (report_.ending == ImportReport::Ending::Imported)
        import_.database_.Params().LoadParams();
    return report_;
}

// A large import into a dataset no larger than what it adds builds the value indexes once at the
// end (DeferredIndexes). Not with `update`: it reads an item's values through them row by row.
bool CItemImport::Pass::DefersIndexes() const
{
    // The largest item id ever used stands in for the count of existing items. 10,000 rows into a
    // dataset whose ids end at 3,000 defer the indexes; into one whose ids end at 20,000 they do
    // not.
    const int64_t existingItems = int64_t(nextItemId_) - 1;
    return !import_.settings_.update && import_.rowCount_ >= kBulkRows &&
           import_.rowCount_ >= existingItems;
}

Outcome CItemImport::Pass::Prepare()
{
    // The positions of the identifier and note columns are found once for the whole pass.
    const std::vector<ImportColumn>& columns = import_.columns_;
    for (const ImportColumn& column : columns) {
        if (column.use == ColumnUse::Identifier)
            identifierColumn_ = column.position;
        else if (column.use == ColumnUse::Note)
            noteColumn_ = column.position;
    }
    // Statements and ids come first. New parameters are added before the value lists are loaded,
    // so PropertyOf finds their ids.
    if (write_) {
        if (Outcome prepared = PrepareStatements(); !prepared)
            return prepared;
        if (Outcome added = AddParameters(); !added)
            return added;
    } else {
        // A preview only counts the parameters it would add.
        report_.newParameters = int(std::count_if(columns.begin(), columns.end(), [](auto& c) {
            return c.use == ColumnUse::NewParameter;
        }));
    }
    for (const ImportColumn& column : columns) {
        // Only text parameters share values by text, so only they need a value list; a new one
        // gets an empty list.
        if (IsParameter(column) && column.type == TYPE_ALPHANUMERIC) {
            if (Outcome loaded = LoadValueList(column); !loaded)
                return loaded;
        }
    }
    // Identifiers are needed only to match rows to stored items when updating.
    return import_.settings_.update ? LoadIdentifiers() : Outcome();
}

Outcome CItemImport::Pass::PrepareStatements()
{
    CDbConnection& connection = import_.database_.Connection();
    const auto prepare = [&](std::optional<CDbStatement>& statement, const char* sql) {
        statement.emplace(connection, sql, false);
        return statement->IsValid();
    };
    // Batched inserts for the three tables that take new rows; the pass gives their identifiers
    // from NextId.
    addItems_.emplace(connection, "ItemSet",
                      std::vector<std::string>{"ITEM_ID", "ITEM_IDENTIFIER", "ITEM_NOTE"}, 64);
    addValues_.emplace(connection, "Values",
                       std::vector<std::string>{"VALUE_ID", "PROPERTY_ID", "VALUE_ANUM",
                                                "VALUE_NUMBER", "VALUE_DATE"},
                       128);
    addItemValues_.emplace(connection, "ItemValues",
                           std::vector<std::string>{"ITEM_ID", "VALUE_ID"}, 256);
    // Any statement that fails to prepare, or an id that cannot be found, fails the pass before a
    // row is read.
    if (!addItems_->IsValid() || !addValues_->IsValid() || !addItemValues_->IsValid() ||
        !prepare(setNote_, "UPDATE [ItemSet] SET ITEM_NOTE = ?2 WHERE ITEM_ID = ?1") ||
        !prepare(itemValues_,
                 "SELECT iv.ITEMVALUE_ID, iv.VALUE_ID FROM [ItemValues] iv JOIN [Values] v "
                 "ON v.VALUE_ID = iv.VALUE_ID WHERE iv.ITEM_ID = ?1 AND v.PROPERTY_ID = ?2") ||
        !prepare(removeItemValue_, "DELETE FROM [ItemValues] WHERE ITEMVALUE_ID = ?1") ||
        !prepare(removeUnusedValue_, "DELETE FROM [Values] WHERE VALUE_ID = ?1 AND NOT EXISTS "
                                     "(SELECT 1 FROM [ItemValues] WHERE VALUE_ID = ?1)") ||
        !NextId("ItemSet", "ITEM_ID", nextItemId_) || !NextId("Values", "VALUE_ID", nextValueId_))
        return Failure();
    return {};
}

bool CItemImport::Pass::NextId(const char* table, const char* key, int32_t& id)
{
    CDbConnection& connection = import_.database_.Connection();
    // The table and key names come from this file's own calls, not from the imported data.
    CDbStatement largest(connection, std::string("SELECT MAX(") + key + ") FROM [" + table + "]",
                         false);
    if (largest.Next() != CDbStatement::Step::Row)
        return false;
    int64_t last = int64_t(largest.Column(0).ToDouble());
    // A dataset made by another program may have no sequence table: then there is nothing more.
    CDbStatement sequence(connection, "SELECT seq FROM sqlite_sequence WHERE name = ?1", false);
    // The sequence row can be higher than MAX when the last rows were deleted; taking the larger
    // of the two keeps such ids from being given again.
    if (sequence.IsValid() && sequence.Bind(1, CFieldValue::Text(table)) &&
        sequence.Next() == CDbStatement::Step::Row)
        last = std::max(last, int64_t(sequence.Column(0).ToDouble()));
    // A failed sequence query leaves an error on the connection; it is cleared so that a later
    // failure does not report it.
    connection.ClearLastError();
    // Ids are 32-bit, so a table whose last id is the largest int32 has no next one.
    if (last >= std::numeric_limits<int32_t>::max())
        return false;
    id = int32_t(last + 1);
    return true;
}

Outcome CItemImport::Pass::FlushAll()
{
    // Items and values are flushed before the item values that refer to them; the first failure
    // stops the rest.
    return addItems_->Flush() && addValues_->Flush() && addItemValues_->Flush() ? Outcome()
                                                                                : Failure();
}

// New parameters go after the existing ones, in the order of their columns.
Outcome CItemImport::Pass::AddParameters()
{
    CDbConnection& connection = import_.database_.Connection();
    CDbStatement count(connection, "SELECT COUNT(*) FROM [Property];", false);
    if (count.Next() != CDbStatement::Step::Row)
        return Failure();
    // The new sort orders start at the number of parameters: with 7 of them, the new ones take 7,
    // 8 and so on.
    int32_t sortOrder = count.Column(0).ToLong();
    CDbStatement add(connection,
                     "INSERT INTO [Property] (PROPERTY_NAME, TYPE_ID, PRESCISION, SORT_ORDER, "
                     "ALPHABETIC_ORDER) VALUES (?1, ?2, ?3, ?4, 0)",
                     false);
    for (const ImportColumn& column : import_.columns_) {
        if (column.use != ColumnUse::NewParameter)
            continue;
        if (!add.Bind(1, CFieldValue::Text(column.name)) ||
            !add.Bind(2, CFieldValue::Long(column.type)) ||
            !add.Bind(3, CFieldValue::Byte(uint8_t(column.precision))) ||
            !add.Bind(4, CFieldValue::Short(int16_t(sortOrder++))) || !add.Run())
            return Failure();
        // The insert gives no PROPERTY_ID, so the engine's key for the insert is the new
        // parameter's id.
        newParameterIds_[column.position] = LastId();
        ++report_.newParameters;
    }
    return {};
}

int32_t CItemImport::Pass::PropertyOf(const ImportColumn& column) const
{
    if (column.use == ColumnUse::Parameter)
        return column.propertyId;
    const auto added = newParameterIds_.find(column.position);
    // A preview's new parameter has no id yet and is keyed -1 - position, so column 3 becomes -4.
    return added != newParameterIds_.end() ? added->second : -1 - column.position;
}

Outcome CItemImport::Pass::LoadValueList(const ImportColumn& column)
{
    // The list is made for every text parameter, empty for a new one; only known parameters read
    // stored values.
    TextMap& values = valueLists_[PropertyOf(column)];
    if (column.use != ColumnUse::Parameter)
        return {};
    CDbStatement read(import_.database_.Connection(),
                      "SELECT VALUE_ID, VALUE_ANUM FROM [Values] WHERE PROPERTY_ID = ?1 AND "
                      "VALUE_ANUM IS NOT NULL ORDER BY VALUE_ID",
                      false);
    if (!read.Bind(1, CFieldValue::Long(column.propertyId)))
        return Failure();
    CDbStatement::Step step;
    while ((step = read.Next()) == CDbStatement::Step::Row) {
        FoldInto(folded_, read.Text(1));
        // Stored texts are folded the same way cells will be, and with VALUE_ID order emplace
        // keeps the lowest id among equal folds.
        values.emplace(folded_, read.Column(0).ToLong());  // the first of equal texts
    }
    return step == CDbStatement::Step::Done ? Outcome() : Failure();
}

Outcome CItemImport::Pass::LoadIdentifiers()
{
    CDbStatement read(import_.database_.Connection(),
                      "SELECT ITEM_ID, ITEM_IDENTIFIER FROM [ItemSet] ORDER BY ITEM_ID", false);
    CDbStatement::Step step;
    // Identifiers match exactly, not folded; with ITEM_ID order, the oldest item of a repeated
    // identifier is the one updated.
    while ((step = read.Next()) == CDbStatement::Step::Row)
        identifiers_.emplace(read.Text(1), read.Column(0).ToLong());
    return step == CDbStatement::Step::Done ? Outcome() : Failure();
}

Outcome CItemImport::Pass::ReadRows(const ImportProgressFn& progress, const ImportCancelFn& cancel)
{
    std::string error;
    // The file is read a second time, with the delimiter and encoding the scan used.
    const std::unique_ptr<std::istream> input = OpenSource(import_.source_, error);
    if (!input)
        return Outcome::Failed(error);
    CsvReader reader(*input, import_.delimiter_, import_.settings_.encoding);
    std::vector<std::string> fields;
    // The header was mapped by Scan and is skipped here.
    reader.ReadRecord(fields);  // the header
    while (reader.ReadRecord(fields)) {
        if (cancel && cancel()) {
            // The Cancelled ending survives Run's last steps, and the silent failure takes the
            // transaction back.
            report_.ending = ImportReport::Ending::Cancelled;
            return Outcome::FailedSilently();
        }
        if (IsEmptyRecord(fields))
            continue;
        ++report_.rows;
        const bool good = ParseRow(fields, reader.Row(), reader.RecordUnterminated());
        int32_t existing = 0;
        if (import_.settings_.update && good) {
            // Only a good row looks up its identifier, so cells_ is sure to hold its text.
            const auto found = identifiers_.find(cells_[size_t(identifierColumn_)].text);
            existing = found != identifiers_.end() ? found->second : 0;
        }
        // A preview keeps the first kPreviewRows rows, good or bad.
        if (!write_ && report_.preview.size() < size_t(kPreviewRows))
            KeepPreview(reader.Row(), existing != 0);
        if (!good) {
            ++report_.badRows;
            // Without skipBadRows, the first bad row stops the writes, but reading goes on so that
            // every bad row is counted and reported.
            writing_ = writing_ && import_.settings_.skipBadRows;
        } else if (writing_) {
            if (Outcome written = WriteRow(existing); !written)
                return written;
        }
        // The pass knows the scan's row count, so its progress has a total.
        if (progress && report_.rows % kProgressEvery == 0)
            progress({report_.rows, import_.rowCount_, reader.BytesRead(), import_.totalBytes_});
    }
    if (reader.ReadFailed())
        return Outcome::Failed("cannot read " + import_.source_.Name());
    // The encoding is judged after every row has been read; in an import the failure takes back
    // what was written.
    if (reader.FirstRowNotUtf8() != 0)
        return Outcome::Failed(import_.source_.Name() + " is not UTF-8 text (row " +
                               std::to_string(reader.FirstRowNotUtf8()) + ")");
    // Rows still held in the batches are written only when the writes were not stopped.
    if (write_ && writing_) {
        if (Outcome flushed = FlushAll(); !flushed)
            return flushed;
    }
    if (progress)
        progress({report_.rows, import_.rowCount_, reader.BytesRead(), import_.totalBytes_});
    return {};
}

bool CItemImport::Pass::ParseRow(const std::vector<std::string>& fields, int64_t row,
                                 bool unterminated)
{
    const std::vector<ImportColumn>& columns = import_.columns_;
    rowProblems_.clear();
    // The cells and problems of the previous row are reset.
    cells_.assign(columns.size(), Cell());
    cellProblems_.assign(columns.size(), std::string());
    if (unterminated)
        Problem(row, nullptr, "a quoted field is not closed before the end of the file");
    // Extra fields make a problem, while fewer fields than columns are read as empty cells.
    if (fields.size() > columns.size())
        Problem(row, nullptr,
                "too many fields (" + std::to_string(fields.size()) + ", the header names " +
                    std::to_string(columns.size()) + " columns)");
    for (size_t i = 0; i < columns.size(); ++i) {
        const std::string_view text = i < fields.size() ? std::string_view(fields[i]) : "";
        cellProblems_[i] = ParseCell(columns[i], text, cells_[i]);
        if (!cellProblems_[i].empty())
            Problem(row, &columns[i], cellProblems_[i]);
    }
    // A blank identifier makes the row bad even when every other cell parsed.
    if (cells_[size_t(identifierColumn_)].empty)
        Problem(row, nullptr, "the identifier is empty");
    return rowProblems_.empty();
}

std::string CItemImport::Pass::ParseCell(const ImportColumn& column, std::string_view text,
                                         Cell& cell) const
{
    const ImportSettings& settings = import_.settings_;
    if (column.use == ColumnUse::Skipped)
        return {};
    if (column.use == ColumnUse::Note) {
        // A note is kept untrimmed and is empty only when it is "", so a note made of spaces is
        // written as it stands.
        cell.empty = text.empty();
        cell.text = text;
        return {};
    }
    // A blank cell gives no value and no problem.
    if (IsBlank(text))
        return {};
    cell.empty = false;
    cell.text = text;
    // Text cells and identifiers only have the stored length limit to meet.
    if (column.use == ColumnUse::Identifier || column.type == TYPE_ALPHANUMERIC)
        return IsLongerThanStored(text)
                   ? "the text is longer than " + std::to_string(kStoredTextLimit) + " characters"
                   : std::string();
    if (column.type == TYPE_NUMERIC) {
        // The column's number style decides the separator: the locale's separator is used only
        // when Scan chose Locale.
        const char separator =
            column.numbers == NumberStyle::Locale ? settings.locale.decimalSeparator : '.';
        int decimals = 0;
        return ParseDecimalNumber(text, separator, cell.number, decimals)
                   ? std::string()
                   : Shown(text) + " is not a number";
    }
    const bool parsed = column.dates == DateStyle::ShortFormat
                            ? ParseShortDate(text, settings.locale.shortDateFormat, cell.date)
                            : ParseIsoDate(text, cell.date);
    return parsed ? std::string() : Shown(text) + " is not a date";
}

void CItemImport::Pass::Problem(int64_t row, const ImportColumn* column, const std::string& what)
{
    // Lines read like "row 12, column Price: ...", or without the column for problems of the whole
    // row; each line goes both to the row and to the report.
    std::string line = "row " + std::to_string(row);
    if (column)
        line += ", column " + ColumnLabel(*column);
    line += ": " + what;
    rowProblems_.push_back(line);
    report_.problems.push_back(std::move(line));
}

void CItemImport::Pass::KeepPreview(int64_t row, bool updates)
{
    PreviewRow& preview = report_.preview.emplace_back();
    preview.row = row;
    preview.updates = updates;
    preview.problems = rowProblems_;
    const std::vector<ImportColumn>& columns = import_.columns_;
    for (size_t i = 0; i < columns.size(); ++i) {
        const Cell& cell = cells_[i];
        PreviewCell& shown = preview.cells.emplace_back();
        shown.problem = cellProblems_[i];
        // Skipped and empty cells show nothing, but they still hold a place, so the cells line up
        // with the columns.
        if (cell.empty || columns[i].use == ColumnUse::Skipped)
            continue;
        // A problem shows the raw text. A number shows as it would be stored, through float and
        // with the parameter's precision, so 0.1 with precision 2 shows "0.10".
        if (!shown.problem.empty() || !IsParameter(columns[i]) ||
            columns[i].type == TYPE_ALPHANUMERIC)
            shown.text = cell.text;
        else if (columns[i].type == TYPE_NUMERIC)
            shown.text = FormatNumber(double(float(cell.number)), columns[i].precision);
        else
            shown.text = FormatIsoDate(cell.date);
    }
}

Outcome CItemImport::Pass::WriteRow(int32_t existingItem)
{
    const std::vector<ImportColumn>& columns = import_.columns_;
    const std::string_view identifier = cells_[size_t(identifierColumn_)].text;
    const Cell* note = noteColumn_ >= 0 ? &cells_[size_t(noteColumn_)] : nullptr;
    // A note column with an empty cell writes NULL; without a note column, an updated item's note
    // is left alone.
    const CFieldValue noteValue =
        note && !note->empty ? CFieldValue::Text(std::string(note->text)) : CFieldValue::Null();
    int32_t itemId = existingItem;
    if (existingItem != 0) {
        ++report_.itemsUpdated;
        // The item may be one this import added: its rows are written before it changes.
        if (write_) {
            if (Outcome flushed = FlushAll(); !flushed)
                return flushed;
            if (note && (!setNote_->Bind(1, CFieldValue::Long(itemId)) ||
                         !setNote_->Bind(2, noteValue) || !setNote_->Run()))
                return Failure();
        }
    } else {
        ++report_.itemsAdded;
        // Written items count up from nextItemId_, and previewed ones count down from -1.
        itemId = write_ ? nextItemId_++ : nextPreviewId_--;
        if (write_ && !addItems_->Add({CFieldValue::Long(itemId),
                                       CFieldValue::Text(std::string(identifier)), noteValue}))
            return Failure();
        // A later row with the same identifier then updates this new item instead of adding
        // another.
        if (import_.settings_.update)
            identifiers_.emplace(identifier, itemId);
    }
    for (size_t i = 0; i < columns.size(); ++i) {
        const ImportColumn& column = columns[i];
        if (!IsParameter(column))
            continue;
        // Every parameter column clears the item's values first, so an empty cell removes that
        // parameter's value from the item.
        if (existingItem != 0 && write_) {
            if (Outcome removed = RemoveValues(itemId, column); !removed)
                return removed;
        }
        const Cell& cell = cells_[i];
        if (cell.empty)
            continue;
        int32_t valueId = 0;
        Outcome added;
        // Texts share one Values row per folded text, while each number or date gets a row of its
        // own.
        if (column.type == TYPE_ALPHANUMERIC)
            added = ValueOf(column, cell.text, valueId);
        else if (column.type == TYPE_NUMERIC)
            added = AddValue(PropertyOf(column), CFieldValue::Single(float(cell.number)),
                             CFieldValue::Null(), valueId);
        else
            added = AddValue(PropertyOf(column), CFieldValue::Null(),
                             CFieldValue::Date(cell.date.Value()), valueId);
        if (!added)
            return added;
        if (write_ && !addItemValues_->Add({CFieldValue::Long(itemId), CFieldValue::Long(valueId)}))
            return Failure();
    }
    return {};
}

Outcome CItemImport::Pass::AddValue(int32_t propertyId, const CFieldValue& number,
                                    const CFieldValue& date, int32_t& valueId)
{
    // A preview only takes an id, and nothing is counted as a new value.
    if (!write_) {
        valueId = nextPreviewId_--;
        return {};
    }
    valueId = nextValueId_++;
    return addValues_->Add({CFieldValue::Long(valueId), CFieldValue::Long(propertyId),
                            CFieldValue::Null(), number, date})
               ? Outcome()
               : Failure();
}

Outcome CItemImport::Pass::ValueOf(const ImportColumn& column, std::string_view text,
                                   int32_t& valueId)
{
    TextMap& values = valueLists_[PropertyOf(column)];
    FoldInto(folded_, text);
    // Texts that are equal after folding share a value: "Red" then "red" give one value, stored as
    // "Red".
    if (const auto found = values.find(folded_); found != values.end()) {
        valueId = found->second;
        return {};
    }
    if (write_) {
        valueId = nextValueId_++;
        if (!addValues_->Add({CFieldValue::Long(valueId), CFieldValue::Long(PropertyOf(column)),
                              CFieldValue::Text(std::string(text)), CFieldValue::Null(),
                              CFieldValue::Null()}))
            return Failure();
    } else {
        valueId = nextPreviewId_--;
    }
    // The new value joins the list, so later cells with the same text reuse it.
    values.emplace(folded_, valueId);
    ++report_.newValues;
    return {};
}

// Before an updated item takes a column's cell: its values of that parameter go, and a number or
// a date no other item carries goes with them (each item has its own).
Outcome CItemImport::Pass::RemoveValues(int32_t itemId, const ImportColumn& column)
{
    std::vector<std::pair<int32_t, int32_t>> rows;  // ITEMVALUE_ID, VALUE_ID
    if (!itemValues_->Bind(1, CFieldValue::Long(itemId)) ||
        !itemValues_->Bind(2, CFieldValue::Long(PropertyOf(column))))
        return Failure();
    CDbStatement::Step step;
    while ((step = itemValues_->Next()) == CDbStatement::Step::Row)
        rows.emplace_back(itemValues_->Column(0).ToLong(), itemValues_->Column(1).ToLong());
    // Every row is read and the statement reset before any delete runs, so the deletes do not
    // change rows the query is still stepping over.
    if (step != CDbStatement::Step::Done || !itemValues_->Reset())
        return Failure();
    for (const auto& [itemValueId, valueId] : rows) {
        if (!removeItemValue_->Bind(1, CFieldValue::Long(itemValueId)) || !removeItemValue_->Run())
            return Failure();
        // Text values are shared by text and stay; a number or a date goes only when no item value
        // still refers to it.
        if (column.type != TYPE_ALPHANUMERIC &&
            (!removeUnusedValue_->Bind(1, CFieldValue::Long(valueId)) ||
             !removeUnusedValue_->Run()))
            return Failure();
    }
    return {};
}

// ---- The passes ---------------------------------------------------------------------------------------------

ImportReport CItemImport::Preview(const ImportProgressFn& progress, const ImportCancelFn& cancel)
{
    // Each call makes a fresh pass. It needs a finished Scan; otherwise MappingProblems reports
    // the file as not read.
    return Pass(*this, false).Run(progress, cancel);
}

ImportReport CItemImport::Import(const ImportProgressFn& progress, const ImportCancelFn& cancel)
{
    // The write pass runs in one transaction, and its report says whether it was imported,
    // refused, cancelled or failed.
    return Pass(*this, true).Run(progress, cancel);
}
