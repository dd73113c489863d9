// The connection's note of what it wrote; see DatasetWrites.h.
#include "store/DatasetWrites.h"

#include "store/DbConnection.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <unordered_map>

CDatasetWrites::Watched CDatasetWrites::WatchedTable(const char* table)
{
    // SQLite hands the table's name as the schema declares it; Jet names compare without case.
    static const struct {
        const char* name;
        Watched table;
    } kTables[] = {{"ItemSet", Watched::Item},       {"ItemValues", Watched::ItemValue},
                   {"Values", Watched::Value},       {"Hyperlink", Watched::Link},
                   {"Property", Watched::Parameter}, {"Type", Watched::Parameter}};
    for (const auto& entry : kTables) {
        if (strcasecmp(table, entry.name) == 0)
            return entry.table;
    }
    return Watched::None;
}

void CDatasetWrites::SetKeyColumns(int item, int itemValue, int value, int link)
{
    keyColumns_[0] = item;
    keyColumns_[1] = itemValue;
    keyColumns_[2] = value;
    keyColumns_[3] = link;
}

int CDatasetWrites::KeyColumn(Watched table) const
{
    switch (table) {
    case Watched::Item: return keyColumns_[0];
    case Watched::ItemValue: return keyColumns_[1];
    case Watched::Value: return keyColumns_[2];
    case Watched::Link: return keyColumns_[3];
    default: return -1;
    }
}

void CDatasetWrites::Note(Kind kind, int32_t id)
{
    ++generation_;
    // A row written twice in a row (an update after its insert) is remembered once.
    if (!touches_.empty() && touches_.back().kind == kind && touches_.back().id == id) {
        touches_.back().generation = generation_;
        return;
    }
    if (touches_.size() >= kRememberedTouches) {
        touches_.clear();
        forgottenUpTo_ = generation_ - 1;
    }
    touches_.push_back({generation_, id, kind});
}

void CDatasetWrites::NoteUnknown()
{
    ++generation_;
    touches_.clear();
    forgottenUpTo_ = generation_;
}

void CDatasetWrites::Forget()
{
    touches_.clear();
    generation_ = 0;
    forgottenUpTo_ = 0;
}

DatasetTouches CDatasetWrites::TouchedSince(uint64_t generation) const
{
    DatasetTouches touched;
    if (generation < forgottenUpTo_) {
        touched.known = false;
        return touched;
    }
    const auto first = std::upper_bound(
        touches_.begin(), touches_.end(), generation,
        [](uint64_t after, const Touch& touch) { return after < touch.generation; });
    for (auto touch = first; touch != touches_.end(); ++touch) {
        switch (touch->kind) {
        case Kind::Item: touched.items.push_back(touch->id); break;
        case Kind::Value: touched.values.push_back(touch->id); break;
        case Kind::Parameters: touched.parameters = true; break;
        }
    }
    for (std::vector<int32_t>* ids : {&touched.items, &touched.values}) {
        std::sort(ids->begin(), ids->end());
        ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
    }
    return touched;
}

// ---- The notes of a connection ---------------------------------------------------------------

