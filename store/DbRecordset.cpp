/*
 * Keeps a statement's rows in memory and serves a movable current row over them. Open prepares the
 * statement through the connection's DbEngine and copies every row into rows_; when the statement
 * reads one table under LOCK_OPTIMISTIC, it first adds that table's row key as a hidden first
 * column. Field writes collect in the current row, along with a snapshot of its old values and
 * dirty flags. Update turns them into one INSERT or UPDATE by row key, reads the row back, and
 * refreshes the per-column equality indexes that Find builds. Moves and finds write pending
 * changes first; deleted rows stay in place, marked as deleted.
 */
#include "store/DbRecordset.h"

#include "store/CellValues.h"
#include "store/DbConnection.h"
#include "store/JetSql.h"
#include "store/TextRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// ---- Find criteria -------------------------------------------------------------------------------

struct Criteria {
    // A bare name keeps only its part after the last dot; a bracketed name is kept as written
    // between the brackets.
    std::string field;
    std::string op;
    CFieldValue value;
    // True for a number or a #date#: the comparison is then numeric. Otherwise it compares
    // case-folded text.
    bool numeric = false;
};

// Cuts spaces, tabs, CR and LF from both ends, e.g. "  a b \n" -> "a b". Text made only of these
// yields an empty string.
std::string Trimmed(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// 'O''Brien' -> O'Brien. An apostrophe that is not doubled is taken as part of the text when the
// literal only ends at the very end, so criteria made from unescaped names still work.
bool ParseTextLiteral(const std::string& literal, std::string& text)
{
    if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'')
        return false;
    std::string strict;
    size_t i = 1;
    // Reads the strict form, with each pair of apostrophes giving one apostrophe. The loop stops
    // at the first apostrophe that is not doubled.
    for (; i < literal.size(); ++i) {
        if (literal[i] != '\'') {
            strict += literal[i];
            continue;
        }
        if (i + 1 < literal.size() && literal[i + 1] == '\'') {
            strict += '\'';
            ++i;
            continue;
        }
        break;
    }
    // If the strict scan stopped exactly at the closing quote, the strict text is used. Otherwise
    // the inner text is taken raw. Example: "'O'Brien'" stops at index 2, not 8, so the result is
    // O'Brien. "'ab''" consumes its last quote as a pair and runs to the end, so the result is
    // ab'.
    text = i == literal.size() - 1 ? strict : literal.substr(1, literal.size() - 2);
    return true;
}

bool ParseCriteria(const std::string& source, Criteria& criteria, std::string& error)
{
    const std::string text = Trimmed(source);
    size_t i = 0;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos) {
            error = "Find: unterminated field name in \"" + source + "\"";
            return false;
        }
        criteria.field = text.substr(1, close - 1);
        i = close + 1;
    } else {
        // The bare field name may hold letters, digits, '_', '.' and any byte >= 0x80, so UTF-8
        // names pass whole.
        while (i < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                text[i] == '.' || static_cast<unsigned char>(text[i]) >= 0x80))
            ++i;
        criteria.field = text.substr(0, i);
        const size_t dot = criteria.field.rfind('.');
        if (dot != std::string::npos)
            criteria.field = criteria.field.substr(dot + 1);
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Two-character operators are tried before one-character ones, so "<=" is not read as "<"
    // followed by "=".
    for (const char* op : {"<>", "<=", ">=", "=", "<", ">"}) {
        if (text.compare(i, std::char_traits<char>::length(op), op) == 0) {
            criteria.op = op;
            i += criteria.op.size();
            break;
        }
    }
    const std::string literal = Trimmed(text.substr(std::min(i, text.size())));
    if (criteria.field.empty() || criteria.op.empty() || literal.empty()) {
        error = "Find: the criteria \"" + source + "\" is not of the form FIELD=value";
        return false;
    }
    std::string value;
    double number = 0.0;
    // A '#...#' literal whose date does not parse falls through to the number attempt before it is
    // refused.
    if (literal.front() == '\'') {
        if (!ParseTextLiteral(literal, value)) {
            error = "Find: unterminated text in \"" + source + "\"";
            return false;
        }
        criteria.value = CFieldValue::Text(value);
    } else if (literal.front() == '#' && literal.size() > 2 && literal.back() == '#' &&
               ParseJetDateLiteral(literal.substr(1, literal.size() - 2), number)) {
        criteria.value = CFieldValue::Date(number);
        criteria.numeric = true;
    } else if (CFieldValue::Text(literal).ToNumber(number)) {
        criteria.value = CFieldValue::Double(number);
        criteria.numeric = true;
    } else {
        error = "Find: the value in \"" + source + "\" is neither a number, a 'text' nor a #date#";
        return false;
    }
    return true;
}

