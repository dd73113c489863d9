// The result table build: fulltable kept in the connection's temporary schema and brought up to
// date as far as it is stale; a whole build merges the items with their values, read once in
// item order, and writes each row as it is complete. The tables live in the temporary schema,
// where SQLite looks first for an unqualified name: a query run reads the dataset file and never
// writes it, so a read-only dataset can be queried and browsing does not grow the file.
#include "query/ResultTable.h"

#include "store/DbConnection.h"
#include "store/DbStatement.h"
#include "store/DbTransaction.h"
#include "store/DovaneDatabase.h"
#include "store/ParamStore.h"

#include <algorithm>

namespace {

constexpr const char* kTableName = "fulltable";

// The item values as the dataset has always staged them, joined with their item, parameter and
// type; a view, so that it always shows the values as they are now.
constexpr const char* kValuesViewSql =
    "CREATE TEMP VIEW tempvalues (ITEM_ID, ITEM_IDENTIFIER, VALUE_ID, PROPERTY_ID, VALUE_DATE, "
    "VALUE_NUMBER, VALUE_ANUM, PROPERTY_NAME, TYPE_ID, TYPE) AS SELECT ItemSet.ITEM_ID, "
    "ItemSet.ITEM_IDENTIFIER, ItemValues.VALUE_ID, Values.PROPERTY_ID, Values.VALUE_DATE, "
    "Values.VALUE_NUMBER, Values.VALUE_ANUM, Property.PROPERTY_NAME, Property.TYPE_ID, Type.TYPE "
    "FROM (Type INNER JOIN Property ON Type.TYPE_ID = Property.TYPE_ID) INNER JOIN ([Values] "
    "INNER JOIN ([ItemSet] INNER JOIN [ItemValues] ON ItemSet.ITEM_ID = ItemValues.ITEM_ID) ON "
    "Values.VALUE_ID = ItemValues.VALUE_ID) ON Property.PROPERTY_ID = Values.PROPERTY_ID";

// Every item value with its parameter, in item order and, within an item, in the order its rows
// were written: one scan of the item-value index.
constexpr const char* kAllValuesSql =
    "SELECT iv.ITEM_ID, v.PROPERTY_ID, v.VALUE_ANUM, v.VALUE_NUMBER, v.VALUE_DATE "
    "FROM ItemValues AS iv JOIN [Values] AS v ON v.VALUE_ID = iv.VALUE_ID "
    "ORDER BY iv.ITEM_ID, iv.ITEMVALUE_ID";
// The same for one item.
constexpr const char* kItemValuesSql =
    "SELECT iv.ITEM_ID, v.PROPERTY_ID, v.VALUE_ANUM, v.VALUE_NUMBER, v.VALUE_DATE "
    "FROM ItemValues AS iv JOIN [Values] AS v ON v.VALUE_ID = iv.VALUE_ID "
    "WHERE iv.ITEM_ID = ?1 ORDER BY iv.ITEMVALUE_ID";

// A page cache for the temporary schema that holds the table of a large dataset while it is
// written (in KiB; the engine's default is 2 MB).
constexpr const char* kTempCacheSql = "PRAGMA temp.cache_size = -65536";

// Parameters of one batch insert, within the engine's limit (32766), and its most rows.
constexpr size_t kBatchParameters = 32000;
constexpr size_t kMostRowsPerBatch = 64;

// A change of more items than this share of the table is made anew: rewriting row by row costs
// more than the ordered scan.
constexpr int64_t kRewriteShare = 4;

// The item values in the order their rows were written: one scan of the table, no index.
constexpr const char* kWrittenValuesSql =
    "SELECT ITEM_ID, VALUE_ID FROM ItemValues ORDER BY ITEMVALUE_ID";

enum ValueColumn { kItem = 0, kProperty = 1, kText = 2, kNumber = 3, kDate = 4 };

// The column of a value row (kAllValuesSql's) that holds a value of a parameter of `type`.
int SourceColumn(int32_t type)
{
    return type == TYPE_ALPHANUMERIC ? kText : type == TYPE_NUMERIC ? kNumber : kDate;
}

bool RunPlain(CDbConnection& connection, const std::string& sql)
{
    CDbStatement statement(connection, sql, false);
    return statement.IsValid() && statement.Run();
}

const char* ColumnType(int32_t type)
{
    switch (type) {
    case TYPE_ALPHANUMERIC: return " varchar(255)";
    case TYPE_NUMERIC: return " Single";
    case TYPE_DATETIME: return " smalldatetime";
    default: return nullptr;
    }
}

int Advance(CDbStatement& statement)
{
    switch (statement.Next()) {
    case CDbStatement::Step::Row: return 1;
    case CDbStatement::Step::Done: return 0;
    default: return -1;
    }
}

// Steps `values` (ITEM_ID first) on: the next row's ITEM_ID, 0 past the last row.
int32_t NextOwner(CDbStatement& values, int& step)
{
    step = Advance(values);
    return step == 1 ? values.Int(0) : 0;
}

}  // namespace

