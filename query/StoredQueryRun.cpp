#include "query/StoredQueryRun.h"

#include "query/DovaneView.h"
#include "query/QuerySession.h"
#include "query/QueryStore.h"
#include "store/DovaneDatabase.h"

#include <QFileInfo>

namespace {

// A message made for a box, on one line.
std::string OneLine(std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// The first message the outcome tells, else the fallback.
std::string Reason(const Outcome& outcome, const std::string& fallback)
{
    for (const ShownMessage& message : outcome.Messages()) {
        if (!message.text.empty())
            return OneLine(message.text);
    }
    return OneLine(fallback);
}

// Closes the dataset when the run ends, whichever way.
class DatasetGuard {
public:
    explicit DatasetGuard(CDovaneDatabase& database) : database_(database) {}
    ~DatasetGuard() { database_.CloseDataset(); }
    DatasetGuard(const DatasetGuard&) = delete;
    DatasetGuard& operator=(const DatasetGuard&) = delete;

private:
    CDovaneDatabase& database_;
};

int32_t QueryIdNamed(const CDovaneQuery& queries, const std::string& name)
{
    for (const tagQUERY& query : queries.Queries()) {
        if (!IsRemoved(query.state) && query.QUERY_NAME == name)
            return query.QUERY_ID;
    }
    return -1;
}

}  // namespace

bool RunStoredQuery(CDovaneDatabase& database, const std::string& datasetPath,
                    const std::string& queryName, const ResultUse& use, std::string& error)
{
    const QFileInfo dataset(QString::fromStdString(datasetPath));
    if (!dataset.isFile()) {
        error = "no dataset at " + datasetPath;
        return false;
    }

    CQuerySession session(database);  // outlives the guard: the close empties its queries
    DatasetGuard guard(database);
    const std::string path = dataset.absoluteFilePath().toStdString();
    database.SetCurrentDatasetPath(path);
    if (const Outcome opened = database.OpenDataset(path); !opened || !database.IsOpen()) {
        error =
            "cannot open " + datasetPath + ": " + Reason(opened, database.Connection().lastError());
        return false;
    }
    // The first loads without the write test: that test writes a marker row, and a command that
    // only reads leaves the file as it found it.
    database.LoadTypeNames();
    database.Params().LoadParams();

    CDovaneQuery& queries = session.Queries();
    if (const Outcome loaded = queries.LoadQueries(); !loaded && !loaded.Messages().empty()) {
        error = "cannot read the queries of " + datasetPath + ": " + OneLine(loaded.FirstText());
        return false;
    }
    const int32_t queryId = QueryIdNamed(queries, queryName);
    if (queryId < 0) {
        error = "no query named \"" + queryName + "\" in " + datasetPath;
        return false;
    }

    CDovaneView view(database);
    if (!view.RunQuery(queryId, true)) {
        error = "query \"" + queryName + "\" failed: " + OneLine(view.LastError());
        return false;
    }
    if (!use(view, error))
        return false;
    // What a damaged dataset still gave was written; the command fails all the same, with the
    // message the screen shows, so that no script takes the output for the whole.
    error = OneLine(database.Connection().DamageNotice());
    return error.empty();
}
