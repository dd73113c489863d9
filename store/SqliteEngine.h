// The embedded file engine: a dataset is one SQLite database file. Beyond the engine interface
// it gives its handle to the store's code that is by nature about files: the write notes of a
// connection (its pre-update hook, DatasetWrites.h), the bulk paths' pragmas, copying and
// compacting a file (DatasetCopy.h, DovaneDatabase.h).
#pragma once

#include "store/DbEngine.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteEngine final : public DbEngine {
public:
    SqliteEngine() = default;
    ~SqliteEngine() override;

    const char* Name() const override { return "SQLite"; }
    std::string Version() const override;
    const char* Provider() const override { return "sqlite3"; }
    SqlTarget Dialect() const override { return SqlTarget::Sqlite; }

    // A file that may not be written (IsWritableFile) is opened for reading only. Foreign keys
    // are enforced and a locked file is waited for up to two seconds.
    bool Open(const std::string& path, bool readOnly, std::string& error) override;
    bool Close() override;
    bool IsOpen() const override { return db_ != nullptr; }
    bool IsReadOnly() const override { return readOnly_; }

    bool Prepare(std::string_view sql, std::unique_ptr<DbCursor>& cursor,
                 size_t* consumed = nullptr) override;
    bool Execute(const std::string& sql) override;
    bool InTransaction() const override;
    std::string ErrorText() const override;

    uint64_t TotalChanges() const override;
    int64_t RowsChanged() const override;
    int64_t LastInsertKey() const override;
    std::string QuoteName(const std::string& name) const override;
    std::string RowKeyColumn(const std::string&) override { return "_rowid_"; }

    // Asked every thousand steps of the virtual machine.
    void SetStepCheck(std::function<bool()> stop) override;

    bool FindTable(const std::string& name, bool& found) override;
    ListResult TableNames(std::vector<std::string>& names) override;
    bool TableColumns(const std::string& table, std::vector<std::string>& columns) override;
    // PRAGMA quick_check over the whole file.
    FileCheck CheckStorage(std::string& problem) override;

    sqlite3* Handle() const { return db_; }

private:
    static int AskStepCheck(void* engine);

    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    std::function<bool()> stop_;
};

// The SQLite handle of `engine` when it is the file engine; null otherwise.
sqlite3* SqliteHandleOf(const DbEngine* engine);
// The SQLite statement of `cursor` when the file engine made it; null otherwise.
sqlite3_stmt* SqliteStatementOf(const DbCursor* cursor);
