/*
 * Holds the one dataset the program works on: its connection, a recordset of its own, the
 * parameter and item lists, and the observers told when a dataset opens and closes. Every ad hoc
 * query and every colour read or write goes through that own recordset. OpenDataset closes any
 * earlier dataset, empties the lists and connects, read-only when opened for reading or when the
 * file is taken from the template folder. RunFirstLoads does nothing unless a dataset is open.
 * Compaction closes the dataset, vacuums a sound file into a temporary copy and puts the copy in
 * its place, keeping the previous content as a backup.
 */
#include "store/DovaneDatabase.h"

#include "platform/ReplaceFile.h"
#include "platform/Settings.h"
#include "platform/WaitCursor.h"
#include "store/DatasetSchema.h"
#include "store/ServerEngine.h"
#include "store/SqliteEngine.h"
#include "store/StoreRecordset.h"
#include "store/TextRules.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Size in bytes under which CompactDataset leaves a file alone.
constexpr long long kCompactionThreshold = 1'000'000;

// Created by the write test when missing; OBJECT_ID2 and OBJECT_ID3 default to 0, which is what a
// row gets when SaveColor is given no second or third id.
constexpr const char* kCreateColours =
    "CREATE TABLE Colors(ID int IDENTITY(1,1) primary key not null, OBJECT_TYPE int, "
    "OBJECT_ID int, OBJECT_ID2 int DEFAULT 0, OBJECT_ID3 int DEFAULT 0, COLOR_FG int, "
    "COLOR_BG int);";

// Both numbers are taken as long long, so %lld matches even when callers pass int. A second number
// the format does not use is ignored, and output longer than 255 characters is cut.
std::string Format(const char* format, long long a, long long b = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The running program's folder comes from Qt when an application object exists, otherwise from the
// /proc/self/exe link; it is empty when neither works.
std::string ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath().toStdString();
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

// The file name's last "." (never one of a folder's name); npos when the name has none.
size_t ExtensionDot(const std::string& path)
{
    // For example, /data/v1.2/set has its last dot before the last slash and yields npos, while
    // /data/set.db yields the position of the dot before db.
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash)
               ? std::string::npos
               : dot;
}

// True only for a regular file that can also be opened for reading; a folder, a missing path or an
// unreadable file gives false.
bool IsReadableFile(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    std::ifstream probe(path, std::ios::binary);
    return probe.good();
}

// Whether the file is a whole, sound dataset (an SQLite database that passes quick_check and has
// every table and column the program reads), read without writing anything. Only such a file is
// compacted: copying a damaged one would carry over what is wrong and drop what can still be read.
bool IsSoundDatasetFile(const std::string& path)
{
    SqliteEngine file;
    std::string problem;
    std::vector<std::string> missing;
    return file.Open(path, true, problem) && file.CheckStorage(problem) == FileCheck::Sound &&
           FindMissingDatasetParts(file, missing, problem) && missing.empty();
}

bool SyncFile(const std::string& path)
{
    // Flushes the file's data to disk so the compacted copy is whole before it takes the dataset's
    // name; a file that cannot be opened counts as unsynced.
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// The backup keeps the previous content under <base>.bak: a second name for the same file (or a
// copy where links are not possible), so the dataset's own name never goes without a file.
bool KeepBackup(const std::string& path, const std::string& backup)
{
    std::error_code error;
    // The old backup is removed first because link fails when its target name exists; when linking
    // fails, for instance across file systems, a copy takes its place.
    fs::remove(backup, error);
    if (::link(path.c_str(), backup.c_str()) == 0)
        return true;
    return fs::copy_file(path, backup, fs::copy_options::overwrite_existing, error);
}

}  // namespace

