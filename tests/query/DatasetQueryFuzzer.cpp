// libFuzzer target for the most exposed input of the program, a dataset file from anywhere:
// every input is written as a dataset, opened as the program opens one (connection, upgrade,
// write test, type names, parameters), and its first three stored queries are run as the result
// screen runs them (result table, deleted items, statement, list with footers) and every cell
// is read as the list shows it. Messages meant for boxes are taken by a scripted responder.
#include "platform/MessageBox.h"
#include "query/DovaneView.h"
#include "query/QueryRun.h"
#include "query/QueryStore.h"
#include "store/DovaneDatabase.h"

#include "query/QuerySession.h"
#include "tests/support/FuzzFiles.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void RemoveDataset(const std::string& path)
{
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        std::remove((path + suffix).c_str());
}

void RunStoredQueries(CDovaneDatabase& database)
{
    CQuerySession session(database);
    CDovaneQuery& queries = session.Queries();
    queries.Clear();
    static_cast<void>(queries.LoadQueries());  // a list that cannot be read leaves none to run
    int runs = 0;
    for (const tagQUERY& query : queries.Queries()) {
        if (IsRemoved(query.state))
            continue;
        CDovaneView view(database);
        if (RunQuery(view, QueryRun(query.QUERY_ID)).outcome) {
            for (int row = 0; row < view.RowCount(); ++row)
                for (int column : view.ColumnOrder())
                    (void)view.CellText(row, column);
        }
        if (++runs == 3)
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = FuzzScratchPath("dataset.tvd");
    RemoveDataset(path);
    WriteFuzzFile(path, FuzzBytes(data, size));

    ScriptedMessages messages;
    CDovaneDatabase& database = TheDatabase();
    database.SetCurrentDatasetPath(path);
    if (database.OpenDataset(path) && database.IsOpen()) {
        database.RunFirstLoads();
        if (!database.writeRefused())
            RunStoredQueries(database);
    }
    database.CloseDataset();
    RemoveDataset(path);
    return 0;
}
