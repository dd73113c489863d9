// The query run shared by the result screen and the headless commands.
#include "query/QueryRun.h"

#include "query/DeletedItems.h"
#include "query/DovaneView.h"
#include "query/QueryStore.h"
#include "store/DovaneDatabase.h"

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

bool TableIsCurrent(const QueryRun& run, const CDbConnection& connection)
{
    return run.tableCurrentAt && *run.tableCurrentAt == connection.ChangeCount();
}

}  // namespace

QueryRunResult RunQuery(CDovaneView& view, const QueryRun& run)
{
    CDovaneDatabase& database = view.Database();
    QueryRunResult result;
    if (!TableIsCurrent(run, database.Connection())) {
        Outcome built = view.BuildResultTable();
        result.tableRebuilt =
            view.ResultTable().LastUpdate() != CResultTableBuilder::Update::Current;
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
