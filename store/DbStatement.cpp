#include "store/DbStatement.h"

#include "store/DbConnection.h"
#include "store/JetSql.h"
#include "store/SqliteValues.h"
#include "store/TextRules.h"

#include <sqlite3.h>

CDbStatement::CDbStatement(CDbConnection& connection, const std::string& sql, bool translate)
    : connection_(connection)
{
    if (!connection_.Handle()) {
        connection_.SetLastError("No dataset is open.");
        return;
    }
    std::string text = sql, error;
    if (translate && !TranslateJetSql(sql, text, error)) {
        connection_.SetLastError(error);
        return;
    }
    if (sqlite3_prepare_v2(connection_.Handle(), text.c_str(), -1, &statement_, nullptr) !=
        SQLITE_OK) {
        connection_.ReportEngineError();
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
}

CDbStatement::~CDbStatement() { sqlite3_finalize(statement_); }

bool CDbStatement::Bind(int index, const CFieldValue& value, VariantKind kind)
{
    if (!statement_)
        return false;
    CFieldValue stored = value;
    std::string error;
    if (kind != VT_EMPTY && !CoerceToKind(value, kind, stored, error)) {
        connection_.SetLastError(error);
        return false;
    }
    return BindFieldValue(statement_, index, stored) == SQLITE_OK ||
           connection_.ReportEngineError();
}

bool CDbStatement::BindInt(int index, int32_t value)
{
    return statement_ && (sqlite3_bind_int(statement_, index, value) == SQLITE_OK ||
                          connection_.ReportEngineError());
}

bool CDbStatement::BindDouble(int index, double value)
{
    return statement_ && (sqlite3_bind_double(statement_, index, value) == SQLITE_OK ||
                          connection_.ReportEngineError());
}

bool CDbStatement::BindText(int index, std::string_view text)
{
    return statement_ && (sqlite3_bind_text(statement_, index, text.data(), int(text.size()),
                                            SQLITE_STATIC) == SQLITE_OK ||
                          connection_.ReportEngineError());
}

bool CDbStatement::BindNull(int index)
{
    return statement_ &&
           (sqlite3_bind_null(statement_, index) == SQLITE_OK || connection_.ReportEngineError());
}

CDbStatement::Step CDbStatement::Next()
{
    if (!statement_)
        return Step::Error;
    switch (sqlite3_step(statement_)) {
    case SQLITE_ROW: return Step::Row;
    case SQLITE_DONE: return Step::Done;
    default: connection_.ReportEngineError(); return Step::Error;
    }
}

bool CDbStatement::Run()
{
    Step step = Step::Row;
    while (step == Step::Row)
        step = Next();
    // Reset reports the step's error again; keep the step's text.
    declaredKinds_.clear();
    if (statement_)
        sqlite3_reset(statement_);
    return step == Step::Done;
}

bool CDbStatement::Reset()
{
    declaredKinds_.clear();
    return statement_ &&
           (sqlite3_reset(statement_) == SQLITE_OK || connection_.ReportEngineError());
}

int CDbStatement::ColumnCount() const { return statement_ ? sqlite3_column_count(statement_) : 0; }

std::string CDbStatement::ColumnName(int column) const
{
    const char* name = statement_ ? sqlite3_column_name(statement_, column) : nullptr;
    return name ? name : "";
}

CFieldValue CDbStatement::Column(int column) const
{
    if (!statement_ || column < 0 || column >= ColumnCount())
        return {};
    return ReadColumnValue(statement_, column, DeclaredKind(column));
}

// The declared types are read and parsed once per column while the statement steps on: a fill
// reads the same columns of every row.
VariantKind CDbStatement::DeclaredKind(int column) const
{
    if (!statement_ || column < 0)
        return VT_EMPTY;
    if (declaredKinds_.empty())
        declaredKinds_.assign(size_t(ColumnCount()), kKindNotRead);
    if (size_t(column) >= declaredKinds_.size())
        return ColumnKind(statement_, column);
    VariantKind& kind = declaredKinds_[size_t(column)];
    if (kind == kKindNotRead)
        kind = ColumnKind(statement_, column);
    return kind;
}

CDbStatement::Stored CDbStatement::StoredAs(int column) const
{
    switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER: return Stored::Integer;
    case SQLITE_FLOAT: return Stored::Real;
    case SQLITE_TEXT: return Stored::Text;
    case SQLITE_BLOB: return Stored::Blob;
    default: return Stored::Null;
    }
}

int32_t CDbStatement::Int(int column) const { return sqlite3_column_int(statement_, column); }

double CDbStatement::Double(int column) const { return sqlite3_column_double(statement_, column); }

std::string_view CDbStatement::TextView(int column) const
{
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    if (!bytes)
        return {};
    return TextBeforeNul({bytes, size_t(sqlite3_column_bytes(statement_, column))});
}