// Returns -1, 0 or 1. `comparable` is false for an empty or null field, so such a field meets no
// operator, not even <>.
int Compare(const CFieldValue& field, const Criteria& criteria, bool& comparable)
{
    comparable = !field.IsEmptyOrNull();
    if (!comparable)
        return 0;
    if (criteria.numeric) {
        double number = 0.0;
        // A field that cannot be read as a number is not comparable. The order computed from the
        // zeroed number is then ignored by Meets.
        comparable = field.ToNumber(number);
        const double wanted = criteria.value.ToDouble();
        return number < wanted ? -1 : (number > wanted ? 1 : 0);
    }
    // Fields that are not text are converted to text before case folding, so the number 12
    // compares as the text "12".
    const int order = CaseFolded(field.IsText() ? field.Bytes() : field.ToText())
                          .compare(CaseFolded(criteria.value.Bytes()));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool Meets(const CFieldValue& field, const Criteria& criteria)
{
    bool comparable = false;
    const int order = Compare(field, criteria, comparable);
    if (!comparable)
        return false;
    const std::string& op = criteria.op;
    // Example: criteria "Qty >= 5" against a field holding 7 gives order 1, so ">=" holds.
    return (op == "=" && order == 0) || (op == "<>" && order != 0) || (op == "<" && order < 0) ||
           (op == "<=" && order <= 0) || (op == ">" && order > 0) || (op == ">=" && order >= 0);
}

}  // namespace

// ---- CDbField ------------------------------------------------------------------------------------

bool CDbField::Exists() const { return index_ >= 0 && index_ < recordset_->FieldCount(); }
// These delegate to the recordset with the stored index. FieldName and FieldKind answer empty for
// an index out of range.
std::string CDbField::Name() const { return recordset_->FieldName(index_); }
VariantKind CDbField::Kind() const { return recordset_->FieldKind(index_); }
CFieldValue CDbField::Value() const { return recordset_->GetValue(index_); }
bool CDbField::SetValue(const CFieldValue& value) { return recordset_->SetValue(index_, value); }

// ---- CDbRecordset ---------------------------------------------------------------------------------

CDbRecordset::CDbRecordset(CDbConnection& connection) : connection_(connection) {}

CDbRecordset::~CDbRecordset() = default;

// Records the message as the connection's lastError and returns false, so callers can write
// `return Fail(...)`.
bool CDbRecordset::Fail(const std::string& message) const
{
    connection_.SetLastError(message);
    return false;
}

bool CDbRecordset::Open(const std::string& sql, RecordsetLock lock)
{
    // Closing first drops the previous rows, indexes and any unwritten changes.
    Close();
    DbEngine* engine = connection_.Engine();
    if (!engine)
        return Fail("The dataset is not open.");
    const SelectShape shape = AnalyzeSelect(sql);
    // Only a single-table SELECT under LOCK_OPTIMISTIC on a writable connection is tried as
    // updatable. The try is abandoned if the name is not a table of the dataset.
    bool withRowid = lock == LOCK_OPTIMISTIC && shape.singleTable && !connection_.IsReadOnly();
    if (withRowid) {
        table_ = shape.table;
        withRowid = ReadTableColumns();
    }
    std::unique_ptr<DbCursor> statement;
    // What follows the first statement, which must be nothing but blanks and a semicolon.
    std::string tail;
    size_t consumed = 0;
    if (withRowid) {
        // The row key rides along as a hidden first column so changes find their row.
        const std::string key = engine->RowKeyColumn(table_);
        // The key is spliced in where the column list starts. With key K, "SELECT a FROM t"
        // becomes "SELECT  K,a FROM t".
        const std::string keyed = sql.substr(0, shape.columnListStart) + " " + key + "," +
                                  sql.substr(shape.columnListStart);
        // If the engine names no key or the keyed statement does not prepare, the plain statement
        // is used and the recordset is read-only.
        if (!key.empty() && engine->Prepare(keyed, statement, &consumed) && statement)
            tail = keyed.substr(consumed);
        else
            withRowid = false;
    }
    if (!withRowid) {
        if (!engine->Prepare(sql, statement, &consumed))
            return connection_.ReportEngineError();
        tail = sql.substr(consumed);
    }
    if (!statement)
        return Fail("The statement is empty.");
    // The tail may only be blanks or a single ";". "SELECT 1; " passes; "SELECT 1; SELECT 2" is
    // refused.
    if (!Trimmed(tail).empty() && Trimmed(tail) != ";")
        return Fail("Only one statement can be run at a time: \"" + Trimmed(tail) + "\"");
    // A statement without result columns is stepped to its end and leaves the recordset closed. It
    // succeeds only when the steps finish with Done.
    if (statement->ColumnCount() == 0) {
        DbCursor::Step result = DbCursor::Step::Row;
        while (result == DbCursor::Step::Row)
            result = statement->Next();
        return result == DbCursor::Step::Done || connection_.ReportEngineError();
    }
    // A failed read leaves no partial columns or rows, and open_ stays false.
    if (!ReadRows(*statement, withRowid)) {
        rows_.clear();
        columns_.clear();
        return false;
    }
    updatable_ = withRowid;
    open_ = true;
    // Lands on row 0, or on rows_.size() (EOF) when nothing was returned.
    position_ = NextLive(-1, 1);
    return true;
}

