// The dataset generator of the query benchmarks.
#include "bench/DatasetGenerator.h"

#include "store/DatasetTemplate.h"
#include "store/DovaneDatabase.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <vector>

namespace {

// Parameter i (0-based): the type cycles text, number, text, number, date, so 20 parameters
// give 8 texts, 8 numbers and 4 dates.
int TypeOf(int i)
{
    // The codes 1, 2 and 3 stand for text, number and date. They also index kTypes and kSources in
    // PivotScript, whose slot 0 is never used; i = 4 gives 3, a date.
    static const int kCycle[] = {1, 2, 1, 2, 3};
    return kCycle[i % 5];
}

std::string NameOf(int i)
{
    static const char* kNames[] = {"Class",  "Weight", "Colour", "Price",  "Acquired",
                                   "Origin", "Length", "Finish", "Height", "Inspected"};
    // Names repeat every ten with a suffix: i = 3 gives "Price" and i = 13 gives "Price 2" (13 /
    // 10 + 1), so 20 parameters stay distinct.
    return std::string(kNames[i % 10]) + (i >= 10 ? " " + std::to_string(i / 10 + 1) : "");
}

// Keeps every statement it prepares and finalizes them all when destroyed, which must happen
// before the connection is closed.
class Writer {
public:
    explicit Writer(sqlite3* db) : db_(db) {}
    bool Exec(const std::string& sql)
    {
        return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        statements_.push_back(statement);
        return statement;
    }
    static bool Step(sqlite3_stmt* statement)
    {
        // Only SQLITE_DONE counts as success, which fits the INSERTs stepped here. The reset lets
        // the statement run again, and its bindings stay until replaced.
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return done;
    }
    ~Writer()
    {
        for (sqlite3_stmt* statement : statements_)
            sqlite3_finalize(statement);
    }

private:
    sqlite3* db_;
    std::vector<sqlite3_stmt*> statements_;
};

}  // namespace

