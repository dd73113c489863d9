// The flat result table of a query run, `fulltable`: one row per item (ITEM_ID order), one
// column per parameter (PROPERTY_ID order) named and typed like the parameter, NULL where the
// item has no value. An item's row has its ITEM_ID as FULL_ID, so the rows stand in ITEM_ID order
// and one item's row is found by its key. `tempvalues` shows the item values as the dataset has
// always staged them (one INSERT ... SELECT's rows), as a view over the item tables.
//
// The table is kept in the connection's temporary schema between runs and brought up to date
// only as far as it is stale: not at all while the connection saw nothing written that it is made
// of; the rows of the items written since (store/DatasetWrites.h) when only some were; anew after
// a change of the parameters, a write by another process, or a change of many items.
//
// The whole build reads the value list once into memory (what each VALUE_ID shows, by its
// parameter's column), then the item-value rows once in the order they were written, merged with
// the items in ITEM_ID order; the rows are written through one prepared statement, a few dozen
// at a time as the items' values are complete, so no more than those rows are held. Where an item has two rows
// for one parameter the later row wins, in the full build and in a row's rewrite alike. An item
// whose value rows were written apart from one another (a later edit of an older item) has its
// row rewritten from its own rows at the end; when such items are many, or the value numbers are
// too sparse to index in memory, the values are read in item order through the item-value index
// instead (the same rows, more slowly).
#pragma once

#include "store/DatasetWrites.h"
#include "store/Outcome.h"
#include "store/SharedTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDovaneDatabase;

// One value slot of an item: the value of one parameter, empty until a staged row gives one.
// Texts are kept once per distinct text (a choice list repeats them for many items).
struct tagITEMVALUECONTENT {
    enum class Kind : uint8_t { Empty, Null, Number, Date, Text };
    Kind kind = Kind::Empty;
    int32_t text = -1;   // index into the build's text pool (Kind::Text)
    double value = 0.0;  // the number (rounded to single precision) or the automation date
};

// The slots of one item, one per parameter in PROPERTY_ID order.
class CDovaneQueryValues {
public:
    explicit CDovaneQueryValues(size_t parameterCount) : slots_(parameterCount) {}
    tagITEMVALUECONTENT& operator[](size_t index) { return slots_[index]; }
    const tagITEMVALUECONTENT& operator[](size_t index) const { return slots_[index]; }
    size_t size() const { return slots_.size(); }

private:
    std::vector<tagITEMVALUECONTENT> slots_;
};

// One item while the table is built.
struct tagQUERYITEM {
    int32_t ITEM_ID = 0;
    bool hasLinks = false;
    std::unique_ptr<CDovaneQueryValues> values;
    std::string ITEM_IDENTIFIER;
};

// A parameter column of fulltable.
struct ResultTableColumn {
    int32_t PROPERTY_ID = 0;
    int32_t TYPE_ID = TYPE_ALPHANUMERIC;
    std::string name;
};

// "CREATE TABLE fulltable(FULL_ID int  IDENTITY(1,1) primary key, ..., [Name] Single, ...)":
// varchar(255) for text, Single for numbers, smalldatetime for dates; a column of any other
// type adds nothing.
std::string MakeFullTableStatement(const std::vector<ResultTableColumn>& columns);

class CDbStatement;

class CResultTableBuilder {
public:
    explicit CResultTableBuilder(CDovaneDatabase& database);
    ~CResultTableBuilder();

    // What the last Build did to bring fulltable up to date.
    enum class Update { Failed, Current, RowsRewritten, Rebuilt };

    // Brings fulltable up to date with the dataset (see above): the parameter list is reloaded
    // and the table made anew, or only the rows of the items written since rewritten, or nothing
    // done when it is current. Fails, telling why in an error box, when fulltable could not be
    // made or filled (no dataset open, a parameter name that cannot name a column, a database
    // error); a failed build leaves no table behind that a later run would take as current. A
    // read-only dataset is built like any other: the tables are the connection's own.
    Outcome Build();
    // Makes fulltable anew whatever was kept.
    Outcome BuildAnew();
    Update LastUpdate() const { return lastUpdate_; }

    // The number of items of the dataset at the last build ("%d / %d").
    int ItemTotal() const { return itemTotal_; }

private:
    Outcome Finish(bool done);
    bool TryKeptTable();
    bool RewriteRows(const std::vector<int32_t>& touchedItems,
                     const std::vector<int32_t>& touchedValues, int64_t keptRows);
    bool RewriteItemRows(const std::vector<int32_t>& items, int64_t& rows);
    bool BuildInOneTransaction();
    bool LoadColumns();
    bool DropTable();
    bool CreateTable();
    bool CreateValuesView();
    bool FillTable();
    struct ValueContents;
    bool LoadValueContents(ValueContents& contents, bool& tooSparse);
    bool FillFromWrittenOrder(const ValueContents& contents, const std::vector<int32_t>& linked,
                              bool& tooScattered);
    bool FillInItemOrder(const std::vector<int32_t>& linked);
    void TakeValue(const ValueContents& contents, int32_t valueId, CDovaneQueryValues& slots);
    static constexpr size_t kNoSlot = size_t(-1);
    // The slot of a parameter a value can be shown for; kNoSlot for any other.
    size_t SlotOfProperty(int32_t property) const;
    bool PrepareInsert();
    bool PrepareBatchInsert();
    bool WriteRow(const tagQUERYITEM& item);
    // Binds `item`'s row to `insert`'s parameters from `first` on; `textOf` gives a text slot's
    // text. Nothing is copied: the texts stay as they are until the row has been run.
    template <typename TextOf>
    bool BindRow(CDbStatement& insert, int first, const tagQUERYITEM& item,
                 const TextOf& textOf) const;
    // Reads the value rows of `values` (ITEM_ID, PROPERTY_ID, VALUE_ANUM, VALUE_NUMBER,
    // VALUE_DATE, ordered by item) that belong to item `itemId` into its slots; `step` is the
    // statement's state, moved on past them.
    bool ReadItemValues(CDbStatement& values, int& step, tagQUERYITEM& item);
    void KeepTable(const DatasetStamp& stamp, int64_t rows);
    bool Fail(const std::string& error);

    CDovaneDatabase& database_;
    std::vector<ResultTableColumn> columns_;
    // (PROPERTY_ID, slot) of the parameters a value can be shown for, ascending.
    std::vector<std::pair<int32_t, size_t>> slotOfProperty_;
    std::vector<size_t> writtenSlots_;  // the slots fulltable has a column for, in column order
    std::unique_ptr<CDbStatement> insert_;
    std::unique_ptr<CDbStatement> batchInsert_;  // rowsPerBatch_ rows in one statement
    size_t rowsPerBatch_ = 1;
    std::vector<std::string> texts_;  // the distinct texts of the build
    int itemTotal_ = 0;
    Update lastUpdate_ = Update::Failed;
    std::string error_;  // why the build failed
};