namespace {

struct ConnectionNotes {
    CDatasetWrites writes;  // its address is the hook's context
    uint64_t opening = 0;   // this opening's number among every opening of the process
    std::map<std::string, KeptTable> keptTables;
};

std::mutex& NotesLock()
{
    static std::mutex lock;
    return lock;
}

// Node-based: a connection's notes stay where they are while others come and go.
std::unordered_map<const CDbConnection*, ConnectionNotes>& AllNotes()
{
    static std::unordered_map<const CDbConnection*, ConnectionNotes> notes;
    return notes;
}

ConnectionNotes* NotesOf(const CDbConnection& connection)
{
    const std::lock_guard<std::mutex> guard(NotesLock());
    const auto found = AllNotes().find(&connection);
    return found != AllNotes().end() ? &found->second : nullptr;
}

// Where column `name` sits in table `table` of the dataset; -1 when it has none.
int ColumnIndex(sqlite3* db, const char* table, const char* name)
{
    sqlite3_stmt* statement = nullptr;
    const std::string sql = std::string("PRAGMA main.table_info([") + table + "])";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    int index = -1;
    while (index < 0 && sqlite3_step(statement) == SQLITE_ROW) {
        const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        if (column && sqlite3_stricmp(column, name) == 0)
            index = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
    return index;
}

int64_t PragmaNumber(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return -1;
    const int64_t number =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return number;
}

// The pre-update hook: every row written to a watched table of the dataset (not a temporary
// one) is noted by the item or value it belongs to, before and after an update.
void NoteWrite(void* context, sqlite3* db, int operation, const char* schema, const char* table,
               sqlite3_int64, sqlite3_int64)
{
    if (std::strcmp(schema, "main") != 0)
        return;
    auto& writes = *static_cast<CDatasetWrites*>(context);
    const CDatasetWrites::Watched watched = CDatasetWrites::WatchedTable(table);
    if (watched == CDatasetWrites::Watched::None)
        return;
    if (watched == CDatasetWrites::Watched::Parameter) {
        writes.NoteParameters();
        return;
    }
    const int column = writes.KeyColumn(watched);
    if (column < 0) {
        writes.NoteUnknown();
        return;
    }
    const auto note = [&](sqlite3_value* value) {
        // A row that names no item (a NULL ITEM_ID) belongs to no row of a derived table.
        if (!value || sqlite3_value_type(value) == SQLITE_NULL)
            return;
        const auto id = int32_t(sqlite3_value_int64(value));
        if (watched == CDatasetWrites::Watched::Value)
            writes.NoteValue(id);
        else
            writes.NoteItem(id);
    };
    sqlite3_value* value = nullptr;
    if (operation != SQLITE_INSERT && sqlite3_preupdate_old(db, column, &value) == SQLITE_OK)
        note(value);
    if (operation != SQLITE_DELETE && sqlite3_preupdate_new(db, column, &value) == SQLITE_OK)
        note(value);
}

}  // namespace

void StartNotingWrites(const CDbConnection& connection)
{
    sqlite3* db = connection.Handle();
    ConnectionNotes* notes = nullptr;
    {
        const std::lock_guard<std::mutex> guard(NotesLock());
        notes = &AllNotes()[&connection];
    }
    static std::atomic<uint64_t> openings{0};
    notes->opening = ++openings;
    notes->writes.Forget();
    notes->keptTables.clear();
    if (!db)
        return;  // only the file engine tells of its writes as it makes them
    notes->writes.SetKeyColumns(
        ColumnIndex(db, "ItemSet", "ITEM_ID"), ColumnIndex(db, "ItemValues", "ITEM_ID"),
        ColumnIndex(db, "Values", "VALUE_ID"), ColumnIndex(db, "Hyperlink", "ITEM_ID"));
    sqlite3_preupdate_hook(db, &NoteWrite, &notes->writes);
}

void StopNotingWrites(const CDbConnection& connection)
{
    if (sqlite3* db = connection.Handle())
        sqlite3_preupdate_hook(db, nullptr, nullptr);
    const std::lock_guard<std::mutex> guard(NotesLock());
    AllNotes().erase(&connection);
}

const CDatasetWrites& WritesOf(const CDbConnection& connection)
{
    static const CDatasetWrites none;
    const ConnectionNotes* notes = NotesOf(connection);
    return notes ? notes->writes : none;
}

DatasetStamp StampOf(const CDbConnection& connection)
{
    sqlite3* db = connection.Handle();
    const ConnectionNotes* notes = NotesOf(connection);
    const uint64_t opening = notes ? notes->opening : 0;
    if (!db && connection.IsOpen()) {
        // An engine that does not tell of its writes, nor of other sessions' commits: a stamp
        // equals no other, so a derived table is always made anew.
        static std::atomic<int64_t> readings{0};
        return {opening, WritesOf(connection).Generation(), ++readings, 0};
    }
    return {opening, WritesOf(connection).Generation(),
            PragmaNumber(db, "PRAGMA main.data_version"),
            PragmaNumber(db, "PRAGMA main.schema_version")};
}

const KeptTable* FindKeptTable(const CDbConnection& connection, const std::string& name)
{
    ConnectionNotes* notes = NotesOf(connection);
    if (!notes)
        return nullptr;
    const auto found = notes->keptTables.find(name);
    return found != notes->keptTables.end() ? &found->second : nullptr;
}

void KeepTable(const CDbConnection& connection, const std::string& name, const KeptTable& table)
{
    if (ConnectionNotes* notes = NotesOf(connection))
        notes->keptTables[name] = table;
}

void ForgetKeptTable(const CDbConnection& connection, const std::string& name)
{
    if (ConnectionNotes* notes = NotesOf(connection))
        notes->keptTables.erase(name);
}

SuspendedWriteNotes::SuspendedWriteNotes(const CDbConnection& connection) : connection_(connection)
{
    if (!NotesOf(connection_) || !connection_.Handle())
        return;
    sqlite3_preupdate_hook(connection_.Handle(), nullptr, nullptr);
    suspended_ = true;
}

SuspendedWriteNotes::~SuspendedWriteNotes()
{
    // The dataset may have been closed meanwhile: then there is nothing to note or attach.
    ConnectionNotes* notes = suspended_ ? NotesOf(connection_) : nullptr;
    if (!notes || !connection_.Handle())
        return;
    notes->writes.NoteUnknown();
    sqlite3_preupdate_hook(connection_.Handle(), &NoteWrite, &notes->writes);
}
