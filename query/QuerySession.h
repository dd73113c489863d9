// CQuerySession: the query side of one dataset store. It owns the query definitions store
// (QueryStore.h) over that dataset store and empties it whenever a dataset opens or closes, so
// that no query of one dataset outlives it into the next. Whoever wires the program makes one
// session per dataset store and hands its queries to the screens that use them; a headless run
// makes its own for as long as it runs.
#pragma once

#include "query/QueryStore.h"
#include "store/DovaneDatabase.h"

class CQuerySession final : public IDatasetObserver {
public:
    // Observes `database` until the session goes; `database` must outlive it.
    explicit CQuerySession(CDovaneDatabase& database);
    ~CQuerySession() override;
    CQuerySession(const CQuerySession&) = delete;
    CQuerySession& operator=(const CQuerySession&) = delete;

    CDovaneDatabase& Database() const { return database_; }
    CDovaneQuery& Queries() { return queries_; }
    const CDovaneQuery& Queries() const { return queries_; }

    void DatasetOpening(const std::string& path) override;
    void DatasetClosed() override;

private:
    CDovaneDatabase& database_;
    CDovaneQuery queries_;
};
