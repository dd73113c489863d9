/*
 * Opens a dataset, either a file through the SQLite engine or a server dataset through the server
 * engine, and runs the program's Jet-dialect statements on it through four shared recordsets. Open
 * goes through a fixed order: Close, open the engine, refuse anything without a Property table,
 * check the storage, check the schema, and only then mark the connection open and start noting
 * writes. A sound storage check can be handed from one connection to the next open through a
 * mutex-guarded file state. A step callback set on each engine checks the work check and the
 * command timeout during statements. Field values are turned into display text.
 */
#include "store/DbConnection.h"

#include "platform/WaitCursor.h"
#include "store/DatasetSchema.h"
#include "store/DatasetWrites.h"
#include "store/JetSql.h"
#include "store/ServerEngine.h"
#include "store/SqliteEngine.h"

#include <QDate>
#include <QLocale>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Identifies the file and its last change so two looks can be compared; nullopt when stat fails.
// Times are folded into nanoseconds: tv_sec 2 and tv_nsec 5 give 2000000005.
std::optional<DatasetFileState> StateOf(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const timespec& time) {
        return int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return DatasetFileState{uint64_t(info.st_dev), uint64_t(info.st_ino), int64_t(info.st_size),
                            nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

// A file quick_check found sound, as it stood then, handed on to the open that follows
// (CDbConnection::HandOnSoundCheck). Taken by the next open whichever file it opens, and used
// only when that is the same file, unchanged since (a write, a replacement or a copy over it
// changes its state).
std::mutex soundFileLock;
std::optional<DatasetFileState> soundFile;

// Every call clears the handed-on state, matched or not, so a state handed on is used by one open
// at most. False when the file cannot be stat'ed or nothing was handed on.
bool TakeHandedOnSoundCheck(const std::string& path)
{
    const std::optional<DatasetFileState> state = StateOf(path);
    const std::lock_guard<std::mutex> lock(soundFileLock);
    const bool same = state && soundFile && *state == *soundFile;
    soundFile.reset();
    return same;
}

constexpr const char* kProviderPrefix = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=";
constexpr const char* kWorkSuffix = ";Persist Security Info=False;";
constexpr const char* kEngineSource = "SQLite";
constexpr const char* kGeneralError = "IDS_GENERAL_ERROR";
constexpr const char* kTableListEmpty = "IDS_TABLE_LIST_EMPTY";
constexpr const char* kTablesUnavailable = "IDS_SCHEMA_TABLES_UNAVAILABLE";

// Truncated to whole seconds, and hours do not wrap: 3725 s gives "Exec time: 01:02:05".
std::string FormatExecTime(std::chrono::steady_clock::duration elapsed)
{
    const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    char text[64];
    std::snprintf(text, sizeof text, "Exec time: %02lld:%02lld:%02lld", seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
    return text;
}

// to_chars ignores the locale, so the decimal separator is always a period: 1234.5 gives
// "1.234500e+03".
std::string ScientificText(double value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    return std::string(buffer, result.ptr);
}

// The calendar is filled by hand so that %c can show the weekday. Qt numbers weekdays 1 (Monday)
// to 7 (Sunday), and % 7 turns Sunday into tm's 0. Empty when the date has no parts, or when
// strftime's result does not fit the buffer and it returns 0.
std::string LocaleDateTimeText(const AutomationDate& date)
{
    DateTimeParts parts;
    if (!date.ToParts(parts))
        return {};
    const QDate day(parts.year, parts.month, parts.day);
    std::tm calendar{};
    calendar.tm_year = parts.year - 1900;
    calendar.tm_mon = parts.month - 1;
    calendar.tm_mday = parts.day;
    calendar.tm_hour = parts.hour;
    calendar.tm_min = parts.minute;
    calendar.tm_sec = parts.second;
    calendar.tm_wday = day.dayOfWeek() % 7;
    calendar.tm_yday = day.dayOfYear() - 1;
    char text[128];
    const size_t length = std::strftime(text, sizeof text, "%c", &calendar);
    return std::string(text, length);
}

// The amount is held in ten-thousandths: 12345678 gives 1234.5678, written with the locale's
// decimal separator, without group separators, and with as few digits as represent it.
std::string CurrencyText(int64_t tenThousandths)
{
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale
        .toString(static_cast<double>(tenThousandths) / 10000.0, 'f',
                  QLocale::FloatingPointShortest)
        .toStdString();
}

// How messages name a dataset: a file by its path, a server dataset by its name without a
// password.
std::string DatasetName(const std::string& path)
{
    return IsServerDatasetName(path) ? ServerDisplayName(path) : path;
}

std::string DatasetNoun(const std::string& path)
{
    return (IsServerDatasetName(path) ? "dataset " : "file ") + DatasetName(path);
}

}  // namespace

// Both tests must pass: at least one of the three write permission bits set, and access granting
// write to this process.
bool IsWritableFile(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || (status.st_mode & 0222) == 0)
        return false;
    return ::access(path.c_str(), W_OK) == 0;
}

// Descriptions joined by blank lines, with the final separator cut off: "a" and "b" give "a\n\nb".
// Empty descriptions leave nothing, and the failure's own source and description are used instead.
std::string BuildErrorText(const std::vector<DbError>& collection, const DbError& failure)
{
    std::string text;
    for (const DbError& error : collection)
        text += error.description + "\n\n";
    text.resize(text.size() >= 2 ? text.size() - 2 : 0);
    if (text.empty())
        text = "\nSource: " + failure.source + "; Description: " + failure.description;
    return text;
}

// Each recordset is made once and bound to this connection. Later statements close and reopen it
// rather than replacing it.
CDbConnection::CDbConnection()
{
    for (auto& recordset : recordsets_)
        recordset = std::make_unique<CDbRecordset>(*this);
    invalidRecordset_ = std::make_unique<CDbRecordset>(*this);
}

CDbConnection::~CDbConnection() { Close(); }

// ---- Connection strings ----------------------------------------------------------------------

std::string CDbConnection::MakeConnectionString(const std::string& path)
{
    return std::string(kProviderPrefix) + "\"" + path + "\"" + kWorkSuffix;
}

std::string CDbConnection::MakeCompactConnectionString(const std::string& path)
{
    return std::string(kProviderPrefix) + "\"" + path + "\";";
}

// Three conditions must all hold: the prefix with its opening quote, a closing quote that is not
// immediately after it (an empty path is refused), and exactly ";" or the work suffix after that
// quote. For a"b the path stops at the inner quote, the rest starts with b, and the string is
// refused.
bool CDbConnection::PathFromConnectionString(const std::string& connectionString, std::string& path)
{
    const std::string prefix = std::string(kProviderPrefix) + "\"";
    if (connectionString.compare(0, prefix.size(), prefix) != 0)
        return false;
    const size_t close = connectionString.find('"', prefix.size());
    if (close == std::string::npos || close == prefix.size())
        return false;
    const std::string rest = connectionString.substr(close + 1);
    if (rest != ";" && rest != kWorkSuffix)
        return false;
    path = connectionString.substr(prefix.size(), close - prefix.size());
    return true;
}

// ---- Opening and closing ---------------------------------------------------------------------

Outcome CDbConnection::Open(const std::string& connectionString, bool readOnly)
{
    // Close resets everything first. The connection string is kept even when the open fails. A
    // server dataset name is used whole as the path.
    Close();
    WaitCursor wait;
    const auto started = std::chrono::steady_clock::now();
    connectionString_ = connectionString;
    lastError_.clear();
    std::string path;
    if (IsServerDatasetName(connectionString))
        path = connectionString;
    else if (!PathFromConnectionString(connectionString, path)) {
        lastError_ = BuildErrorText(
            {{"The connection string is not valid: " + connectionString, kEngineSource}}, {});
        return FailOpen();
    }
    // The order matters. A file without a Property table is refused before its storage is scanned.
    // CheckSoundness may replace the engine with a read-only one, and CheckSchema then reads
    // through that one.
    if (!OpenFile(path, readOnly) || !CheckIsDataset(path) || !CheckSoundness(path) ||
        !CheckSchema(path))
        return FailOpen();
    path_ = path;
    // state_ becomes 1 only after every check, so IsOpen and IsDamaged stay false throughout a
    // failed open.
    state_ = 1;
    StartNotingWrites(*this);
    dbmsName_ = engine_->Name();
    dbmsVersion_ = engine_->Version();
    providerName_ = engine_->Provider();
    execTimeText_ = FormatExecTime(std::chrono::steady_clock::now() - started);
    return {};
}

// Replaces any engine already held. readOnly_ takes the engine's answer, which may be read-only
// even when writing was asked for.
bool CDbConnection::OpenFile(const std::string& path, bool readOnly)
{
    if (IsServerDatasetName(path))
        engine_ = std::make_unique<ServerEngine>();
    else
        engine_ = std::make_unique<SqliteEngine>();
    // The callback holds this connection. The connection owns the engine, so the engine does not
    // outlive what the callback refers to.
    engine_->SetStepCheck([this] { return StepCheckSaysStop(); });
    std::string error;
    if (engine_->Open(path, readOnly, error)) {
        readOnly_ = engine_->IsReadOnly();
        return true;
    }
    lastError_ = BuildErrorText({{error, kEngineSource}}, {});
    return false;
}

// A dataset is a database with a Property table; anything else is refused before it is read
// further or written.
bool CDbConnection::CheckIsDataset(const std::string& path)
{
    bool hasProperty = false;
    if (!engine_->FindTable("Property", hasProperty)) {
        lastError_ =
            BuildErrorText({{engine_->ErrorText() + ": " + DatasetName(path), kEngineSource}}, {});
        return false;
    }
    if (!hasProperty)
        lastError_ =
            "The " + DatasetNoun(path) + " is not a Tavrin dataset: it has no Property table.";
    return hasProperty;
}

// A file whose b-trees are damaged is opened again read-only: what can be read of it is still
// shown and exported, and no statement, the write test's included, can change it further.
bool CDbConnection::CheckSoundness(const std::string& path)
{
    // A handed-on check, or an engine that cannot check, leaves soundState_ empty. Such a
    // connection therefore has nothing to hand on.
    if (TakeHandedOnSoundCheck(path))
        return true;
    // Taken before the check: a write while it reads makes the state another.
    const std::optional<DatasetFileState> before = StateOf(path);
    std::string problem;
    const FileCheck check = engine_->CheckStorage(problem);
    if (check == FileCheck::NotSupported)
        return true;
    if (check == FileCheck::Sound) {
        soundState_ = before;
        return true;
    }
    if (check == FileCheck::Unchecked) {
        lastError_ = BuildErrorText({{problem + ": " + path, kEngineSource}}, {});
        return false;
    }
    // damage_ is set before the reopen, so IsDamaged holds once the open completes. If the reopen
    // fails, FailOpen clears it again.
    damage_ = problem;
    engine_->Close();
    return OpenFile(path, true);
}

// Every table and column the program reads must be there (after the upgrades' own): a query over
// a missing table would answer with the wrong rows instead of failing.
bool CDbConnection::CheckSchema(const std::string& path)
{
    std::vector<std::string> missing;
    std::string error;
    if (!FindMissingDatasetParts(*engine_, missing, error)) {
        lastError_ = BuildErrorText({{error + ": " + DatasetName(path), kEngineSource}}, {});
        return false;
    }
    if (missing.empty())
        return true;
    lastError_ = "The " + DatasetNoun(path) + " is not a complete Tavrin dataset: it lacks " +
                 ListOfParts(missing) + ". It was not opened and nothing was written to it.";
    return false;
}

void CDbConnection::HandOnSoundCheck() const
{
    // The file is stat'ed again, so a file changed since its check is not handed on. A damaged
    // file never is.
    if (!IsOpen() || IsDamaged() || !soundState_ || StateOf(path_) != soundState_)
        return;
    const std::lock_guard<std::mutex> lock(soundFileLock);
    soundFile = soundState_;
}

std::string CDbConnection::DamageNotice() const
{
    if (!IsDamaged())
        return {};
    return "The dataset " + path_ + " is damaged (" + damage_ +
           "). It is opened read-only: nothing will be written to it, and what can be read of it can "
           "still be viewed and exported.";
}

// Lets go of what a failed open left behind; the failure carries lastError for the caller to show.
Outcome CDbConnection::FailOpen()
{
    // connectionString_ and lastError_ are left as they are, for the caller to show.
    engine_.reset();
    state_ = 0;
    readOnly_ = false;
    damage_.clear();
    soundState_.reset();
    return Outcome::Failed(lastError_, "error1");
}

void CDbConnection::Close()
{
    WaitCursor wait;
    // Marked closed before write notes stop and the recordsets close. A failing engine close
    // overwrites lastError_.
    state_ = 0;
    StopNotingWrites(*this);
    for (auto& recordset : recordsets_)
        recordset->Close();
    if (engine_ && !engine_->Close())
        lastError_ = BuildErrorText({{engine_->ErrorText(), kEngineSource}}, {});
    engine_.reset();
    readOnly_ = false;
    damage_.clear();
    soundState_.reset();
    path_.clear();
}

// ---- Statements ----------------------------------------------------------------------------------

CDbRecordset& CDbConnection::Recordset(int index)
{
    // A bad index gets the shared spare recordset instead of an out-of-range access.
    if (index < 0 || index >= kRecordsetCount)
        return *invalidRecordset_;
    return *recordsets_[static_cast<size_t>(index)];
}

bool CDbConnection::Execute(const std::string& sql, int index, bool asTable)
{
    if (index < 0 || index >= kRecordsetCount) {
        lastError_ = "There is no recordset " + std::to_string(index) + ".";
        lastStatement_.clear();
        return false;
    }
    return ExecuteOn(Recordset(index), sql,
                     index == kReadOnlyRecordset ? LOCK_READONLY : LOCK_OPTIMISTIC, asTable);
}

// The recordset is closed even when the statement then fails, so its old rows are gone either way.
bool CDbConnection::ExecuteOn(CDbRecordset& recordset, const std::string& sql, RecordsetLock lock,
                              bool asTable)
{
    recordset.Close();
    lastStatement_ = sql;
    const auto started = std::chrono::steady_clock::now();
    bool executed = false;
    try {
        std::string translated, error;
        if (!IsOpen())
            lastError_ = "No dataset is open.";
        else if (!TranslateJetSql(asTable ? "SELECT * FROM " + sql : sql, translated, error,
                                  engine_->Dialect()))
            lastError_ = error;
        else {
            // The deadline is armed only around the recordset open; a timeout of 0 leaves it
            // unarmed. A timeout of 30 gives a deadline 30 s after the start.
            timeoutArmed_ = commandTimeout_ > 0;
            deadline_ = started + std::chrono::seconds(commandTimeout_);
            executed = recordset.Open(translated, lock);
        }
    } catch (const std::exception&) {
        lastError_ = kGeneralError;
        executed = false;
    }
    // Disarmed and the time recorded on every path, success, failure or exception alike.
    timeoutArmed_ = false;
    execTimeText_ = FormatExecTime(std::chrono::steady_clock::now() - started);
    if (!executed)
        lastStatement_.clear();
    return executed;
}

// Once interrupted, keepGoing is not asked again and every later step stops. The timeout is looked
// at only while a statement has it armed.
bool CDbConnection::StepCheckSaysStop()
{
    if (keepGoing_ && (workInterrupted_ || !keepGoing_()))
        workInterrupted_ = true;
    if (workInterrupted_)
        return true;
    return timeoutArmed_ && std::chrono::steady_clock::now() > deadline_;
}

// Records whether a transaction was already open, so that ClearWorkCheck rolls back only one begun
// under this check.
void CDbConnection::SetWorkCheck(std::function<bool()> keepGoing)
{
    keepGoing_ = std::move(keepGoing);
    workInterrupted_ = false;
    inTransactionAtCheck_ = IsEngineOpen() && engine_->InTransaction();
}

// Rolls back only when the check interrupted work and a transaction has been open since the check
// was set. A transaction the caller had open before is left to the caller.
void CDbConnection::ClearWorkCheck()
{
    const bool interrupted = workInterrupted_;
    keepGoing_ = nullptr;
    workInterrupted_ = false;
    if (interrupted && IsEngineOpen() && !inTransactionAtCheck_ && engine_->InTransaction())
        engine_->Execute("ROLLBACK");
}

// The engine's running total is used, so only the difference between two readings means something.
uint64_t CDbConnection::ChangeCount() const { return IsEngineOpen() ? engine_->TotalChanges() : 0; }

sqlite3* CDbConnection::Handle() const { return SqliteHandleOf(Engine()); }

bool CDbConnection::ReportEngineError()
{
    const std::string message = IsEngineOpen() ? engine_->ErrorText() : "No dataset is open.";
    lastError_ = BuildErrorText({{message, kEngineSource}}, {message, kEngineSource});
    return false;
}

// Three failures with their own texts: an unreadable list, an unfinished listing, and a dataset
// with no tables. Names Colors and Combo give "[Colors][Combo]".
bool CDbConnection::GetTableList(std::string& tables)
{
    tables.clear();
    std::vector<std::string> names;
    const DbEngine::ListResult listed =
        IsEngineOpen() ? engine_->TableNames(names) : DbEngine::ListResult::Unreadable;
    if (listed == DbEngine::ListResult::Unreadable) {
        lastError_ = IsEngineOpen() ? BuildErrorText({{engine_->ErrorText(), kEngineSource}}, {})
                                    : kTablesUnavailable;
        return false;
    }
    if (listed == DbEngine::ListResult::Unfinished) {
        lastError_ = kTablesUnavailable;
        return false;
    }
    for (const std::string& name : names)
        tables += '[' + name + ']';
    if (tables.empty()) {
        lastError_ = kTableListEmpty;
        return false;
    }
    return true;
}

std::string CDbConnection::VariantToText(const CFieldValue& value)
{
    char text[64];
    switch (value.Kind()) {
    case VT_EMPTY:
    case VT_NULL: return "NULL";
    case VT_I2:
        // The value is cast to short first, so only its low 16 bits are shown for %hd.
        std::snprintf(text, sizeof text, "%hd", static_cast<short>(value.ToLong()));
        return text;
    case VT_I4: std::snprintf(text, sizeof text, "%d", value.ToLong()); return text;
    case VT_R4:
    case VT_R8: return ScientificText(value.ToDouble());
    case VT_CY: return CurrencyText(value.CurrencyValue());
    case VT_DATE: return LocaleDateTimeText(value.ToDate());
    case VT_BSTR: return value.Bytes();
    case VT_BOOL: return value.ToBool() ? "TRUE" : "FALSE";
    case VT_UI1:
        // Two uppercase hex digits at least: 10 gives "0x0A".
        std::snprintf(text, sizeof text, "0x%02hX", static_cast<unsigned short>(value.ToLong()));
        return text;
    default: {
        const std::string name = VariantKindName(value.Kind());
        return name.empty() ? "<Unknown>" : name;
    }
    }
}

// Out-of-range counts fall back to the default, not to the nearest bound: 0 gives 1000.
void CDbConnection::SetCacheSize(int rows)
{
    cacheSize_ = rows >= 1 && rows <= 999999 ? rows : kDefaultCacheSize;
}

// Out of range means no timeout: 100000 gives 0.
void CDbConnection::SetCommandTimeout(int seconds)
{
    commandTimeout_ = seconds >= 0 && seconds <= 99999 ? seconds : 0;
}
