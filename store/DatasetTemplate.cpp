/*
 * Builds a new dataset from the template SQL, either as a SQLite file or in an empty PostgreSQL
 * database. For a file, CreateDataset builds it under a partial name carrying the process id, then
 * hard-links it to the wanted path, so nothing already there is overwritten. For a server, the
 * template is translated to the server's dialect and run in one transaction, after a check that
 * the database holds no tables.
 */
#include "store/DatasetTemplate.h"

#include "store/DatasetTemplateSql.h"
#include "store/JetSql.h"
#include "store/ServerEngine.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace {

std::string SystemError(const std::string& path)
{
    // strerror(errno) reads the last error, so this is called straight after the failing call.
    return "cannot create " + path + ": " + std::strerror(errno);
}

// Runs the template into a new database file at `path` in one transaction.
bool BuildDatasetFile(const std::string& path, std::string& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A handle left null means SQLite could not allocate one; a handle that is not null is
        // closed even after a failed open.
        error = "cannot create " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return false;
    }
    // sqlite3_exec stops at the first failing statement, so a failed script never reaches COMMIT.
    const std::string script = "BEGIN;\n" + DatasetTemplateSql() + "\nCOMMIT;";
    char* message = nullptr;
    const bool built = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!built) {
        error = "cannot create " + path + ": " + (message ? message : "unknown error");
        // The message was allocated by SQLite and is freed with its own allocator.
        sqlite3_free(message);
    }
    // A failure to close counts only when the script had succeeded; otherwise the script's error
    // is kept.
    if (sqlite3_close(db) != SQLITE_OK && built) {
        error = "cannot create " + path + ": the file could not be closed";
        return false;
    }
    return built;
}

// Runs the template, translated for the server, into the empty database `connectionText` names,
// in one transaction.
bool BuildServerDataset(const std::string& connectionText, std::string& error)
{
    const std::string shown = ServerDisplayName(connectionText);
    ServerEngine server;
    std::string opened;
    if (!server.Open(connectionText, false, opened)) {
        error = "cannot create " + shown + ": " + opened;
        return false;
    }
    std::vector<std::string> tables;
    if (server.TableNames(tables) != DbEngine::ListResult::Listed) {
        error = "cannot create " + shown + ": " + server.ErrorText();
        return false;
    }
    // Only the first table is named, to show why the database was refused.
    if (!tables.empty()) {
        error = shown + " already holds tables (" + tables.front() +
                "); a dataset is made only in an empty database, so it was left as it is";
        return false;
    }
    std::string script;
    if (!TranslateJetSql(DatasetTemplateSql(), script, error, SqlTarget::Postgres)) {
        error = "cannot create " + shown + ": " + error;
        return false;
    }
    // The text extension is made in the same transaction as the tables, before them.
    if (!server.Execute("BEGIN;\n" + std::string(kServerTextExtension) + ";\n" + script +
                        "\nCOMMIT;")) {
        error = "cannot create " + shown + ": " + server.ErrorText();
        // The failed transaction is rolled back so the database is left with no tables.
        server.Execute("ROLLBACK");
        return false;
    }
    return true;
}

}  // namespace

const std::string& DatasetTemplateSql()
{
    // The built-in text is copied into a string once, on the first call, and shared by every later
    // call.
    static const std::string sql(kDatasetTemplateSql);
    return sql;
}

bool CreateDataset(const std::string& path, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    if (path.empty()) {
        error = "no path given for the new dataset";
        return false;
    }
    if (IsServerDatasetName(path))
        return BuildServerDataset(path, error);
    // symlink_status makes a link counted as existing even when it points nowhere.
    if (fs::exists(fs::symlink_status(path, ignored))) {
        error = path + " already exists; it was left as it is";
        return false;
    }
    // The process id keeps two processes apart; the removal clears a leftover from an earlier run
    // with the same id.
    const std::string partial = path + ".part-" + std::to_string(::getpid());
    fs::remove(partial, ignored);
    if (!BuildDatasetFile(partial, error)) {
        fs::remove(partial, ignored);
        return false;
    }
    // A hard link never replaces an existing file, so a file that appeared meanwhile survives.
    if (::link(partial.c_str(), path.c_str()) != 0) {
        // EEXIST means something took the name after the check above; it is left as it is.
        error =
            errno == EEXIST ? path + " already exists; it was left as it is" : SystemError(path);
        fs::remove(partial, ignored);
        return false;
    }
    // The link already holds the built file, so only the partial name is removed.
    fs::remove(partial, ignored);
    return true;
}