bool CDbRecordset::ReadTableColumns()
{
    tableColumns_.clear();
    DbEngine* engine = connection_.Engine();
    bool isTable = false;
    if (!engine->FindTable(table_, isTable) || !isTable)
        return false;
    std::unique_ptr<DbCursor> columns;
    // LIMIT 0 gives the table's column names in SELECT * order without reading any row.
    // ReadRowBack relies on this same order when it reads columns by position.
    const std::string query = "SELECT * FROM " + engine->QuoteName(table_) + " LIMIT 0";
    if (!engine->Prepare(query, columns) || !columns)
        return false;
    for (int i = 0; i < columns->ColumnCount(); ++i)
        tableColumns_.push_back(columns->ColumnName(i));
    return true;
}

bool CDbRecordset::ReadRows(DbCursor& statement, bool withRowid)
{
    // With a row key, column 0 of the statement is the hidden key, so the fields start at
    // statement column 1.
    const int first = withRowid ? 1 : 0;
    const int count = statement.ColumnCount();
    for (int i = first; i < count; ++i) {
        Column column;
        column.name = statement.ColumnName(i);
        const char* declared = statement.DeclaredType(i);
        // An expression column has no declared type. Its kind stays VT_EMPTY and its tableColumn
        // stays -1, so it cannot be written.
        if (declared) {
            column.kind = KindForDeclaredType(declared);
            column.textLimit = TextLimitOfDeclaredType(declared);
            // A column of the table itself (not an expression) can be written back.
            for (size_t j = 0; withRowid && j < tableColumns_.size(); ++j)
                if (SameTextIgnoringCase(tableColumns_[j], column.name))
                    column.tableColumn = static_cast<int>(j);
        }
        columns_.push_back(std::move(column));
    }
    DbCursor::Step result = DbCursor::Step::Row;
    while ((result = statement.Next()) == DbCursor::Step::Row) {
        Row row;
        row.values.reserve(columns_.size());
        if (withRowid)
            row.rowid = statement.Integer(0);
        for (int i = first; i < count; ++i)
            row.values.push_back(ReadColumnValue(statement, i, columns_[i - first].kind));
        rows_.push_back(std::move(row));
    }
    if (result != DbCursor::Step::Done)
        return connection_.ReportEngineError();
    // All rows are live right after opening.
    liveCount_ = static_cast<long>(rows_.size());
    return true;
}

void CDbRecordset::Close()
{
    if (edit_ != Edit::None)
        CancelUpdate();
    open_ = false;
    updatable_ = false;
    table_.clear();
    tableColumns_.clear();
    columns_.clear();
    // Assigning an empty vector releases the capacity, which clear() would keep.
    rows_ = std::vector<Row>();  // a closed recordset keeps no room for the rows it once held
    position_ = 0;
    liveCount_ = 0;
    // The indexes hold row positions into rows_, so they must go with the rows.
    textIndexes_.clear();
    numberIndexes_.clear();
}

// ---- Position -------------------------------------------------------------------------------------

bool CDbRecordset::IsBOF() const { return !open_ || liveCount_ == 0 || position_ < 0; }