bool GenerateDataset(const std::string& path, const GeneratedDataset& shape, std::string& error)
{
    // The empty dataset comes from CreateDataset; this function only fills its tables.
    if (!CreateDataset(path, error))
        return false;
    sqlite3* db = nullptr;
    // A failed open can still leave a handle, which carries the message and is then closed.
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return false;
    }
    // Seeded from the shape, so the same seed gives the same sequence of draws.
    std::mt19937 random(shape.seed);
    bool ok = true;
    {
        // The writer lives in this inner scope so its statements are finalized before
        // sqlite3_close below.
        Writer writer(db);
        // Every insert runs inside one transaction, committed only when every step succeeded.
        ok = writer.Exec("BEGIN");
        sqlite3_stmt* property = writer.Prepare(
            "INSERT INTO Property (PROPERTY_ID, PROPERTY_NAME, TYPE_ID, PRESCISION, SORT_ORDER) VALUES (?, ?, ?, ?, ?)");
        sqlite3_stmt* value = writer.Prepare(
            "INSERT INTO [Values] (PROPERTY_ID, VALUE_ANUM, VALUE_NUMBER, VALUE_DATE) VALUES (?, ?, ?, ?)");
        sqlite3_stmt* item =
            writer.Prepare("INSERT INTO ItemSet (ITEM_ID, ITEM_IDENTIFIER) VALUES (?, ?)");
        sqlite3_stmt* itemValue =
            writer.Prepare("INSERT INTO ItemValues (ITEM_ID, VALUE_ID) VALUES (?, ?)");
        sqlite3_stmt* link =
            writer.Prepare("INSERT INTO Hyperlink (ITEM_ID, ITEM_LINK_ID) VALUES (?, ?)");

        // Parameters and the choice lists of the text parameters (5 to 40 values).
        std::vector<std::vector<int64_t>> choices(size_t(shape.parameters));
        for (int p = 0; p < shape.parameters && ok; ++p) {
            const std::string name = NameOf(p);
            sqlite3_bind_int(property, 1, p + 1);
            sqlite3_bind_text(property, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(property, 3, TypeOf(p));
            // Numbers get a precision of p % 4, for example 1 for p = 1 and 3 for p = 3; other
            // types get 0.
            sqlite3_bind_int(property, 4, TypeOf(p) == 2 ? p % 4 : 0);
            sqlite3_bind_int(property, 5, p);
            ok = Writer::Step(property);
            if (TypeOf(p) != 1)
                continue;
            // Choice counts run from 5 to 40: p = 0 gives 5, p = 2 gives 5 + 14 = 19, and p = 5
            // gives 5 + 35 = 40.
            const int count = 5 + (p * 7) % 36;
            for (int v = 0; v < count && ok; ++v) {
                // Values read like "Class A0" and "Class B1"; the number keeps them distinct once
                // the letter wraps after 26.
                const std::string text = name + " " + char('A' + v % 26) + std::to_string(v);
                sqlite3_bind_int(value, 1, p + 1);
                sqlite3_bind_text(value, 2, text.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_null(value, 3);
                sqlite3_bind_null(value, 4);
                ok = Writer::Step(value);
                // The new row's rowid is what items point to through ItemValues.
                choices[size_t(p)].push_back(sqlite3_last_insert_rowid(db));
            }
        }

        // Items: nine values in ten present; numbers and dates one Values row per item value.
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_real_distribution<double> number(0.0, 5000.0);
        std::uniform_real_distribution<double> day(30000.0, 46000.0);
        for (int i = 1; i <= shape.items && ok; ++i) {
            const std::string identifier = "Item " + std::to_string(100000 + i);
            sqlite3_bind_int(item, 1, i);
            sqlite3_bind_text(item, 2, identifier.c_str(), -1, SQLITE_TRANSIENT);
            ok = Writer::Step(item);
            for (int p = 0; p < shape.parameters && ok; ++p) {
                // A draw of 90 to 99 skips the value, so about one value in ten is missing.
                if (percent(random) >= 90)
                    continue;
                int64_t valueId = 0;
                if (TypeOf(p) == 1) {
                    const auto& list = choices[size_t(p)];
                    // Text values are shared: the item points at one row of the parameter's choice
                    // list.
                    valueId = list[size_t(random() % list.size())];
                } else {
                    sqlite3_bind_int(value, 1, p + 1);
                    sqlite3_bind_null(value, 2);
                    if (TypeOf(p) == 2) {
                        // The number is rounded to single precision before it is stored.
                        sqlite3_bind_double(value, 3, double(float(number(random))));
                        sqlite3_bind_null(value, 4);
                    } else {
                        sqlite3_bind_null(value, 3);
                        // Dates are whole numbers from 30000 up to 45999, with the fraction cut
                        // off by the int conversion.
                        sqlite3_bind_double(value, 4, double(int(day(random))));
                    }
                    ok = Writer::Step(value);
                    valueId = sqlite3_last_insert_rowid(db);
                }
                sqlite3_bind_int(itemValue, 1, i);
                sqlite3_bind_int64(itemValue, 2, valueId);
                // The ok && keeps a failed Values insert from being overwritten by this step's
                // result.
                ok = ok && Writer::Step(itemValue);
            }
            // About one item in twenty, never the first, gets a Hyperlink row to the item before
            // it.
            if (i > 1 && percent(random) < 5) {
                sqlite3_bind_int(link, 1, i);
                sqlite3_bind_int(link, 2, i - 1);
                ok = Writer::Step(link);
            }
        }

        // The stored query: every parameter shown and sorted, a sum under every number.
        ok = ok &&
             writer.Exec("INSERT INTO Queries (QUERY_ID, QUERY_NAME, IS_TEMPORARY, USER_ORDER) "
                         "VALUES (1, 'Everything', 0, 0)");
        // Each parameter is made viewable and sorted in its own order; only numbers, type 2, get a
        // Footer row.
        for (int p = 0; p < shape.parameters && ok; ++p) {
            const std::string id = std::to_string(p + 1);
            ok = writer.Exec("INSERT INTO Viewable (QUERY_ID, PROPERTY_ID) VALUES (1, " + id +
                             ")") &&
                 writer.Exec(
                     "INSERT INTO SortOrder (QUERY_ID, PROPERTY_ID, SORT_ORDER) VALUES (1, " + id +
                     ", " + std::to_string(p) + ")") &&
                 (TypeOf(p) != 2 ||
                  writer.Exec("INSERT INTO Footer (QUERY_ID, PROPERTY_ID, FORMULA_ID) VALUES (1, " +
                              id + ", 4)"));
        }
        ok = ok && writer.Exec("COMMIT");
        if (!ok)
            error = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    return ok;
}

// Builds a script for the sqlite3 shell. It rebuilds fulltable with one row per item and one
// column per parameter, then runs select with its output sent to /dev/null and restores stdout
// before COMMIT. For p = 1 the parts are ", [Weight]", ", [Weight] SINGLE" and ", MAX(CASE WHEN
// v.PROPERTY_ID = 2 THEN v.VALUE_NUMBER END)".
std::string PivotScript(const GeneratedDataset& shape, const std::string& select)
{
    std::string columns;
    std::string definitions;
    std::string pivots;
    for (int p = 0; p < shape.parameters; ++p) {
        const std::string name = "[" + NameOf(p) + "]";
        static const char* kTypes[] = {"", " TEXT(255) COLLATE NOCASE", " SINGLE", " DATETIME"};
        static const char* kSources[] = {"", "VALUE_ANUM", "VALUE_NUMBER", "VALUE_DATE"};
        columns += ", " + name;
        definitions += ", " + name + kTypes[TypeOf(p)];
        pivots += ", MAX(CASE WHEN v.PROPERTY_ID = " + std::to_string(p + 1) + " THEN v." +
                  kSources[TypeOf(p)] + " END)";
    }
    // The LEFT JOINs keep items without values, leaving their columns null. GROUP BY with MAX
    // collapses each item's value rows into one row, and IS_LINKS is whether the item has any
    // Hyperlink row.
    return "BEGIN;\n"
           "DROP TABLE IF EXISTS fulltable;\n"
           "CREATE TABLE fulltable(FULL_ID INTEGER PRIMARY KEY AUTOINCREMENT, ITEM_ID LONG, IDENT "
           "TEXT(255) COLLATE NOCASE, IS_LINKS BIT DEFAULT 0" +
           definitions +
           ");\n"
           "INSERT INTO fulltable (ITEM_ID, IDENT, IS_LINKS" +
           columns +
           ")\n"
           "  SELECT i.ITEM_ID, i.ITEM_IDENTIFIER, EXISTS (SELECT 1 FROM Hyperlink h WHERE h.ITEM_ID = "
           "i.ITEM_ID)" +
           pivots +
           "\n"
           "  FROM ItemSet i LEFT JOIN ItemValues iv ON iv.ITEM_ID = i.ITEM_ID LEFT JOIN [Values] v ON "
           "v.VALUE_ID = iv.VALUE_ID GROUP BY i.ITEM_ID ORDER BY i.ITEM_ID;\n"
           ".output /dev/null\n" +
           select + "\n.output stdout\nCOMMIT;\n";
}

bool OpenGeneratedDataset(const std::string& path)
{
    // Any open dataset is closed first, then the path is made current before the open, in the same
    // order RunStoredQuery uses.
    TheDatabase().CloseDataset();
    TheDatabase().SetCurrentDatasetPath(path);
    // Both the outcome and IsOpen must hold; the printed text comes from the outcome, with the
    // connection's last error passed to FirstText.
    if (const Outcome opened = TheDatabase().OpenDataset(path);
        !opened || !TheDatabase().IsOpen()) {
        std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(),
                     opened.FirstText(TheDatabase().Connection().lastError()).c_str());
        return false;
    }
    TheDatabase().RunFirstLoads();
    return true;
}

bool GenerateAndOpenDataset(const std::string& path, const GeneratedDataset& shape)
{
    std::string error;
    // A generation failure is printed to stderr, and the caller only sees false.
    if (!GenerateDataset(path, shape, error)) {
        std::fprintf(stderr, "cannot generate %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return OpenGeneratedDataset(path);
}

std::string KeptDatasetPath(const std::string& scratchFolder, const GeneratedDataset& shape)
{
    namespace fs = std::filesystem;
    // A non-empty TAVRIN_BENCH_DATASETS chooses the folder, else the scratch folder is used. The
    // name encodes the shape: 100000 items, 20 parameters and seed 1 give items100000x20s1.tvd.
    const char* kept = std::getenv("TAVRIN_BENCH_DATASETS");
    const fs::path folder = kept && *kept ? fs::path(kept) : fs::path(scratchFolder);
    return (folder / ("items" + std::to_string(shape.items) + "x" +
                      std::to_string(shape.parameters) + "s" + std::to_string(shape.seed) + ".tvd"))
        .string();
}

bool OpenKeptDataset(const std::string& scratchFolder, const GeneratedDataset& shape)
{
    namespace fs = std::filesystem;
    const fs::path path = KeptDatasetPath(scratchFolder, shape);
    const fs::path folder = path.parent_path();
    std::error_code ignored;
    // An existing file of that name is opened as it is; only an absent one is generated.
    if (!fs::exists(path, ignored)) {
        // Generated under another name and renamed when complete: an interrupted run leaves
        // no half-filled dataset that a later run would take for a whole one.
        const fs::path partial = fs::path(path).concat(".partial");
        // Errors here are ignored, and a leftover .partial from an interrupted run is removed
        // before generating.
        fs::create_directories(folder, ignored);
        fs::remove(partial, ignored);
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        if (!GenerateDataset(partial.string(), shape, error)) {
            std::fprintf(stderr, "cannot generate %s: %s\n", path.c_str(), error.c_str());
            fs::remove(partial, ignored);
            return false;
        }
        // Renamed only after generation succeeded.
        fs::rename(partial, path);
        std::fprintf(
            stderr, "generated %s in %.1f s\n", path.c_str(),
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return OpenGeneratedDataset(path.string());
}