// Both connection strings must resolve to file paths. The source is opened read-only and VACUUM
// INTO writes a compacted copy to the destination, whose path is bound as a parameter rather than
// spliced into the SQL; success also needs the copy synced to disk.
bool CompactDatabase(const std::string& source, const std::string& destination, std::string& error)
{
    std::string sourcePath, destinationPath;
    if (!CDbConnection::PathFromConnectionString(source, sourcePath)) {
        error = "The connection string is not valid: " + source;
        return false;
    }
    if (!CDbConnection::PathFromConnectionString(destination, destinationPath)) {
        error = "The connection string is not valid: " + destination;
        return false;
    }
    sqlite3* db = nullptr;
    bool compacted = false;
    if (sqlite3_open_v2(sourcePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        compacted =
            sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_bind_text(statement, 1, destinationPath.c_str(), -1, SQLITE_TRANSIENT) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_finalize(statement);
    }
    if (!compacted)
        error = db ? sqlite3_errmsg(db) : "out of memory";
    // sqlite3_close accepts a null handle, so this runs on every path.
    sqlite3_close(db);
    return compacted && SyncFile(destinationPath);
}

// params_ and items_ are handed this database, and ownRecordset_ works on connection_.
CDovaneDatabase::CDovaneDatabase() : ownRecordset_(connection_), params_(*this), items_(*this) {}

CDovaneDatabase::~CDovaneDatabase() { CloseDataset(); }

CDovaneDatabase& TheDatabase()
{
    // A function-local static: made on the first call and shared by every caller afterwards.
    static CDovaneDatabase database;
    return database;
}

void CDovaneDatabase::AddObserver(IDatasetObserver* observer)
{
    // Null observers and ones already listed are ignored, so each listed observer is told once per
    // event.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void CDovaneDatabase::RemoveObserver(IDatasetObserver* observer)
{
    // Removes every copy of the pointer; an observer that is not listed leaves the list as it was.
    std::erase(observers_, observer);
}

// ---- Opening, closing, compacting ------------------------------------------------------------

Outcome CDovaneDatabase::OpenDataset(const std::string& path, OpenFor purpose)
{
    if (IsOpen())
        CloseDataset();
    // The path is kept before any check, so a failed open still leaves the screens titled with it.
    // Names of server datasets skip the file-existence check.
    currentDatasetPath_ = path;
    std::error_code error;
    if (!IsServerDatasetName(path) && !fs::exists(path, error))
        return Outcome::Failed(kInvalidPathText, path);
    for (IDatasetObserver* observer : observers_)
        observer->DatasetOpening(path);
    // The lists are emptied before connecting, so nothing from the previous dataset survives even
    // when this connection fails; this also clears the write refusal.
    EmptyLists();
    Outcome opened;
    // Files in the template folder are always opened read-only, whatever the purpose.
    const bool readOnly = purpose == OpenFor::Reading || IsInTemplateFolder(path);
    if (const Outcome connected =
            connection_.Open(CDbConnection::MakeConnectionString(path), readOnly);
        !connected) {
        // The open goes through without a dataset: the user learns why, and the screens show an
        // empty dataset under the path's title.
        for (const ShownMessage& message : connected.Messages())
            opened.Tell(message.text, message.caption, message.style);
        opened.Tell(kErrorOpeningDatasetText, {}, MB_OK | MB_ICONERROR);
    }
    // Observers learn whether the connection came up. When it did not, the outcome carries the
    // connection's messages followed by a general one.
    for (IDatasetObserver* observer : observers_)
        observer->DatasetOpened(currentDatasetPath_, IsOpen());
    return opened;
}

Outcome CDovaneDatabase::CheckDatasetFile(const std::string& path) const
{
    // A separate read-only connection tests the file without touching the open dataset.
    CDbConnection probe;
    const Outcome opened = probe.Open(CDbConnection::MakeConnectionString(path), true);
    // The open that follows the check takes its quick_check as done.
    probe.HandOnSoundCheck();
    probe.Close();
    if (opened)
        return {};
    // Example: with path /d/a.db and engine text unable to open database: /d/a.db, the suffix is
    // cut and the message becomes Unable to open dataset /d/a.db: unable to open database. A
    // reason that still names the path elsewhere is shown as it stands.
    std::string reason = opened.FirstText("it cannot be read");
    // The engine's text ends with the path; the message names it once, in front.
    const std::string pathSuffix = ": " + path;
    if (reason.size() > pathSuffix.size() &&
        reason.compare(reason.size() - pathSuffix.size(), pathSuffix.size(), pathSuffix) == 0)
        reason.resize(reason.size() - pathSuffix.size());
    if (reason.find(path) != std::string::npos)
        return Outcome::Failed(reason, {}, MB_OK | MB_ICONERROR);
    return Outcome::Failed("Unable to open dataset " + path + ": " + reason + ".", {},
                           MB_OK | MB_ICONERROR);
}

std::string CDovaneDatabase::ReadOnlyReason() const
{
    // Nothing to say when no dataset is open or when writes go through. Causes are checked in
    // order: damage, the template folder, missing write permission on a local file, and otherwise
    // the connection's plain refusal.
    if (!IsOpen() || !writeRefused_)
        return {};
    if (connection_.IsDamaged())
        return kReadOnlyDamagedText;
    if (IsInTemplateFolder(currentDatasetPath_))
        return kReadOnlyTemplateText;
    if (!IsServerDatasetName(currentDatasetPath_) && !IsWritableFile(currentDatasetPath_))
        return kReadOnlyNoPermissionText;
    return kReadOnlyRefusedText;
}

bool CDovaneDatabase::IsInTemplateFolder(const std::string& path) const
{
    // Both paths are made canonical so links and relative names compare equal. Only files directly
    // in the template folder count, and a path that cannot be resolved counts as outside.
    if (templateDir_.empty())
        return false;
    std::error_code error;
    const fs::path folder = fs::canonical(templateDir_, error);
    if (error)
        return false;
    const fs::path file = fs::canonical(path, error);
    return !error && file.parent_path() == folder;
}

void CDovaneDatabase::RunFirstLoads()
{
    // The write test comes first, so writeRefused_ is settled before the type names and parameters
    // load.
    if (!IsOpen())
        return;
    UpgradeColoursAndTestWrite();
    LoadTypeNames();
    params_.LoadParams();
}

void CDovaneDatabase::CloseDataset()
{
    // The wait cursor shows while the recordsets and the connection close. Recordsets are released
    // before the connection, and observers hear DatasetClosed only when a connection was open.
    WaitCursor wait;
    if (!connection_.IsOpen())
        return;
    ownRecordset_.Close();
    params_.ReleaseRecordsets();
    items_.ReleaseRecordsets();
    connection_.Close();
    for (IDatasetObserver* observer : observers_)
        observer->DatasetClosed();
}

void CDovaneDatabase::EmptyLists()
{
    typeNames_.clear();
    params_.Clear();
    items_.Clear();
    writeRefused_ = false;
}

Outcome CDovaneDatabase::CompactDataset()
{
    // With no dataset path there is nothing to compact; every early exit here is silent, so the
    // user sees no message.
    if (currentDatasetPath_.empty())
        return Outcome::FailedSilently();
    CloseDataset();
    // A dataset reached through a symbolic link is compacted where it lives: its temporary and
    // backup files go beside the file itself, and the link stays a link.
    const std::string path = FinalTarget(currentDatasetPath_);
    if (!IsReadableFile(path))
        return Outcome::FailedSilently();
    std::error_code error;
    // A file whose size cannot be read, or that is under a million bytes, is left uncompacted.
    const auto oldSize = static_cast<long long>(fs::file_size(path, error));
    if (error || oldSize < kCompactionThreshold)
        return Outcome::FailedSilently();
    // A file marked read-only is left as it is, and so is one that is not a sound dataset.
    const size_t dot = ExtensionDot(path);
    if (dot == std::string::npos || !IsWritableFile(path) || !IsSoundDatasetFile(path))
        return Outcome::FailedSilently();
    WaitCursor wait;
    // base is the path without its extension: /d/set.db gives /d/set, so the copies are /d/set.tmp
    // and /d/set.bak.
    const std::string base = path.substr(0, dot);
    // The compacted copy is made as <base>.tmp; the previous content is kept as <base>.bak
    // before the copy takes the dataset's name in one step, so a failure at any point leaves
    // the previous content in place.
    std::string engineFailure, failure;
    // ReplaceFileByName calls the lambda with the temporary name; the lambda vacuums into it and
    // then keeps the backup. Only a vacuum failure fills engineFailure, so a failed backup or swap
    // returns a silent failure.
    const bool compacted = ReplaceFileByName(
        path,
        [&](const std::string& temporary, std::string&) {
            if (!CompactDatabase(CDbConnection::MakeCompactConnectionString(path),
                                 CDbConnection::MakeCompactConnectionString(temporary),
                                 engineFailure))
                return false;
            return KeepBackup(path, base + ".bak");
        },
        failure, base + ".tmp");
    if (!compacted)
        return engineFailure.empty() ? Outcome::FailedSilently() : Outcome::Failed(engineFailure);
    // Example: 5000000 bytes down to 3200000 gives the notice Database compacted from size 5000000
    // to 3200000. No shrink, or a size that cannot be read, gives an empty outcome.
    const auto newSize = static_cast<long long>(fs::file_size(path, error));
    if (!error && newSize < oldSize)
        return Outcome::Notice(
            Format("Database compacted from size %lld to %lld", oldSize, newSize));
    return {};
}

bool CDovaneDatabase::HasTable(const std::string& name)
{
    std::string tables;
    // The table list holds names in brackets and the match ignores case, so colors finds [Colors].
    return connection_.GetTableList(tables) && ContainsIgnoringCase(tables, "[" + name + "]");
}

bool CDovaneDatabase::ExecuteOwn(const std::string& sql, RecordsetLock lock)
{
    return connection_.ExecuteOn(ownRecordset_, sql, lock);
}

// ---- Write test ----------------------------------------------------------------------------------

Outcome CDovaneDatabase::RefuseWriteIfReadOnly() const
{
    return writeRefused_ ? Outcome::Failed(kUpdateNotSupportedText) : Outcome();
}

void CDovaneDatabase::UpgradeColoursAndTestWrite()
{
    // A damaged file gets nothing written, not even the marker: it is refused at once, and so is
    // a file opened read-only (for reading, or one that may not be written).
    writeRefused_ = connection_.IsDamaged() || connection_.IsReadOnly();
    if (writeRefused_)
        return;
    // A table list that cannot be read ends the test without marking writes refused.
    std::string tables;
    if (!connection_.GetTableList(tables))
        return;
    // The Colors table is created on a dataset that lacks it; a refused create marks the dataset
    // as not writable.
    if (!ContainsIgnoringCase(tables, "[Colors]") && !ExecuteOwn(kCreateColours, LOCK_OPTIMISTIC)) {
        writeRefused_ = true;
        return;
    }
    if (!ExecuteOwn(
            Format("SELECT * FROM [Colors] WHERE OBJECT_TYPE=%lld AND OBJECT_ID=%lld", 1, 0),
            LOCK_OPTIMISTIC)) {
        writeRefused_ = true;
        return;
    }
    CDbRecordset& marker = ownRecordset_;
    bool written = false;
    // The marker row, OBJECT_TYPE 1 and OBJECT_ID 0, is added on first use. Afterwards OBJECT_ID2
    // is flipped, so every test writes an actual change.
    if (marker.IsEOF()) {
        written = marker.AddNew() && marker.SetValue("COLOR_FG", 0) &&
                  marker.SetValue("COLOR_BG", 0) && marker.SetValue("OBJECT_TYPE", 1) &&
                  marker.SetValue("OBJECT_ID", 0) && marker.Update();
    } else {
        // 0 becomes 1, and any non-zero value becomes 0.
        const bool flag = marker.GetValue("OBJECT_ID2").ToLong() != 0;
        written = marker.SetValue("OBJECT_ID2", flag ? 0 : 1) && marker.Update();
    }
    if (!written) {
        // CancelUpdate drops the pending add or edit so the recordset is not left in mid-edit.
        marker.CancelUpdate();
        writeRefused_ = true;
    }
}

// ---- Type names -------------------------------------------------------------------------------------

bool CDovaneDatabase::LoadTypeNames()
{
    typeNames_.clear();
    // Rows are read in TYPE_ID order and stored by position, so TypeName takes the n-th row as id
    // n. The result is false when the query fails or the table is empty.
    if (!ExecuteOwn("SELECT * FROM Type ORDER BY TYPE_ID;", LOCK_READONLY))
        return false;
    for (; !ownRecordset_.IsEOF(); ownRecordset_.MoveNext())
        typeNames_.push_back(CDbConnection::VariantToText(ownRecordset_.GetValue("TYPE")));
    return !typeNames_.empty();
}

std::string CDovaneDatabase::TypeName(int typeId) const
{
    // Example: with three names loaded, ids 1 to 3 give them in order; 0, negatives and 4 or more
    // give an empty string.
    return typeId >= 1 && typeId <= static_cast<int>(typeNames_.size())
               ? typeNames_[static_cast<size_t>(typeId - 1)]
               : std::string();
}

// ---- Colours -----------------------------------------------------------------------------------------

bool CDovaneDatabase::LoadColors(int type, int queryId, IColourTarget& target)
{
    std::string sql = Format("SELECT * FROM [Colors] WHERE OBJECT_TYPE=%lld", type);
    // Only cell colours are narrowed by OBJECT_ID3, which holds their query id; other types read
    // every row of the type.
    if (type == COLOUR_OBJECT_CELL)
        sql += Format(" AND OBJECT_ID3=%lld", queryId);
    if (!ExecuteOwn(sql + ";", LOCK_READONLY))
        return false;
    for (; !ownRecordset_.IsEOF(); ownRecordset_.MoveNext()) {
        StoredColour colour;
        colour.objectId = ownRecordset_.GetValue("OBJECT_ID").ToLong();
        colour.objectId2 = ownRecordset_.GetValue("OBJECT_ID2").ToLong();
        colour.objectId3 = ownRecordset_.GetValue("OBJECT_ID3").ToLong();
        // The stored integers are cast back to COLORREF, mirroring the int32_t casts in SaveColor.
        colour.text = static_cast<COLORREF>(ownRecordset_.GetValue("COLOR_FG").ToLong());
        colour.background = static_cast<COLORREF>(ownRecordset_.GetValue("COLOR_BG").ToLong());
        // Each row is handed to the target as it is read; the target decides what the ids mean.
        target.ApplyStoredColour(colour);
    }
    return true;
}

Outcome CDovaneDatabase::SaveColor(int type, int id, COLORREF text, COLORREF background, int id2,
                                   int id3)
{
    if (!IsOpen())
        return Outcome::FailedSilently();
    if (Outcome writable = RefuseWriteIfReadOnly(); !writable)
        return writable;
    std::string sql =
        Format("SELECT * FROM [Colors] WHERE OBJECT_TYPE=%lld AND OBJECT_ID=%lld", type, id);
    // A zero second or third id leaves that column out of the match and out of a new row, where
    // the column keeps its default of 0.
    if (id2 != 0)
        sql += Format(" AND OBJECT_ID2=%lld", id2);
    if (id3 != 0)
        sql += Format(" AND OBJECT_ID3=%lld", id3);
    if (!ExecuteOwn(sql + ";", LOCK_OPTIMISTIC))
        return SaveFailure(*this);
    CDbRecordset& row = ownRecordset_;
    // A recordset that cannot update refuses here, before any change is attempted.
    if (!row.SupportsUpdate())
        return Outcome::Failed(kUpdateNotSupportedText);
    // Colours are written as int32_t values, and LoadColors casts them back.
    const auto fg = static_cast<int32_t>(text);
    const auto bg = static_cast<int32_t>(background);
    bool written = false;
    if (!row.IsEOF()) {
        written = row.SetValue("COLOR_FG", fg) && row.SetValue("COLOR_BG", bg) && row.Update();
    } else {
        written = row.AddNew() && row.SetValue("COLOR_FG", fg) && row.SetValue("COLOR_BG", bg) &&
                  row.SetValue("OBJECT_TYPE", type) && row.SetValue("OBJECT_ID", id) &&
                  (id2 == 0 || row.SetValue("OBJECT_ID2", id2)) &&
                  (id3 == 0 || row.SetValue("OBJECT_ID3", id3)) && row.Update();
    }
    if (written)
        return {};
    // The failure outcome is built first; CancelUpdate then drops the unfinished edit.
    Outcome failed = SaveFailure(*this);
    row.CancelUpdate();
    return failed;
}

bool CDovaneDatabase::DeleteColors(int type, int id)
{
    // Removes every row of the type and id, whatever their second and third ids.
    return ExecuteOwn(
        Format("DELETE * FROM [Colors] WHERE OBJECT_TYPE=%lld AND OBJECT_ID=%lld", type, id) + ";",
        LOCK_OPTIMISTIC);
}

// ---- The template directory ------------------------------------------------------------------------

std::string CDovaneDatabase::ResolveTemplateDir()
{
    // Order of precedence: a non-empty TAVRIN_TEMPLATE_DIR, then the stored setting, then
    // share/tavrin/template beside the program's folder. For /opt/tavrin/bin that last choice is
    // /opt/tavrin/share/tavrin/template. The result is empty when the program's folder is unknown.
    if (const char* forced = std::getenv("TAVRIN_TEMPLATE_DIR"); forced && *forced)
        return forced;
    const std::string setting = ReadTemplateDirSetting();
    if (!setting.empty())
        return setting;
    const std::string program = ProgramFolder();
    if (program.empty())
        return {};
    return QDir::cleanPath(QString::fromStdString(program + "/../share/tavrin/template"))
        .toStdString();
}