std::string MakeFullTableStatement(const std::vector<ResultTableColumn>& columns)
{
    std::string sql =
        "CREATE TEMP TABLE fulltable(FULL_ID int  IDENTITY(1,1) primary key, ITEM_ID int, "
        "IDENT varchar(255), IS_LINKS bit DEFAULT 0";
    for (const ResultTableColumn& column : columns) {
        if (const char* type = ColumnType(column.TYPE_ID))
            sql += ", [" + column.name + "]" + type;
    }
    return sql + ")";
}

CResultTableBuilder::CResultTableBuilder(CDovaneDatabase& database) : database_(database) {}

CResultTableBuilder::~CResultTableBuilder() = default;

bool CResultTableBuilder::Fail(const std::string& error)
{
    error_ = error;
    return false;
}

Outcome CResultTableBuilder::Build()
{
    error_.clear();
    if (!database_.Connection().IsOpen())
        return Finish(Fail("No dataset is opened"));
    if (TryKeptTable())
        return Finish(true);
    return BuildAnew();
}

Outcome CResultTableBuilder::BuildAnew()
{
    error_.clear();
    if (!database_.Connection().IsOpen())
        return Finish(Fail("No dataset is opened"));
    const bool built = BuildInOneTransaction();
    if (built)
        lastUpdate_ = Update::Rebuilt;
    return Finish(built);
}

Outcome CResultTableBuilder::Finish(bool done)
{
    insert_.reset();
    batchInsert_.reset();
    if (done)
        return {};
    lastUpdate_ = Update::Failed;
    ForgetKeptTable(database_.Connection(), kTableName);
    return Outcome::Failed(error_.empty() ? std::string("Errors occurred.") : error_, {},
                           MB_OK | MB_ICONERROR);
}

// The kept table, when there is one and nothing but some of its items were written since:
// current as it is, or with those items' rows rewritten. False: it is to be made anew.
bool CResultTableBuilder::TryKeptTable()
{
    CDbConnection& connection = database_.Connection();
    const KeptTable* kept = FindKeptTable(connection, kTableName);
    if (!kept)
        return false;
    const DatasetStamp now = StampOf(connection);
    if (now.dataVersion != kept->stamp.dataVersion ||
        now.schemaVersion != kept->stamp.schemaVersion)
        return false;
    if (now.generation == kept->stamp.generation) {
        itemTotal_ = int(kept->rows);
        lastUpdate_ = Update::Current;
        return true;
    }
    const DatasetTouches touched = WritesOf(connection).TouchedSince(kept->stamp.generation);
    if (!touched.known || touched.parameters)
        return false;
    const int64_t rows = kept->rows;
    if (!LoadColumns() || !RewriteRows(touched.items, touched.values, rows))
        return false;
    lastUpdate_ = Update::RowsRewritten;
    return true;
}

