// A prepared statement on the connection's handle, for paths that run one statement many times
// (filling the result table, bulk inserts): prepared once, then bound, stepped and reset per
// row. Values go in and come out as the recordsets convert them, so a bulk writer and a
// recordset agree on kinds (a SINGLE column rounds to float, a BIT column reads as a boolean).
// Run the rows inside a CDbTransaction: each statement outside one is its own transaction.
//
// The typed binds and reads (BindInt, Int, TextView, ...) are for loops over many rows (the
// result table build, the result list fill): they make no field value and name no engine type,
// so code outside the store reads and writes rows without knowing which engine answers.
#pragma once

#include "store/DbEngine.h"
#include "store/FieldValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;
class CDbConnection;

class CDbStatement {
public:
    // `sql` is in the Jet dialect and is translated first unless `translate` is false. Check
    // IsValid(); on failure the connection's lastError says why.
    CDbStatement(CDbConnection& connection, const std::string& sql, bool translate = true);
    ~CDbStatement();
    CDbStatement(const CDbStatement&) = delete;
    CDbStatement& operator=(const CDbStatement&) = delete;

    bool IsValid() const { return cursor_ != nullptr; }

    // Parameters are numbered from 1; a value is converted to `kind` first when it is given
    // (the kind of the column it is written to).
    bool Bind(int index, const CFieldValue& value, VariantKind kind = VT_EMPTY);
    // Typed binds; false (with the connection's lastError) when the engine refused. BindText
    // does not copy: `text` must stay as it is until the row has been run.
    bool BindInt(int index, int32_t value);
    bool BindDouble(int index, double value);
    bool BindText(int index, std::string_view text);
    bool BindNull(int index);
    enum class Step { Row, Done, Error };
    Step Next();
    // Runs the statement to its end and resets it for the next bindings.
    bool Run();
    bool Reset();  // keeps the bindings

    // ---- The current row (after Next() gave Row) ----------------------------------------
    int ColumnCount() const;
    std::string ColumnName(int column) const;
    CFieldValue Column(int column) const;  // of the kind the column's declared type gives
    // The value as a field of `kind`, whatever the column declares (CellValues.h).
    CFieldValue ColumnAs(int column, VariantKind kind) const;
    // The kind the column's declared type carries (VT_EMPTY for an expression, which has none).
    VariantKind DeclaredKind(int column) const;

    // How the current row holds a column's value (a declared type is only advice to the engine).
    enum class Stored { Null, Integer, Real, Text, Blob };
    Stored StoredAs(int column) const;
    bool IsNull(int column) const { return StoredAs(column) == Stored::Null; }
    // The value as a number: NULL reads 0, a text its leading number.
    int32_t Int(int column) const;
    double Double(int column) const;
    // The text up to its first NUL byte (TextRules.h); empty for NULL. The view lasts until the
    // next step or reset.
    std::string_view TextView(int column) const;
    std::string Text(int column) const { return std::string(TextView(column)); }

    // The engine's statement, for the store's bulk paths that bind values straight to it.
    DbCursor* Cursor() const { return cursor_.get(); }
    // The file engine's own handle, for the store's code and its tests; null on other engines.
    sqlite3_stmt* Handle() const;

private:
    CDbConnection& connection_;
    std::unique_ptr<DbCursor> cursor_;
    // DeclaredKind of each column, read at first use; emptied by a reset (a statement the engine
    // prepares again after a schema change may have other columns).
    static constexpr VariantKind kKindNotRead = VariantKind(0xFFFF);
    mutable std::vector<VariantKind> declaredKinds_;
};