bool CDbRecordset::IsEOF() const
{
    // On an empty recordset both IsBOF and IsEOF are true, whatever position_ holds.
    return !open_ || liveCount_ == 0 || position_ >= static_cast<long>(rows_.size());
}

bool CDbRecordset::HasCurrentRow() const
{
    // A deleted row stays at its position but is not current, so reads and writes on it fail until
    // a move.
    return !IsBOF() && !IsEOF() && !rows_[static_cast<size_t>(position_)].deleted;
}

// Returns the nearest row in direction `step` that is not deleted. Past the end it returns
// rows_.size() or -1. Example: 5 rows with row 2 deleted: NextLive(1, 1) gives 3, and NextLive(4,
// 1) gives 5.
long CDbRecordset::NextLive(long from, int step) const
{
    const long size = static_cast<long>(rows_.size());
    for (long i = from + step; i >= 0 && i < size; i += step)
        if (!rows_[static_cast<size_t>(i)].deleted)
            return i;
    return step > 0 ? size : -1;
}

// Writes pending changes. If the write fails, Update drops the changes, and the move or find that
// asked also fails.
bool CDbRecordset::FinishPendingEdit() { return edit_ == Edit::None || Update(); }

bool CDbRecordset::MoveFirst()
{
    if (!open_ || !FinishPendingEdit())
        return false;
    position_ = NextLive(-1, 1);
    return true;
}

bool CDbRecordset::MoveLast()
{
    if (!open_ || !FinishPendingEdit())
        return false;
    // Starting from rows_.size() makes the first candidate the last row.
    position_ = NextLive(static_cast<long>(rows_.size()), -1);
    return true;
}

bool CDbRecordset::MoveNext() { return Move(1); }
bool CDbRecordset::MovePrevious() { return Move(-1); }

bool CDbRecordset::Move(long rows)
{
    if (!open_ || !FinishPendingEdit())
        return false;
    // Moving forward at EOF or backward at BOF fails with lastError. Move(0) only writes pending
    // changes.
    if ((rows > 0 && IsEOF()) || (rows < 0 && IsBOF()))
        return Fail(rows > 0 ? "Either BOF or EOF is true: there is no row after the last."
                             : "Either BOF or EOF is true: there is no row before the first.");
    const int step = rows < 0 ? -1 : 1;
    // Each step skips deleted rows. Running off an end stops the walk at EOF or BOF and still
    // returns true. Example: from the second of three live rows, Move(3) ends at EOF.
    for (long moved = 0; moved != rows; moved += step) {
        position_ = NextLive(position_, step);
        if (position_ < 0 || position_ >= static_cast<long>(rows_.size()))
            break;
    }
    return true;
}

// ---- Find ------------------------------------------------------------------------------------------

bool CDbRecordset::KeyOf(const CFieldValue& value, bool numeric, std::string& key)
{
    // Empty or null values get no key, so they are never indexed and no equality find reaches
    // them.
    if (value.IsEmptyOrNull())
        return false;
    if (numeric) {
        double number = 0.0;
        if (!value.ToNumber(number))
            return false;
        // -0 compares equal to 0 and is replaced by +0, so to_chars writes "0" for both.
        if (number == 0.0)
            number = 0.0;  // -0 finds 0
        char buffer[32];
        // to_chars writes the shortest text that reads back as the same double, so equal numbers
        // get equal keys: 1 and 1.0 both give "1".
        key.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
        return true;
    }
    key = CaseFolded(value.IsText() ? value.Bytes() : value.ToText());
    return true;
}

CDbRecordset::KeyIndex& CDbRecordset::IndexFor(int column, bool numeric)
{
    // Text and numeric indexes are kept apart because the same column gives different keys in
    // each.
    auto& indexes = numeric ? numberIndexes_ : textIndexes_;
    auto found = indexes.find(column);
    if (found != indexes.end())
        return found->second;
    // Built once, on the first equality find on this column. Rows are visited in ascending order,
    // so each list comes out sorted; deleted rows are listed too.
    KeyIndex& index = indexes[column];
    std::string key;
    for (size_t row = 0; row < rows_.size(); ++row)
        if (KeyOf(rows_[row].values[static_cast<size_t>(column)], numeric, key))
            index.rows[key].push_back(row);
    return index;
}