// Rewrites the rows of the items written since the table was kept (and of the items that show
// a value whose row was written), in one transaction: an item that is gone loses its row, a new
// one gets its row at its place in ITEM_ID order.
bool CResultTableBuilder::RewriteRows(const std::vector<int32_t>& touchedItems,
                                      const std::vector<int32_t>& touchedValues, int64_t keptRows)
{
    CDbConnection& connection = database_.Connection();
    const DatasetStamp stamp = StampOf(connection);
    CDbTransaction transaction(connection);
    std::vector<int32_t> items = touchedItems;
    if (!touchedValues.empty()) {
        CDbStatement users(connection, "SELECT ITEM_ID FROM ItemValues WHERE VALUE_ID = ?1", false);
        if (!users.IsValid())
            return false;
        for (const int32_t valueId : touchedValues) {
            if (!users.BindInt(1, valueId))
                return false;
            while (users.Next() == CDbStatement::Step::Row)
                items.push_back(users.Int(0));
            users.Reset();
        }
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
    }
    if (int64_t(items.size()) * kRewriteShare > std::max<int64_t>(keptRows, 64))
        return false;
    int64_t rows = keptRows;
    const bool rewritten = RewriteItemRows(items, rows);
    insert_.reset();
    if (!rewritten || !transaction.Commit())
        return false;
    itemTotal_ = int(rows);
    KeepTable(stamp, rows);
    return true;
}

bool CResultTableBuilder::RewriteItemRows(const std::vector<int32_t>& items, int64_t& rows)
{
    CDbConnection& connection = database_.Connection();
    CDbStatement remove(connection, "DELETE FROM temp.fulltable WHERE FULL_ID = ?1 RETURNING 1",
                        false);
    CDbStatement item(connection, "SELECT ITEM_IDENTIFIER FROM ItemSet WHERE ITEM_ID = ?1", false);
    CDbStatement linked(connection, "SELECT EXISTS (SELECT 1 FROM Hyperlink WHERE ITEM_ID = ?1)",
                        false);
    CDbStatement values(connection, kItemValuesSql, false);
    if (!remove.IsValid() || !item.IsValid() || !linked.IsValid() || !values.IsValid() ||
        !PrepareInsert())
        return false;
    tagQUERYITEM entry;
    entry.values = std::make_unique<CDovaneQueryValues>(columns_.size());
    for (const int32_t itemId : items) {
        if (!remove.BindInt(1, itemId))
            return false;
        const CDbStatement::Step removed = remove.Next();
        if (removed == CDbStatement::Step::Error || !remove.Reset())
            return false;
        if (removed == CDbStatement::Step::Row)
            --rows;
        if (itemId == 0 || !item.BindInt(1, itemId))
            continue;
        const CDbStatement::Step found = item.Next();
        if (found == CDbStatement::Step::Error)
            return false;
        if (found == CDbStatement::Step::Row) {
            entry.ITEM_ID = itemId;
            entry.ITEM_IDENTIFIER = item.Text(0);
            if (!linked.BindInt(1, itemId) || linked.Next() != CDbStatement::Step::Row)
                return false;
            entry.hasLinks = linked.Int(0) != 0;
            linked.Reset();
            int step = 0;
            if (!values.BindInt(1, itemId) || (step = Advance(values)) < 0 ||
                !ReadItemValues(values, step, entry) || !WriteRow(entry))
                return false;
            values.Reset();
            ++rows;
        }
        item.Reset();
    }
    return true;
}

