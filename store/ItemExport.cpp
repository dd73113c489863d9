/*
 * Writes every item of the dataset as CSV rows through a caller's writer callback. ItemExporter
 * first reads the parameters, which give both the header and a map from PROPERTY_ID to column. Run
 * then steps an item query and a value query side by side, both ordered by ITEM_ID, filling one
 * reused row per item. Each record is appended to a text buffer, and Flush passes that buffer to
 * the writer once it reaches kBlockSize and once more at the end. ExportItems wraps one exporter
 * and reports how many items it appended.
 */
#include "store/ItemExport.h"

#include "store/CsvReader.h"
#include "store/DbStatement.h"
#include "store/DovaneDatabase.h"
#include "store/Formats.h"
#include "store/ItemImport.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The writer gets the text in pieces of about this size.
constexpr size_t kBlockSize = 64 * 1024;

// One [Property] row, kept in column order; its type decides which value column ValueText reads.
struct ExportedParameter {
    int32_t id = 0;
    int32_t type = TYPE_ALPHANUMERIC;
    int precision = 0;
    std::string name;
};

// The text of one value as the export writes it; empty for a missing number, date or text.
std::string ValueText(const ExportedParameter& parameter, const CDbStatement& values)
{
    // Column indexes in the value query: VALUE_ANUM, VALUE_NUMBER and VALUE_DATE.
    constexpr int kText = 2, kNumber = 3, kDate = 4;
    switch (parameter.type) {
    case TYPE_NUMERIC: {
        const CFieldValue number = values.ColumnAs(kNumber, VT_R4);
        // A number is printed with the parameter's PRESCISION digits, so 2.5 with precision 2
        // gives "2.50".
        return number.IsEmptyOrNull() ? std::string()
                                      : FormatNumber(number.ToDouble(), parameter.precision);
    }
    case TYPE_DATETIME: {
        const CFieldValue date = values.ColumnAs(kDate, VT_DATE);
        return date.IsEmptyOrNull() ? std::string() : FormatIsoDate(date.ToDate());
    }
    // Every other type, alphanumeric included, writes the stored text.
    default: return values.Text(kText);
    }
}

class ItemExporter {
public:
    ItemExporter(CDovaneDatabase& database, const CsvWriter& write)
        : database_(database), write_(write)
    {}

    Outcome Run(int64_t& items);

private:
    bool ReadParameters();
    bool Flush(bool whole);
    Outcome Failure() const { return Outcome::Failed(database_.Connection().lastError()); }

    CDovaneDatabase& database_;
    const CsvWriter& write_;
    std::vector<ExportedParameter> parameters_;
    std::unordered_map<int32_t, size_t> columnOf_;  // PROPERTY_ID -> column after "Item"
    std::string out_;
    bool writerRefused_ = false;
};

bool ItemExporter::ReadParameters()
{
    CDbStatement read(database_.Connection(),
                      "SELECT PROPERTY_ID, PROPERTY_NAME, TYPE_ID, PRESCISION FROM [Property] "
                      "ORDER BY SORT_ORDER, PROPERTY_ID",
                      false);
    CDbStatement::Step step;
    while ((step = read.Next()) == CDbStatement::Step::Row) {
        // The index into parameters_ is the CSV column minus one, since "Item" comes first.
        columnOf_.emplace(read.Column(0).ToLong(), parameters_.size());
        parameters_.push_back({read.Column(0).ToLong(), read.Column(2).ToLong(),
                               int(read.Column(3).ToLong()), read.Text(1)});
    }
    return step == CDbStatement::Step::Done;
}

bool ItemExporter::Flush(bool whole)
{
    if (out_.size() < kBlockSize && !whole)
        return true;
    // An empty buffer is not passed on, so the writer never gets a zero-length piece.
    if (!out_.empty() && !write_(out_)) {
        writerRefused_ = true;
        return false;
    }
    out_.clear();
    return true;
}

Outcome ItemExporter::Run(int64_t& items)
{
    items = 0;
    if (!ReadParameters())
        return Failure();
    std::vector<std::string> row;
    row.push_back("Item");
    for (const ExportedParameter& parameter : parameters_)
        row.push_back(parameter.name);
    row.push_back("Note");
    AppendCsvRecord(out_, row);

    CDbConnection& connection = database_.Connection();
    CDbStatement itemRows(connection,
                          "SELECT ITEM_ID, ITEM_IDENTIFIER, ITEM_NOTE FROM [ItemSet] "
                          "ORDER BY ITEM_ID",
                          false);
    // The values in item order; of two values of one parameter the later row wins, as the Items
    // screen shows it.
    CDbStatement valueRows(connection,
                           "SELECT iv.ITEM_ID, v.PROPERTY_ID, v.VALUE_ANUM, v.VALUE_NUMBER, "
                           "v.VALUE_DATE FROM [ItemValues] iv JOIN [Values] v "
                           "ON v.VALUE_ID = iv.VALUE_ID ORDER BY iv.ITEM_ID, iv.ITEMVALUE_ID",
                           false);
    if (!itemRows.IsValid() || !valueRows.IsValid())
        return Failure();
    // The value cursor is read one row ahead and kept across items: values holds the step of the
    // row it stands on.
    CDbStatement::Step values = valueRows.Next();
    CDbStatement::Step step;
    while ((step = itemRows.Next()) == CDbStatement::Step::Row) {
        const int32_t itemId = itemRows.Column(0).ToLong();
        row.assign(parameters_.size() + 2, std::string());
        row.front() = itemRows.Text(1);
        row.back() = itemRows.Text(2);
        // Consumes every value row owned by this item or by an earlier id. A value whose ITEM_ID
        // has no ItemSet row, such as owner 2 between items 1 and 3, is passed over while item 3
        // is read.
        for (; values == CDbStatement::Step::Row; values = valueRows.Next()) {
            const int32_t owner = valueRows.Column(0).ToLong();
            // The row stays under the cursor for the item it belongs to.
            if (owner > itemId)
                break;
            const auto column = columnOf_.find(valueRows.Column(1).ToLong());
            // Values of parameters that are not in [Property] are dropped.
            if (owner == itemId && column != columnOf_.end())
                row[column->second + 1] = ValueText(parameters_[column->second], valueRows);
        }
        if (values == CDbStatement::Step::Error)
            return Failure();
        AppendCsvRecord(out_, row);
        ++items;
        // Flush(false) writes only when the buffer holds a full block.
        if (!Flush(false))
            return Outcome::FailedSilently();
    }
    if (step == CDbStatement::Step::Error)
        return Failure();
    return Flush(true) ? Outcome() : Outcome::FailedSilently();
}

}  // namespace

// items counts every record appended, including those still in a block the writer refused; it is
// set even when the export fails.
Outcome ExportItems(CDovaneDatabase& database, const CsvWriter& write, int64_t* items)
{
    int64_t written = 0;
    ItemExporter exporter(database, write);
    Outcome outcome = exporter.Run(written);
    if (items)
        *items = written;
    return outcome;
}
