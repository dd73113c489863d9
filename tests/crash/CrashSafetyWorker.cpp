// The process the crash-safety test kills: it opens a dataset as the program does and saves, one
// save after another until it is killed, through the stores the screens use. Each save marks its
// rows with a number of its own so that the test can tell whether a save is there whole:
//   parameters  three parameters "P<n>-1".."P<n>-3" in one SaveParams
//   values      four values "V<n>-1".."V<n>-4" of the first parameter in one SaveValues
//   items       the next batch of three items "D<b>-1".."D<b>-3" deleted in one SaveItems
//               (their values, links and descriptions go with them), then a new item "I<n>"
//   queries     a new query "Q<n>" with every parameter viewable, a condition, a sort key and
//               the footers of each, in one SaveCurrentQuery
//   compact     the dataset opened and compacted (CompactDataset), again and again
// Usage: crash_safety_worker MODE DATASET [SAVES]  (SAVES: stop after that many; default never)
#include "platform/MessageBox.h"
#include "query/QuerySession.h"
#include "query/QueryStore.h"
#include "store/DovaneDatabase.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Numbered(const char* prefix, long n, int part = 0)
{
    std::string text = prefix + std::to_string(n);
    return part ? text + "-" + std::to_string(part) : text;
}

// Numbers go on from the saves an earlier, killed worker made: one more than the largest key.
long FirstNumber(CDovaneDatabase& database, const std::string& table, const std::string& key)
{
    if (!database.Connection().Execute("SELECT max(" + key + ") FROM [" + table + "];", 2))
        return 1;
    return long(database.Connection().Recordset(2).GetValue(0).ToLong()) + 1;
}

bool SaveParameters(CDovaneDatabase& database, long n)
{
    for (int part = 1; part <= 3; ++part)
        database.Params().AddParam(Numbered("P", n, part),
                                   part == 2 ? TYPE_NUMERIC : TYPE_ALPHANUMERIC, 1);
    return database.Params().SaveParams().Succeeded();
}

bool SaveValues(CDovaneDatabase& database, long n)
{
    const int32_t propertyId = database.Params().Params().front().PROPERTY_ID;
    database.Params().LoadValues(propertyId);
    for (int part = 1; part <= 4; ++part)
        database.Params().AddValue(propertyId, Numbered("V", n, part));
    return database.Params().SaveValues().Succeeded();
}

bool SaveItems(CDovaneDatabase& database, long n)
{
    CItemStore& items = database.Items();
    items.LoadItems();
    // The first batch still there.
    for (const tagITEMID& entry : items.Items()) {
        const std::string& identifier = entry.ITEM_IDENTIFIER;
        if (identifier.size() < 3 || identifier[0] != 'D' || identifier.back() != '1')
            continue;
        const std::string batch = identifier.substr(0, identifier.size() - 1);
        for (int i = 0; i < int(items.Items().size()); ++i) {
            if (items.Items()[i].ITEM_IDENTIFIER.rfind(batch, 0) == 0 && items.ShowItem(i))
                items.DeleteItem(true);
        }
        if (!items.SaveItems())
            return false;
        break;
    }
    items.LoadItems();
    items.CreateItem(false);
    items.SetItemText(Numbered("I", n), "note of " + Numbered("I", n));
    return items.SaveItems().Succeeded();
}

bool SaveQuery(CDovaneQuery& queries, long n)
{
    int32_t savedId = -1;
    return queries.LoadQueries() && queries.AddQuery(Numbered("Q", n)) >= 0 &&
           queries.MakeAllViewable() && queries.CreateDefaultConditions() &&
           queries.SyncWithViewable() && queries.SaveCurrentQuery(savedId) && savedId > 0;
}

bool Open(CDovaneDatabase& database, const std::string& path)
{
    database.SetCurrentDatasetPath(path);
    if (!database.OpenDataset(path) || !database.IsOpen())
        return false;
    database.RunFirstLoads();
    return !database.writeRefused();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: crash_safety_worker MODE DATASET [SAVES]\n");
        return 2;
    }
    const std::string mode = argv[1], path = argv[2];
    const long saves = argc > 3 ? std::atol(argv[3]) : 0;
    ScriptedMessages messages;  // no box waits for an answer
    CDovaneDatabase& database = TheDatabase();
    CQuerySession session(database);
    CDovaneQuery& queries = session.Queries();
    if (mode == "compact") {
        for (long done = 0; saves == 0 || done < saves; ++done) {
            if (!Open(database, path) || !database.CompactDataset())
                return 1;
        }
        return 0;
    }
    if (!Open(database, path))
        return 1;
    long n = mode == "parameters" ? FirstNumber(database, "Property", "PROPERTY_ID")
             : mode == "values"   ? FirstNumber(database, "Values", "VALUE_ID")
             : mode == "items"    ? FirstNumber(database, "ItemSet", "ITEM_ID")
                                  : FirstNumber(database, "Queries", "QUERY_ID");
    for (long done = 0; saves == 0 || done < saves; ++done, ++n) {
        const bool saved = mode == "parameters" ? SaveParameters(database, n)
                           : mode == "values"   ? SaveValues(database, n)
                           : mode == "items"    ? SaveItems(database, n)
                           : mode == "queries"  ? SaveQuery(queries, n)
                                                : false;
        if (!saved) {
            std::fprintf(stderr, "save %ld of %s failed: %s\n", n, mode.c_str(),
                         database.Connection().lastError().c_str());
            return 1;
        }
    }
    database.CloseDataset();
    return 0;
}