bool CResultTableBuilder::BuildInOneTransaction()
{
    CDbConnection& connection = database_.Connection();
    ForgetKeptTable(connection, kTableName);
    // Taken before anything is read: a commit of another process while the table is made marks
    // it stale rather than current.
    const DatasetStamp stamp = StampOf(connection);
    RunPlain(connection, kTempCacheSql);
    CDbTransaction transaction(connection);
    const bool built =
        DropTable() && LoadColumns() && CreateTable() && CreateValuesView() && FillTable();
    insert_.reset();
    batchInsert_.reset();
    // What was written stays even when a later step failed: a failed build leaves no stale
    // fulltable behind it (and is not kept).
    if (!transaction.Commit())
        return Fail(connection.lastError());
    if (built)
        KeepTable(stamp, itemTotal_);
    return built;
}

void CResultTableBuilder::KeepTable(const DatasetStamp& stamp, int64_t rows)
{
    ::KeepTable(database_.Connection(), kTableName, {stamp, rows});
}

// The columns follow the parameter list as it is now; a value whose parameter has no column, or
// whose parameter has no type row, has no place in the table.
bool CResultTableBuilder::LoadColumns()
{
    CParamStore& params = database_.Params();
    params.LoadParams();
    columns_.clear();
    for (const tagPARAM& param : params.Params()) {
        const std::string problem = ParamNameProblem(param.PROPERTY_NAME);
        if (!problem.empty())
            return Fail(problem);
        columns_.push_back({param.PROPERTY_ID, param.TYPE_ID, param.PROPERTY_NAME});
    }
    std::vector<int32_t> typed;
    CDbStatement types(database_.Connection(),
                       "SELECT Property.PROPERTY_ID FROM Property JOIN Type ON Type.TYPE_ID = "
                       "Property.TYPE_ID",
                       false);
    while (types.IsValid() && types.Next() == CDbStatement::Step::Row)
        typed.push_back(types.Int(0));
    std::sort(typed.begin(), typed.end());

    slotOfProperty_.clear();
    writtenSlots_.clear();
    for (size_t i = 0; i < columns_.size(); ++i) {
        const int32_t id = columns_[i].PROPERTY_ID;
        if (std::binary_search(typed.begin(), typed.end(), id))
            slotOfProperty_.emplace_back(id, i);
        if (ColumnType(columns_[i].TYPE_ID))
            writtenSlots_.push_back(i);
    }
    std::sort(slotOfProperty_.begin(), slotOfProperty_.end());
    return true;
}

// The old table goes first: a build that fails on the way leaves none behind.
bool CResultTableBuilder::DropTable()
{
    CDbConnection& connection = database_.Connection();
    connection.Recordset(1).Close();
    connection.Recordset(2).Close();
    return RunPlain(connection, "DROP TABLE IF EXISTS temp.fulltable") ||
           Fail(connection.lastError());
}

bool CResultTableBuilder::CreateTable()
{
    CDbConnection& connection = database_.Connection();
    return connection.Execute(MakeFullTableStatement(columns_), 0) || Fail(connection.lastError());
}

bool CResultTableBuilder::CreateValuesView()
{
    CDbConnection& connection = database_.Connection();
    CDbStatement existing(connection,
                          "SELECT type FROM temp.sqlite_master WHERE name = 'tempvalues'", false);
    if (existing.IsValid() && existing.Next() == CDbStatement::Step::Row)
        return true;
    if (!connection.Execute(kValuesViewSql, 0))
        return Fail(connection.lastError());
    return true;
}

bool CResultTableBuilder::PrepareInsert()
{
    std::string names = "FULL_ID, ITEM_ID, IDENT, IS_LINKS";
    std::string marks = "?, ?, ?, ?";
    for (const size_t slot : writtenSlots_) {
        names += ", [" + columns_[slot].name + "]";
        marks += ", ?";
    }
    insert_ = std::make_unique<CDbStatement>(
        database_.Connection(), "INSERT INTO temp.fulltable (" + names + ") VALUES (" + marks + ")",
        false);
    texts_.assign(columns_.size(), std::string());
    return insert_->IsValid() || Fail(database_.Connection().lastError());
}