// Moves the row between keys in every index already built; indexes not yet built will read the
// current values when they are built. An added row passes an empty `before`, so its old value
// gives no key and it is only inserted.
void CDbRecordset::ReindexRow(size_t row, const std::vector<CFieldValue>& before)
{
    for (bool numeric : {false, true}) {
        for (auto& [column, index] : numeric ? numberIndexes_ : textIndexes_) {
            const CFieldValue& old = before.size() > static_cast<size_t>(column)
                                         ? before[static_cast<size_t>(column)]
                                         : CFieldValue();
            const CFieldValue& now = rows_[row].values[static_cast<size_t>(column)];
            if (old == now)
                continue;
            std::string key;
            if (KeyOf(old, numeric, key)) {
                auto& list = index.rows[key];
                list.erase(std::remove(list.begin(), list.end(), row), list.end());
            }
            if (KeyOf(now, numeric, key)) {
                auto& list = index.rows[key];
                // Insertion at the sorted position keeps each list ascending, which Find's
                // lower_bound relies on.
                list.insert(std::lower_bound(list.begin(), list.end(), row), row);
            }
        }
    }
}

bool CDbRecordset::Find(const std::string& criteriaText)
{
    if (!open_)
        return Fail("Find: the recordset is not open.");
    Criteria criteria;
    std::string error;
    if (!ParseCriteria(criteriaText, criteria, error))
        return Fail(error);
    const int column = FieldIndex(criteria.field);
    if (column < 0)
        return Fail("Find: no field named " + criteria.field);
    // Pending changes are written only after the criteria and the field are known to be valid.
    if (!FinishPendingEdit())
        return false;
    const long size = static_cast<long>(rows_.size());
    // The search includes the current row. From BOF (-1) it starts at row 0.
    const long start = std::max(position_, 0L);
    // Stays at EOF unless a matching row is found below.
    position_ = size;
    if (criteria.op == "=") {
        std::string key;
        if (!KeyOf(criteria.value, criteria.numeric, key))
            return true;
        const KeyIndex& index = IndexFor(column, criteria.numeric);
        const auto found = index.rows.find(key);
        if (found == index.rows.end())
            return true;
        const auto& list = found->second;
        // lower_bound finds the first indexed row at or after the start; rows marked deleted are
        // passed over.
        for (auto it = std::lower_bound(list.begin(), list.end(), static_cast<size_t>(start));
             it != list.end(); ++it) {
            if (!rows_[*it].deleted) {
                position_ = static_cast<long>(*it);
                break;
            }
        }
        return true;
    }
    // Operators other than "=" scan the rows in order and test each with Meets.
    for (long row = start; row < size; ++row) {
        const Row& candidate = rows_[static_cast<size_t>(row)];
        if (!candidate.deleted && Meets(candidate.values[static_cast<size_t>(column)], criteria)) {
            position_ = row;
            break;
        }
    }
    return true;
}

// ---- Fields ------------------------------------------------------------------------------------------

int CDbRecordset::FieldIndex(const std::string& name) const
{
    // If two fields share a name ignoring case, the first one wins.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (SameTextIgnoringCase(columns_[i].name, name))
            return static_cast<int>(i);
    return -1;
}

std::string CDbRecordset::FieldName(int index) const
{
    return index >= 0 && index < FieldCount() ? columns_[static_cast<size_t>(index)].name
                                              : std::string();
}

VariantKind CDbRecordset::FieldKind(int index) const
{
    return index >= 0 && index < FieldCount() ? columns_[static_cast<size_t>(index)].kind
                                              : VT_EMPTY;
}

CFieldValue CDbRecordset::GetValue(int index) const
{
    if (index < 0 || index >= FieldCount()) {
        // An index out of range sets lastError but still returns an empty value. A missing current
        // row returns an empty value silently.
        connection_.SetLastError("No field at position " + std::to_string(index));
        return {};
    }
    if (!HasCurrentRow())
        return {};
    return rows_[static_cast<size_t>(position_)].values[static_cast<size_t>(index)];
}

