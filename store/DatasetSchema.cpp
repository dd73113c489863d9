// The open-time checks of a dataset file: quick_check, and the tables and columns it must have.
#include "store/DatasetSchema.h"

#include "store/DbEngine.h"
#include "store/TextRules.h"

#include <initializer_list>

namespace {

// A table the program reads and the columns it reads of it. `madeByUpgrade`: the table may be
// missing, an upgrade makes it whole; when present its columns are required all the same.
struct RequiredTable {
    // Table name as the dataset format spells it; it is matched without regard to case.
    const char* name;
    // Columns that must all be present whenever the table exists.
    std::initializer_list<const char*> columns;
    bool madeByUpgrade = false;
};

// Tables are checked in this order, so the missing parts are named in it.
const RequiredTable kRequiredTables[] = {
    {"Type", {"TYPE_ID", "TYPE"}},
    {"Property",
     {"PROPERTY_ID", "PROPERTY_NAME", "TYPE_ID", "PRESCISION", "SORT_ORDER", "ALPHABETIC_ORDER"}},
    {"Values", {"VALUE_ID", "PROPERTY_ID", "VALUE_ANUM", "VALUE_NUMBER", "VALUE_DATE"}},
    {"ItemSet", {"ITEM_ID", "ITEM_IDENTIFIER", "ITEM_NOTE"}},
    {"ItemValues", {"ITEMVALUE_ID", "ITEM_ID", "VALUE_ID"}},
    {"Hyperlink", {"LINK_ID", "ITEM_ID", "ITEM_LINK_ID"}},
    {"Descriptions", {"DESCRIPTION_ID", "ITEM_ID", "DESCRIPTION"}},
    {"Colors",
     {"ID", "OBJECT_TYPE", "OBJECT_ID", "OBJECT_ID2", "OBJECT_ID3", "COLOR_FG", "COLOR_BG"},
     true},
    {"Queries", {"QUERY_ID", "QUERY_NAME", "IS_TEMPORARY"}},
    {"Conditions",
     {"CONDITION_ID", "QUERY_ID", "PROPERTY_ID", "OPERATION_ID", "ARGUMENT_ALPH", "ARGUMENT_NUM",
      "ARGUMENT_NUM_2", "ARGUMENT_DATE", "ARGUMENT_DATE_2", "ALL_BUT", "IS_MULTY"}},
    {"Multiply", {"MULTY_ID", "CONDITION_ID", "VALUE_ID"}},
    {"Operations", {"OPERATION_ID", "OPERATION", "TYPE_ID", "FOR_ARGUMENT", "SQLString"}},
    {"Formula", {"FORMULA_ID", "FORMULA", "TYPE_ID", "SQLString"}},
    {"Footer", {"FOOTER_ID", "QUERY_ID", "PROPERTY_ID", "FORMULA_ID"}},
    {"SortOrder", {"SORT_ID", "QUERY_ID", "PROPERTY_ID", "SORT_ORDER"}},
    {"Viewable", {"VIEWABLE_ID", "QUERY_ID", "PROPERTY_ID"}},
    {"Combo", {"COMBO_ID", "QUERY_ID", "QUERY_NAME", "COMBO_NAME", "COMBO"}},
    {"Sizes", {"SIZE_ID", "QUERY_ID", "COL_NUM", "COL_SIZE"}},
    {"Deleted_Items", {"ID", "DELETED_ITEM_ID", "QUERY_ID", "IS_TEMPORARY"}, true},
};

// The order column of the query list, added by its upgrade to a Queries table of three columns.
constexpr const char* kQueryOrderColumn = "USER_ORDER";
constexpr size_t kQueriesColumnsBeforeOrder = 3;

// Column names are compared without regard to case, so an engine that reports a different case
// still matches.
bool HasColumn(const std::vector<std::string>& columns, std::string_view name)
{
    for (const std::string& column : columns) {
        if (SameTextIgnoringCase(column, name))
            return true;
    }
    return false;
}

}  // namespace

bool FindMissingDatasetParts(DbEngine& engine, std::vector<std::string>& missing,
                             std::string& error)
{
    missing.clear();
    std::vector<std::string> columns;
    for (const RequiredTable& table : kRequiredTables) {
        // An error here means the schema could not be read, which is told apart from a part that
        // is missing.
        if (!engine.TableColumns(table.name, columns)) {
            error = engine.ErrorText();
            return false;
        }
        // An empty column list is taken as a missing table; a table an upgrade makes is let pass.
        if (columns.empty()) {
            if (!table.madeByUpgrade)
                missing.push_back(std::string("table ") + table.name);
            continue;
        }
        // Every required column that is missing is named, not only the first.
        for (const char* column : table.columns) {
            if (!HasColumn(columns, column))
                missing.push_back(std::string("column ") + table.name + "." + column);
        }
        // USER_ORDER is required only of a Queries table with more than three columns: one with
        // exactly three is an older dataset that the upgrade extends, while one with four and no
        // USER_ORDER is refused.
        const bool queries = SameTextIgnoringCase(table.name, "Queries");
        if (queries && columns.size() > kQueriesColumnsBeforeOrder &&
            !HasColumn(columns, kQueryOrderColumn))
            missing.push_back(std::string("column Queries.") + kQueryOrderColumn);
    }
    return true;
}

// Separators go between parts, with " and " before the last: {"table A", "column B.C", "table D"}
// gives "the table A, the column B.C and the table D"; one part gets none, and an empty list gives
// an empty text.
std::string ListOfParts(const std::vector<std::string>& parts)
{
    std::string list;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            list += i + 1 == parts.size() ? " and " : ", ";
        list += "the " + parts[i];
    }
    return list;
}