// One statement that inserts rowsPerBatch_ rows: the engine's work per statement (and the
// table's sequence update) is shared by the rows, within the engine's limit of parameters.
bool CResultTableBuilder::PrepareBatchInsert()
{
    const size_t perRow = 4 + writtenSlots_.size();
    rowsPerBatch_ = std::clamp<size_t>(kBatchParameters / perRow, 1, kMostRowsPerBatch);
    std::string names = "FULL_ID, ITEM_ID, IDENT, IS_LINKS";
    std::string row = "(?, ?, ?, ?";
    for (const size_t slot : writtenSlots_) {
        names += ", [" + columns_[slot].name + "]";
        row += ", ?";
    }
    row += ")";
    std::string sql = "INSERT INTO temp.fulltable (" + names + ") VALUES " + row;
    for (size_t i = 1; i < rowsPerBatch_; ++i)
        sql += ", " + row;
    batchInsert_ = std::make_unique<CDbStatement>(database_.Connection(), sql, false);
    return batchInsert_->IsValid() || Fail(database_.Connection().lastError());
}

// What each VALUE_ID of the value list shows in a fulltable column, held while the table is
// built: the value list is read once in its own order instead of once per item value row.
struct CResultTableBuilder::ValueContents {
    static constexpr int32_t kNumeric = -1;  // `text` of a number or date: the value is `value`
    static constexpr int32_t kNull = -2;     // `text` of a NULL
    struct Entry {
        double value = 0.0;
        int32_t slot = -1;  // the column's slot; -1: the value has no column
        int32_t text = kNull;
    };
    int64_t firstId = 0;
    std::vector<Entry> entries;      // by VALUE_ID - firstId
    std::string textChars;           // the texts one after another
    std::vector<size_t> textStarts;  // where each text starts, and one more past the last

    const Entry* Find(int64_t valueId) const
    {
        const int64_t index = valueId - firstId;
        if (index < 0 || index >= int64_t(entries.size()) || entries[size_t(index)].slot < 0)
            return nullptr;
        return &entries[size_t(index)];
    }
    std::string_view Text(int32_t text) const
    {
        return std::string_view(textChars).substr(
            textStarts[size_t(text)], textStarts[size_t(text) + 1] - textStarts[size_t(text)]);
    }
};

// The items in ITEM_ID order merged with their values: from the item-value rows in the order they
// were written where that order keeps each item's rows together, else through the index.
bool CResultTableBuilder::FillTable()
{
    CDbConnection& connection = database_.Connection();
    // The items store is read again as the dataset is now (with the items' colours, which the
    // list shows), as every whole build has done.
    database_.Items().LoadItems();
    std::vector<int32_t> linked;
    CDbStatement links(connection, "SELECT DISTINCT ITEM_ID FROM Hyperlink ORDER BY ITEM_ID",
                       false);
    while (links.IsValid() && links.Next() == CDbStatement::Step::Row)
        linked.push_back(links.Int(0));

    bool tooSparse = false;
    bool tooScattered = false;
    {
        ValueContents contents;
        if (!LoadValueContents(contents, tooSparse))
            return false;
        if (!tooSparse && !FillFromWrittenOrder(contents, linked, tooScattered))
            return false;
    }
    if (!tooSparse && !tooScattered)
        return true;
    if (tooScattered && !RunPlain(connection, "DELETE FROM temp.fulltable"))
        return Fail(connection.lastError());
    return FillInItemOrder(linked);
}

