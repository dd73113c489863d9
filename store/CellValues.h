// Moving field values in and out of engine statements (DbEngine.h): how a stored value becomes a
// field of the column's declared kind, and how a field is bound as a statement parameter. Shared
// by the recordsets and by the prepared statements of the bulk paths, so both read and write
// alike, on every engine.
#pragma once

#include "store/DbEngine.h"
#include "store/FieldValue.h"

#include <string>

// The value of result column `column` of the current row, as a field of `kind` (VT_EMPTY: the
// storage class decides). A stored value the kind cannot hold (a text in a LONG column, a
// fraction in an integer column) keeps its own kind, so nothing read is lost.
CFieldValue ReadColumnValue(const DbCursor& statement, int column, VariantKind kind);

// The text of result column `column` of the current row up to its first NUL byte (TextRules.h);
// empty for NULL.
std::string ColumnText(const DbCursor& statement, int column);

// Binds `value` to parameter `index` (1-based). Empty and null bind NULL; a single binds its
// float-rounded value; currency binds the amount. False when the engine refused.
bool BindFieldValue(DbCursor& statement, int index, const CFieldValue& value);

// A declared type is only advice to some engines: read the kind a column carries from it.
VariantKind ColumnKind(const DbCursor& statement, int column);