bool CDbRecordset::SetValue(int index, const CFieldValue& value)
{
    if (!SupportsUpdate())
        return Fail("The recordset does not support updating: the dataset is read-only or the "
                    "statement does not read one table.");
    if (index < 0 || index >= FieldCount())
        return Fail("No field at position " + std::to_string(index));
    if (!HasCurrentRow())
        return Fail("There is no current row to change.");
    const Column& column = columns_[static_cast<size_t>(index)];
    if (column.tableColumn < 0)
        return Fail("The field " + column.name + " is not a column of " + table_ +
                    " and cannot be changed.");
    CFieldValue stored;
    std::string error;
    // The value is converted to the column's kind before it is stored. A value that does not
    // convert is refused with the converter's error.
    if (!CoerceToKind(value, column.kind, stored, error))
        return Fail(column.name + ": " + error);
    // The limit counts UTF-8 characters, not bytes: with a limit of 5, "héllo" (6 bytes, 5
    // characters) passes.
    if (column.textLimit > 0 && stored.IsText() &&
        Utf8CharacterCount(stored.Bytes()) > column.textLimit)
        return Fail("The text for " + column.name + " is longer than " +
                    std::to_string(column.textLimit) + " characters.");
    Row& row = rows_[static_cast<size_t>(position_)];
    // The first change of an existing row snapshots its values for CancelUpdate; later changes
    // keep that snapshot. While adding, edit_ is Adding, so no snapshot is taken.
    if (edit_ == Edit::None) {
        edit_ = Edit::Changing;
        original_ = row.values;
        dirty_.assign(columns_.size(), false);
    }
    row.values[static_cast<size_t>(index)] = stored;
    // Only dirty fields go into the INSERT or UPDATE.
    dirty_[static_cast<size_t>(index)] = true;
    return true;
}

// ---- Changes ---------------------------------------------------------------------------------------

bool CDbRecordset::AddNew()
{
    if (!SupportsUpdate())
        return Fail("The recordset does not support adding rows: the dataset is read-only or the "
                    "statement does not read one table.");
    if (!FinishPendingEdit())
        return false;
    // Saved so CancelUpdate can return to the row that was current.
    positionBeforeAdd_ = position_;
    // The new row has rowid 0 until its insert sets the real key.
    rows_.push_back(Row{std::vector<CFieldValue>(columns_.size()), 0, false});
    position_ = static_cast<long>(rows_.size()) - 1;
    // The new row counts at once, so RecordCount includes it before Update.
    ++liveCount_;
    edit_ = Edit::Adding;
    original_.clear();
    dirty_.assign(columns_.size(), false);
    return true;
}

void CDbRecordset::CancelUpdate()
{
    if (edit_ == Edit::Adding) {
        // The row being added is the last one, because every move and find writes it before
        // leaving it.
        rows_.pop_back();
        --liveCount_;
        position_ = std::min(positionBeforeAdd_, static_cast<long>(rows_.size()));
    } else if (edit_ == Edit::Changing && HasCurrentRow()) {
        rows_[static_cast<size_t>(position_)].values = original_;
    }
    edit_ = Edit::None;
    dirty_.clear();
    original_.clear();
}

// With key K this gives "K=?". Callers bind the row's rowid to that parameter.
std::string CDbRecordset::RowKeyIs(DbEngine& engine) const
{
    return engine.RowKeyColumn(table_) + "=?";
}

bool CDbRecordset::WriteRow(Row& row)
{
    DbEngine* engine = connection_.Engine();
    if (!engine)
        return connection_.ReportEngineError();
    std::vector<size_t> changed;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (dirty_[i] && columns_[i].tableColumn >= 0)
            changed.push_back(i);
    std::string sql;
    if (edit_ == Edit::Adding) {
        if (changed.empty()) {
            // A new row with no field set takes every column's default.
            sql = "INSERT INTO " + engine->QuoteName(table_) + " DEFAULT VALUES";
        } else {
            std::string names, marks;
            for (size_t i : changed) {
                // Names come from tableColumns_, quoted, with one mark each. Fields a and c give
                // "INSERT INTO t (a, c) VALUES (?, ?)".
                names +=
                    (names.empty() ? "" : ", ") +
                    engine->QuoteName(tableColumns_[static_cast<size_t>(columns_[i].tableColumn)]);
                marks += marks.empty() ? "?" : ", ?";
            }
            sql = "INSERT INTO " + engine->QuoteName(table_) + " (" + names + ") VALUES (" + marks +
                  ")";
        }
    } else {
        // An edit that changed no table column writes nothing and reads nothing back.
        if (changed.empty())
            return true;
        for (size_t i : changed)
            sql += (sql.empty() ? "" : ", ") +
                   engine->QuoteName(tableColumns_[static_cast<size_t>(columns_[i].tableColumn)]) +
                   "=?";
        // Example: "UPDATE t SET a=?, c=? WHERE K=?". The key's parameter is the last one.
        sql = "UPDATE " + engine->QuoteName(table_) + " SET " + sql + " WHERE " + RowKeyIs(*engine);
    }
    std::unique_ptr<DbCursor> statement;
    if (!engine->Prepare(sql, statement) || !statement)
        return connection_.ReportEngineError();
    int parameter = 1;
    for (size_t i : changed)
        BindFieldValue(*statement, parameter++, row.values[i]);
    if (edit_ == Edit::Changing)
        statement->BindInteger(parameter, row.rowid);
    if (statement->Next() != DbCursor::Step::Done)
        return connection_.ReportEngineError();
    // The inserted row's key is taken from the engine so the row can be read back and later
    // updated or deleted.
    if (edit_ == Edit::Adding)
        row.rowid = engine->LastInsertKey();
    else if (engine->RowsChanged() == 0)
        return Fail("The row to update is no longer in " + table_ + ".");
    return ReadRowBack(row);
}

