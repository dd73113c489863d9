// The query run shared by the result screen and the headless commands.
#include "query/QueryRun.h"

#include "query/DeletedItems.h"
#include "query/DovaneView.h"
#include "query/QueryStore.h"
#include "store/DbConnection.h"
#include "store/DovaneDatabase.h"

#include <limits>

namespace {

// What the list on screen shows beyond the rows: the query's cell colours, and its own colours
// as the defaults of every cell that has none.
void LoadListColours(CDovaneView& view, const CDovaneQuery& queries, int32_t queryId)
{
    view.Changes().LoadCellColours(queryId);
    tagQUERY query;
    if (queries.FindQuery(queryId, query))
        view.SetDefaultColours(query.backgroundColour, query.textColour);
}

// The run's work check on the connection for as long as the run lasts.
class WorkCheckScope {
public:
    WorkCheckScope(CDbConnection& connection, const std::function<bool()>& keepGoing)
        : connection_(keepGoing ? &connection : nullptr)
    {
        if (connection_)
            connection_->SetWorkCheck(keepGoing);
    }
    ~WorkCheckScope()
    {
        if (connection_)
            connection_->ClearWorkCheck();
    }
    WorkCheckScope(const WorkCheckScope&) = delete;
    WorkCheckScope& operator=(const WorkCheckScope&) = delete;

private:
    CDbConnection* connection_;
};

// A run given up leaves an empty list and says nothing: the user asked for it.
QueryRunResult GivenUp(CDovaneView& view, int32_t queryId, QueryRunResult result)
{
    view.EmptyAfterFailure(queryId);
    result.outcome = Outcome::FailedSilently();
    result.cancelled = true;
    // A count the connection never reaches: the next run checks the result table itself.
    result.tableCurrentAt = std::numeric_limits<uint64_t>::max();
    return result;
}

bool TableIsCurrent(const QueryRun& run, const CDbConnection& connection)
{
    return run.tableCurrentAt && *run.tableCurrentAt == connection.ChangeCount();
}

}  // namespace

QueryRunResult RunQuery(CDovaneView& view, const QueryRun& run)
{
    CDovaneDatabase& database = view.Database();
    CDbConnection& connection = database.Connection();
    const WorkCheckScope check(connection, run.keepGoing);
    QueryRunResult result;
    // Asked once before any work too: a run that takes the rows its model holds does too little
    // engine work to be asked during it.
    if (run.keepGoing && !run.keepGoing())
        return GivenUp(view, run.queryId, std::move(result));
    if (!TableIsCurrent(run, connection)) {
        Outcome built = view.BuildResultTable();
        result.tableRebuilt =
            view.ResultTable().LastUpdate() != CResultTableBuilder::Update::Current;
        if (connection.WorkInterrupted())
            return GivenUp(view, run.queryId, std::move(result));
        if (!built) {
            view.EmptyAfterFailure(run.queryId);
            result.outcome = std::move(built);
            result.tableCurrentAt = database.Connection().ChangeCount();
            return result;
        }
    }
    // Side steps tell what the dataset refused without failing the run: a Deleted_Items that
    // could not be made fails the statement that reads it.
    result.outcome.AlsoTell(CDeletedItems(database).EnsureDeletedItemsTable(run.writes));
    const Outcome filled = view.FillResultList(run.queryId, run.showLinks, run.measure);
    if (connection.WorkInterrupted())
        return GivenUp(view, run.queryId, std::move(result));
    result.outcome.Then(filled);
    // A failed fill counts no columns: the saved permutations are checked only against a
    // result (an empty one still has its columns).
    if (filled && run.writes) {
        result.outcome.AlsoTell(
            view.Permutations().CheckConsistency(run.queryId, view.QueryColumnCount()));
    }
    if (run.listColoursFrom)
        LoadListColours(view, *run.listColoursFrom, run.queryId);
    result.tableCurrentAt = database.Connection().ChangeCount();
    return result;
}
