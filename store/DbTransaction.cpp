/*
 * Starts a transaction when constructed and ends it with Commit, or rolls it back when Commit
 * fails or when the object is destroyed while still active. When the engine is already inside a
 * transaction, it opens a named savepoint instead, so transactions nest. active_ records whether
 * the start succeeded and gates both Commit and Rollback.
 */
#include "store/DbTransaction.h"

#include "store/DbConnection.h"

namespace {

int g_savepointNumber = 0;

}  // namespace

CDbTransaction::CDbTransaction(CDbConnection& connection) : connection_(connection)
{
    DbEngine* engine = connection_.Engine();
    if (!engine) {
        connection_.SetLastError("No dataset is open.");
        return;
    }
    if (engine->InTransaction())
        savepoint_ = "tavrin_save_" + std::to_string(++g_savepointNumber);
    active_ = Run(savepoint_.empty() ? "BEGIN" : "SAVEPOINT " + savepoint_);
}

CDbTransaction::~CDbTransaction()
{
    if (active_)
        Rollback();
}

bool CDbTransaction::Run(const std::string& sql)
{
    DbEngine* engine = connection_.Engine();
    if (engine && engine->Execute(sql))
        return true;
    return connection_.ReportEngineError();
}

bool CDbTransaction::Commit()
{
    if (!active_)
        return false;
    if (Run(savepoint_.empty() ? "COMMIT" : "RELEASE " + savepoint_)) {
        active_ = false;
        return true;
    }
    const std::string error = connection_.lastError();
    Rollback();
    connection_.SetLastError(error);
    return false;
}

void CDbTransaction::Rollback()
{
    if (!active_)
        return;
    active_ = false;
    DbEngine* engine = connection_.Engine();
    if (!engine)
        return;
    // The cause of a failed save stays the last error, not the rollback's own outcome.
    if (savepoint_.empty()) {
        if (engine->InTransaction())
            engine->Execute("ROLLBACK");
        return;
    }
    // Rolling back to a savepoint leaves the savepoint open, so RELEASE then removes it while the
    // outer transaction carries on.
    engine->Execute("ROLLBACK TO " + savepoint_ + "; RELEASE " + savepoint_);
}