// Reads what every value shows into `contents`, or says it is too sparse to index by VALUE_ID
// (more than twice as many numbers as values).
bool CResultTableBuilder::LoadValueContents(ValueContents& contents, bool& tooSparse)
{
    CDbConnection& connection = database_.Connection();
    CDbStatement range(connection, "SELECT min(VALUE_ID), max(VALUE_ID), count(*) FROM [Values]",
                       false);
    if (!range.IsValid() || range.Next() != CDbStatement::Step::Row)
        return Fail(connection.lastError());
    if (range.IsNull(0))
        return true;
    const int64_t first = int64_t(range.Double(0));
    const int64_t span = int64_t(range.Double(1)) - first + 1;
    tooSparse = span > 2 * int64_t(range.Double(2)) + 1024;
    if (tooSparse)
        return true;
    contents.firstId = first;
    contents.entries.resize(size_t(span));
    contents.textStarts.push_back(0);
    CDbStatement values(connection,
                        "SELECT VALUE_ID, PROPERTY_ID, VALUE_ANUM, VALUE_NUMBER, VALUE_DATE FROM "
                        "[Values] ORDER BY VALUE_ID",
                        false);
    if (!values.IsValid())
        return Fail(connection.lastError());
    int step = 0;
    while ((step = Advance(values)) == 1) {
        const int64_t index = int64_t(values.Double(0)) - first;
        const size_t slot = SlotOfProperty(values.Int(1));
        if (index < 0 || index >= span || slot == kNoSlot || !ColumnType(columns_[slot].TYPE_ID))
            continue;
        ValueContents::Entry& entry = contents.entries[size_t(index)];
        entry.slot = int32_t(slot);
        // The columns stand where the item-value query has them (VALUE_ID in the item's place).
        const int source = SourceColumn(columns_[slot].TYPE_ID);
        if (values.IsNull(source)) {
            entry.text = ValueContents::kNull;
        } else if (source == kText) {
            entry.text = int32_t(contents.textStarts.size() - 1);
            contents.textChars.append(values.TextView(source));
            contents.textStarts.push_back(contents.textChars.size());
        } else {
            const double value = values.Double(source);
            entry.text = ValueContents::kNumeric;
            entry.value = source == kNumber ? double(float(value)) : value;
        }
    }
    return step == 0 || Fail(connection.lastError());
}