// The row as the table now holds it: generated identifiers, defaults, converted values.
bool CDbRecordset::ReadRowBack(Row& row)
{
    DbEngine* engine = connection_.Engine();
    if (!engine)
        return connection_.ReportEngineError();
    std::unique_ptr<DbCursor> statement;
    const std::string sql =
        "SELECT * FROM " + engine->QuoteName(table_) + " WHERE " + RowKeyIs(*engine);
    if (!engine->Prepare(sql, statement) || !statement)
        return connection_.ReportEngineError();
    // Binds the row's key to the single parameter of the "K=?" condition.
    statement->BindInteger(1, row.rowid);
    const DbCursor::Step result = statement->Next();
    if (result != DbCursor::Step::Row)
        return result == DbCursor::Step::Done
                   ? Fail("The written row is no longer in " + table_ + ".")
                   : connection_.ReportEngineError();
    // Reads each table column at its position in SELECT *. Expression fields keep the values they
    // had.
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].tableColumn >= 0)
            row.values[i] = ReadColumnValue(*statement, columns_[i].tableColumn, columns_[i].kind);
    return true;
}

bool CDbRecordset::Update()
{
    if (edit_ == Edit::None)
        return true;
    // position_ is the row being added or changed, because moves write edits before leaving a row.
    Row& row = rows_[static_cast<size_t>(position_)];
    // The index update needs the values before the write. An added row had none.
    const std::vector<CFieldValue> before =
        edit_ == Edit::Adding ? std::vector<CFieldValue>() : original_;
    if (!WriteRow(row)) {
        // After CancelUpdate restores the row, the write's message is set again as lastError.
        const std::string error = connection_.lastError();
        CancelUpdate();
        return Fail(error);
    }
    edit_ = Edit::None;
    dirty_.clear();
    original_.clear();
    // Runs after the row was read back, so the indexes see the values the table now holds.
    ReindexRow(static_cast<size_t>(position_), before);
    return true;
}

bool CDbRecordset::Delete()
{
    if (!SupportsUpdate())
        return Fail("The recordset does not support deleting rows: the dataset is read-only or the "
                    "statement does not read one table.");
    // A new row that was never inserted is simply dropped; nothing is deleted from the table.
    if (edit_ == Edit::Adding) {
        CancelUpdate();
        return true;
    }
    // Unwritten changes of an existing row are discarded, not written, before it is deleted.
    if (edit_ == Edit::Changing)
        CancelUpdate();
    if (!HasCurrentRow())
        return Fail("There is no current row to delete.");
    Row& row = rows_[static_cast<size_t>(position_)];
    DbEngine* engine = connection_.Engine();
    if (!engine)
        return connection_.ReportEngineError();
    std::unique_ptr<DbCursor> statement;
    const std::string sql =
        "DELETE FROM " + engine->QuoteName(table_) + " WHERE " + RowKeyIs(*engine);
    if (!engine->Prepare(sql, statement) || !statement)
        return connection_.ReportEngineError();
    statement->BindInteger(1, row.rowid);
    if (statement->Next() != DbCursor::Step::Done)
        return connection_.ReportEngineError();
    // The row keeps its place and position_ does not move, so the next MoveNext reaches the row
    // that followed. The indexes still list the row; Find skips it.
    row.deleted = true;
    --liveCount_;
    return true;
}
