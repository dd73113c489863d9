/*
 * Wraps one engine cursor prepared on the connection's open engine, from SQL that is first
 * translated from the Jet dialect into the engine's own unless the caller turns translation off.
 * Every failure goes to the connection's last error rather than being returned as text. A
 * statement whose preparation failed has no cursor: the binds, Next, Run, Reset and the
 * field-value column reads then give false, Error, zero or an empty value. The usual order is
 * construct, check IsValid, bind, then Next until Done or Run, then Reset before the next row.
 * Column kinds are cached per statement and cleared by each reset.
 */
#include "store/DbStatement.h"

#include "store/CellValues.h"
#include "store/DbConnection.h"
#include "store/JetSql.h"
#include "store/SqliteEngine.h"
#include "store/TextRules.h"

CDbStatement::CDbStatement(CDbConnection& connection, const std::string& sql, bool translate)
    : connection_(connection)
{
    DbEngine* engine = connection_.Engine();
    if (!engine) {
        connection_.SetLastError("No dataset is open.");
        return;
    }
    // text starts as the given SQL, so with translate false the statement is prepared exactly as
    // written.
    std::string text = sql, error;
    // Translation follows the engine's dialect; when it fails, its own message becomes the last
    // error and nothing is prepared.
    if (translate && !TranslateJetSql(sql, text, error, engine->Dialect())) {
        connection_.SetLastError(error);
        return;
    }
    // Prepare fills cursor_, whose presence IsValid reports; a refusal is passed on through
    // ReportEngineError.
    if (!engine->Prepare(text, cursor_))
        connection_.ReportEngineError();
}

CDbStatement::~CDbStatement() = default;

bool CDbStatement::Bind(int index, const CFieldValue& value, VariantKind kind)
{
    if (!cursor_)
        return false;
    // The copy lets a value with no target kind bind unchanged; otherwise CoerceToKind writes its
    // converted result into it.
    CFieldValue stored = value;
    std::string error;
    if (kind != VT_EMPTY && !CoerceToKind(value, kind, stored, error)) {
        connection_.SetLastError(error);
        return false;
    }
    // On an engine refusal the connection records the engine's error, and what ReportEngineError
    // returns becomes this call's result.
    return BindFieldValue(*cursor_, index, stored) || connection_.ReportEngineError();
}

bool CDbStatement::BindInt(int index, int32_t value)
{
    return cursor_ && (cursor_->BindInteger(index, value) || connection_.ReportEngineError());
}

bool CDbStatement::BindDouble(int index, double value)
{
    return cursor_ && (cursor_->BindReal(index, value) || connection_.ReportEngineError());
}

bool CDbStatement::BindText(int index, std::string_view text)
{
    return cursor_ && (cursor_->BindText(index, text, true) || connection_.ReportEngineError());
}

bool CDbStatement::BindNull(int index)
{
    return cursor_ && (cursor_->BindNull(index) || connection_.ReportEngineError());
}

CDbStatement::Step CDbStatement::Next()
{
    if (!cursor_)
        return Step::Error;
    // Any cursor answer other than Row or Done counts as an error and is reported on the
    // connection.
    switch (cursor_->Next()) {
    case DbCursor::Step::Row: return Step::Row;
    case DbCursor::Step::Done: return Step::Done;
    default: connection_.ReportEngineError(); return Step::Error;
    }
}

bool CDbStatement::Run()
{
    // Starting from Row makes the loop step at least once. An INSERT, for instance, gives Done on
    // the first step and Run returns true, while a failing step stops the loop with Error and Run
    // returns false.
    Step step = Step::Row;
    while (step == Step::Row)
        step = Next();
    // Reset reports the step's error again; keep the step's text.
    declaredKinds_.clear();
    if (cursor_)
        cursor_->Reset();
    return step == Step::Done;
}

bool CDbStatement::Reset()
{
    declaredKinds_.clear();
    return cursor_ && (cursor_->Reset() || connection_.ReportEngineError());
}

int CDbStatement::ColumnCount() const { return cursor_ ? cursor_->ColumnCount() : 0; }

std::string CDbStatement::ColumnName(int column) const
{
    return cursor_ ? cursor_->ColumnName(column) : "";
}

CFieldValue CDbStatement::Column(int column) const
{
    // A column outside 0 to ColumnCount()-1 yields an empty field without asking the cursor.
    if (!cursor_ || column < 0 || column >= ColumnCount())
        return {};
    return ReadColumnValue(*cursor_, column, DeclaredKind(column));
}

CFieldValue CDbStatement::ColumnAs(int column, VariantKind kind) const
{
    if (!cursor_ || column < 0 || column >= ColumnCount())
        return {};
    return ReadColumnValue(*cursor_, column, kind);
}

// The declared types are read and parsed once per column while the statement steps on: a fill
// reads the same columns of every row.
VariantKind CDbStatement::DeclaredKind(int column) const
{
    if (!cursor_ || column < 0)
        return VT_EMPTY;
    // The cache is sized on the first call after a reset, with each slot holding kKindNotRead
    // until that column is asked for.
    if (declaredKinds_.empty())
        declaredKinds_.assign(size_t(ColumnCount()), kKindNotRead);
    // A column beyond the cached size is read from the cursor each time, uncached.
    if (size_t(column) >= declaredKinds_.size())
        return ColumnKind(*cursor_, column);
    VariantKind& kind = declaredKinds_[size_t(column)];
    if (kind == kKindNotRead)
        kind = ColumnKind(*cursor_, column);
    return kind;
}

CDbStatement::Stored CDbStatement::StoredAs(int column) const
{
    switch (cursor_->CellAt(column)) {
    case CellKind::Integer: return Stored::Integer;
    case CellKind::Real: return Stored::Real;
    case CellKind::Text: return Stored::Text;
    case CellKind::Blob: return Stored::Blob;
    default: return Stored::Null;
    }
}

int32_t CDbStatement::Int(int column) const { return int32_t(cursor_->Integer(column)); }

double CDbStatement::Double(int column) const { return cursor_->Real(column); }

std::string_view CDbStatement::TextView(int column) const
{
    return TextBeforeNul(cursor_->Text(column));
}

sqlite3_stmt* CDbStatement::Handle() const { return SqliteStatementOf(cursor_.get()); }
