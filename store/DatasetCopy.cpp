/*
 * Copies a dataset file with SQLite's online backup. CopyDataset first rejects missing names, a
 * source that is not a regular file, and a target that is the source itself. It then lets
 * ReplaceFileByName run BackUp into a partial file that takes the target's name only when the
 * callback succeeds. Error texts carry the message of whichever connection failed.
 */
#include "store/DatasetCopy.h"

#include "platform/ReplaceFile.h"

#include <sqlite3.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

std::string EngineError(sqlite3* db, const std::string& what)
{
    // When sqlite3_open_v2 cannot even allocate a handle, it leaves it null, so there is no
    // message to ask for.
    return what + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

// Writes the snapshot of `source` into a new database file `partial`.
bool BackUp(const std::string& source, const std::string& partial, std::string& error)
{
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    bool copied = false;
    if (sqlite3_open_v2(source.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = EngineError(from, "cannot read " + source);
    } else if (sqlite3_open_v2(partial.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr) != SQLITE_OK) {
        error = EngineError(to, "cannot write beside the copy");
    } else if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main"); !backup) {
        error = EngineError(to, "cannot copy " + source);
    } else {
        // -1 copies every page in one step; only SQLITE_DONE means the copy is complete.
        const int stepped = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        copied = stepped == SQLITE_DONE;
        if (!copied)
            error = EngineError(to, "cannot copy " + source);
    }
    // Both handles are closed on every path, failed opens included, because an open that fails can
    // still hand back a handle.
    sqlite3_close(from);
    // A failure to close turns a good copy into a failure, and it replaces no earlier error.
    if (sqlite3_close(to) != SQLITE_OK && copied) {
        error = "the copy could not be closed";
        copied = false;
    }
    return copied;
}

}  // namespace

bool CopyDataset(const std::string& source, const std::string& target, std::string& error)
{
    std::error_code failure;
    if (source.empty() || target.empty()) {
        error = "no file name given for the copy";
        return false;
    }
    if (!fs::is_regular_file(source, failure)) {
        error = source + " is not a dataset file";
        return false;
    }
    // equivalent is asked only when the target exists, since it reports an error for a missing
    // path.
    if (fs::exists(target, failure) && fs::equivalent(source, target, failure)) {
        error = "a dataset cannot be copied onto itself";
        return false;
    }
    // The copy takes the target's name only once it is complete: an older file there stays
    // until then.
    bool copyFailed = false;
    std::string why;
    const bool copied = ReplaceFileByName(
        target,
        [&](const std::string& partial, std::string& copyError) {
            copyFailed = !BackUp(source, partial, copyError);
            return !copyFailed;
        },
        why);
    if (!copied)
        error = copyFailed ? why : "cannot write " + target + ": " + why;
    return copied;
}