// One pass over the item-value rows in the order they were written, merged with the items in
// ITEM_ID order: an item's row is written once the rows move past it. Rows that come after a
// later item's (an older item edited later, a row of no item) are passed over and their items'
// rows rewritten from their own rows at the end; when more than a share of the items are, the
// pass says so (`tooScattered`) and leaves the table to be made in item order.
bool CResultTableBuilder::FillFromWrittenOrder(const ValueContents& contents,
                                               const std::vector<int32_t>& linked,
                                               bool& tooScattered)
{
    CDbConnection& connection = database_.Connection();
    CDbStatement items(connection,
                       "SELECT ITEM_ID, ITEM_IDENTIFIER FROM ItemSet WHERE ITEM_ID <> 0 "
                       "ORDER BY ITEM_ID",
                       false);
    CDbStatement values(connection, kWrittenValuesSql, false);
    if (!items.IsValid() || !values.IsValid() || !PrepareInsert() || !PrepareBatchInsert())
        return Fail(connection.lastError());
    // The rows of a batch, made one after another and written together (their texts are the
    // value list's, which stay while the rows wait).
    std::vector<tagQUERYITEM> pending(rowsPerBatch_);
    for (tagQUERYITEM& row : pending)
        row.values = std::make_unique<CDovaneQueryValues>(columns_.size());
    size_t pendingRows = 0;
    const auto textOf = [&contents](int32_t text) { return contents.Text(text); };
    std::vector<int32_t> apart;  // items whose value rows came apart from the rest of theirs
    int valueStep = Advance(values);
    int itemStep = 0;
    int32_t lastItem = 0;
    itemTotal_ = 0;
    while (valueStep >= 0 && (itemStep = Advance(items)) == 1) {
        tagQUERYITEM& item = pending[pendingRows];
        CDovaneQueryValues& slots = *item.values;
        item.ITEM_ID = items.Int(0);
        item.ITEM_IDENTIFIER = items.Text(1);
        item.hasLinks = std::binary_search(linked.begin(), linked.end(), item.ITEM_ID);
        for (size_t i = 0; i < slots.size(); ++i)
            slots[i] = tagITEMVALUECONTENT();
        int32_t owner = valueStep == 1 ? values.Int(0) : 0;
        for (; valueStep == 1 && owner < item.ITEM_ID; owner = NextOwner(values, valueStep))
            apart.push_back(owner);
        for (; valueStep == 1 && owner == item.ITEM_ID; owner = NextOwner(values, valueStep)) {
            // A NULL VALUE_ID (read as 0) names no value.
            const int32_t valueId = values.Int(1);
            if (valueId != 0 || !values.IsNull(1))
                TakeValue(contents, valueId, slots);
        }
        if (valueStep < 0)
            return Fail(connection.lastError());
        lastItem = item.ITEM_ID;
        ++itemTotal_;
        if (++pendingRows == rowsPerBatch_) {
            bool bound = true;
            const int perRow = int(4 + writtenSlots_.size());
            for (size_t row = 0; bound && row < pendingRows; ++row)
                bound = BindRow(*batchInsert_, 1 + int(row) * perRow, pending[row], textOf);
            if (!bound || !batchInsert_->Run())
                return Fail(connection.lastError());
            pendingRows = 0;
        }
    }
    for (size_t row = 0; row < pendingRows; ++row) {
        if (!BindRow(*insert_, 1, pending[row], textOf) || !insert_->Run())
            return Fail(connection.lastError());
    }
    batchInsert_.reset();
    for (; valueStep == 1; valueStep = Advance(values)) {
        if (values.Int(0) <= lastItem)
            apart.push_back(values.Int(0));
    }
    if (itemStep < 0 || valueStep < 0)
        return Fail(connection.lastError());
    std::sort(apart.begin(), apart.end());
    apart.erase(std::unique(apart.begin(), apart.end()), apart.end());
    if (int64_t(apart.size()) * kRewriteShare > std::max<int64_t>(itemTotal_, 64)) {
        tooScattered = true;
        return true;
    }
    int64_t rows = itemTotal_;
    if (!RewriteItemRows(apart, rows))
        return Fail(connection.lastError());
    itemTotal_ = int(rows);
    return true;
}

// The value `valueId` put into its slot (a later value of the same slot replaces it).
void CResultTableBuilder::TakeValue(const ValueContents& contents, int32_t valueId,
                                    CDovaneQueryValues& slots)
{
    const ValueContents::Entry* entry = contents.Find(valueId);
    if (!entry)
        return;
    tagITEMVALUECONTENT& content = slots[size_t(entry->slot)];
    if (entry->text == ValueContents::kNull) {
        content.kind = tagITEMVALUECONTENT::Kind::Null;
    } else if (entry->text >= 0) {
        content.kind = tagITEMVALUECONTENT::Kind::Text;
        content.text = entry->text;  // in the value list's texts
    } else {
        content.kind = columns_[size_t(entry->slot)].TYPE_ID == TYPE_NUMERIC
                           ? tagITEMVALUECONTENT::Kind::Number
                           : tagITEMVALUECONTENT::Kind::Date;
        content.value = entry->value;
    }
}

