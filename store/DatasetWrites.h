// What this connection wrote to the tables a row of the result table is made from. Every row
// inserted, updated or deleted in the dataset's ItemSet, ItemValues, Values and Hyperlink tables
// (by an item: its ITEM_ID; by a value: its VALUE_ID) and in its parameter tables (Property,
// Type) is noted as the engine writes it, through its pre-update hook: the store's saves, the
// bulk paths and the cascades of a deletion alike. Writes to the connection's temporary tables
// are not noted.
//
// A table derived from these (the result table, kept in the temporary schema between runs)
// remembers the stamp it is current at (KeepTable) and later asks what was touched since. Only
// so many touches are kept; for a generation older than the oldest kept the answer is "not
// known", and the derived table is made anew. Writes of a transaction that was rolled back stay
// noted: they cost a row rewritten, never a stale one. Writes by other connections and processes
// are not seen by the hook; the engine's data version in the stamp tells of those.
//
// The notes of a connection live beside it, made when it opens a dataset and dropped when it
// closes it (CDbConnection calls StartNotingWrites and StopNotingWrites), as the temporary tables
// they describe are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDbConnection;

// What was touched after a generation.
struct DatasetTouches {
    bool known = true;           // false: more was written than is remembered (make the table anew)
    bool parameters = false;     // a Property or Type row (the columns may differ)
    std::vector<int32_t> items;  // ITEM_IDs of item, item value and link rows, ascending, once
    std::vector<int32_t> values;  // VALUE_IDs of Values rows, ascending, once
};

class CDatasetWrites {
public:
    // The tables whose writes are noted, and which column names the row's item or value.
    enum class Watched : uint8_t { None, Item, ItemValue, Value, Link, Parameter };
    static Watched WatchedTable(const char* table);
    // The column names each watched table's ITEM_ID (VALUE_ID for Values) sits at, as the open
    // dataset declares them; -1 where it has none (then every write to it is "not known").
    void SetKeyColumns(int item, int itemValue, int value, int link);
    int KeyColumn(Watched table) const;

    // Moves with every noted write; 0 right after Forget.
    uint64_t Generation() const { return generation_; }
    DatasetTouches TouchedSince(uint64_t generation) const;

    // ---- Noted by the hook -------------------------------------------------------------------
    void NoteItem(int32_t itemId) { Note(Kind::Item, itemId); }
    void NoteValue(int32_t valueId) { Note(Kind::Value, valueId); }
    void NoteParameters() { Note(Kind::Parameters, 0); }
    // A write whose row could not be told (no key column): what changed is not known.
    void NoteUnknown();
    // A dataset was opened or closed: nothing is remembered.
    void Forget();

private:
    enum class Kind : uint8_t { Item, Value, Parameters };
    struct Touch {
        uint64_t generation;
        int32_t id;
        Kind kind;
    };
    void Note(Kind kind, int32_t id);

    // At most this many touches are remembered (a bulk import forgets them as it goes).
    static constexpr size_t kRememberedTouches = 200000;
    std::vector<Touch> touches_;  // ascending generations
    uint64_t generation_ = 0;
    uint64_t forgottenUpTo_ = 0;  // touches up to this generation are not remembered
    int keyColumns_[4] = {-1, -1, -1, -1};
};

// Where the dataset stands as a connection sees it: which opening of a dataset in this process
// it belongs to (each opening its own number, so stamps of two datasets never meet), its own
// writes to the watched tables (generation), the commits of other connections and processes (the
// engine's data version) and the version of the dataset's schema. Equal stamps: nothing a
// derived table reads has changed.
struct DatasetStamp {
    uint64_t opening = 0;
    uint64_t generation = 0;
    int64_t dataVersion = 0;
    int64_t schemaVersion = 0;
    bool operator==(const DatasetStamp&) const = default;
};

// A temporary table derived from the dataset and kept between uses: the stamp it is current at
// and the rows it holds.
struct KeptTable {
    DatasetStamp stamp;
    int64_t rows = 0;
};

// ---- The notes of a connection ---------------------------------------------------------------
// Called by the connection once a dataset is open, and as it closes.
void StartNotingWrites(const CDbConnection& connection);
void StopNotingWrites(const CDbConnection& connection);
// What the connection wrote (nothing for a closed one).
const CDatasetWrites& WritesOf(const CDbConnection& connection);
DatasetStamp StampOf(const CDbConnection& connection);
// The kept table `name` of the connection; null when none is kept.
const KeptTable* FindKeptTable(const CDbConnection& connection, const std::string& name);
void KeepTable(const CDbConnection& connection, const std::string& name, const KeptTable& table);
void ForgetKeptTable(const CDbConnection& connection, const std::string& name);

// For the length of a bulk write (a large import), the connection's writes are not noted one by
// one: the hook is detached, sparing the engine the decoded row it hands the hook for every row
// written, and when the write is over, committed or rolled back, everything counts as touched
// (NoteUnknown), so every derived table is made anew. Nothing for a connection without notes.
class SuspendedWriteNotes {
public:
    explicit SuspendedWriteNotes(const CDbConnection& connection);
    ~SuspendedWriteNotes();
    SuspendedWriteNotes(const SuspendedWriteNotes&) = delete;
    SuspendedWriteNotes& operator=(const SuspendedWriteNotes&) = delete;

private:
    const CDbConnection& connection_;
    bool suspended_ = false;
};