// The items in ITEM_ID order merged with the value rows in the same order, read through the
// item-value index.
bool CResultTableBuilder::FillInItemOrder(const std::vector<int32_t>& linked)
{
    CDbConnection& connection = database_.Connection();
    CDbStatement items(connection,
                       "SELECT ITEM_ID, ITEM_IDENTIFIER FROM ItemSet WHERE ITEM_ID <> 0 "
                       "ORDER BY ITEM_ID",
                       false);
    CDbStatement values(connection, kAllValuesSql, false);
    if (!items.IsValid() || !values.IsValid() || !PrepareInsert())
        return Fail(connection.lastError());
    tagQUERYITEM item;
    item.values = std::make_unique<CDovaneQueryValues>(columns_.size());
    int valueStep = Advance(values);
    int itemStep = 0;
    itemTotal_ = 0;
    while (valueStep >= 0 && (itemStep = Advance(items)) == 1) {
        item.ITEM_ID = items.Int(0);
        item.ITEM_IDENTIFIER = items.Text(1);
        item.hasLinks = std::binary_search(linked.begin(), linked.end(), item.ITEM_ID);
        if (!ReadItemValues(values, valueStep, item) || !WriteRow(item))
            return Fail(connection.lastError());
        ++itemTotal_;
    }
    if (itemStep < 0 || valueStep < 0)
        return Fail(connection.lastError());
    return true;
}

size_t CResultTableBuilder::SlotOfProperty(int32_t property) const
{
    const auto found = std::lower_bound(
        slotOfProperty_.begin(), slotOfProperty_.end(), property,
        [](const std::pair<int32_t, size_t>& entry, int32_t id) { return entry.first < id; });
    return found == slotOfProperty_.end() || found->first != property ? kNoSlot : found->second;
}

bool CResultTableBuilder::ReadItemValues(CDbStatement& values, int& step, tagQUERYITEM& item)
{
    CDovaneQueryValues& slots = *item.values;
    for (size_t i = 0; i < slots.size(); ++i)
        slots[i] = tagITEMVALUECONTENT();
    // Values of items that are not in the item list come first in the order: passed over.
    while (step == 1 && values.Int(kItem) < item.ITEM_ID)
        step = Advance(values);
    for (; step == 1 && values.Int(kItem) == item.ITEM_ID; step = Advance(values)) {
        const size_t slot = SlotOfProperty(values.Int(kProperty));
        if (slot == kNoSlot)
            continue;
        tagITEMVALUECONTENT& content = slots[slot];
        const int source = SourceColumn(columns_[slot].TYPE_ID);
        if (values.IsNull(source)) {
            content.kind = tagITEMVALUECONTENT::Kind::Null;
        } else if (source == kText) {
            texts_[slot].assign(values.TextView(kText));
            content.kind = tagITEMVALUECONTENT::Kind::Text;
            content.text = int32_t(slot);
        } else {
            const double value = values.Double(source);
            content.kind = source == kNumber ? tagITEMVALUECONTENT::Kind::Number
                                             : tagITEMVALUECONTENT::Kind::Date;
            content.value = source == kNumber ? double(float(value)) : value;
        }
    }
    return step >= 0;
}

bool CResultTableBuilder::WriteRow(const tagQUERYITEM& item)
{
    return BindRow(*insert_, 1, item,
                   [this](int32_t text) { return std::string_view(texts_[size_t(text)]); }) &&
           insert_->Run();
}

template <typename TextOf>
bool CResultTableBuilder::BindRow(CDbStatement& insert, int first, const tagQUERYITEM& item,
                                  const TextOf& textOf) const
{
    bool bound = insert.BindInt(first, item.ITEM_ID) && insert.BindInt(first + 1, item.ITEM_ID) &&
                 insert.BindText(first + 2, item.ITEM_IDENTIFIER) &&
                 insert.BindInt(first + 3, item.hasLinks ? 1 : 0);
    for (size_t k = 0; bound && k < writtenSlots_.size(); ++k) {
        const tagITEMVALUECONTENT& content = (*item.values)[writtenSlots_[k]];
        const int index = first + 4 + int(k);
        switch (content.kind) {
        case tagITEMVALUECONTENT::Kind::Text:
            bound = insert.BindText(index, textOf(content.text));
            break;
        case tagITEMVALUECONTENT::Kind::Number:
        case tagITEMVALUECONTENT::Kind::Date:
            bound = insert.BindDouble(index, content.value);
            break;
        default: bound = insert.BindNull(index); break;
        }
    }
    return bound;
}
