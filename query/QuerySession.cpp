/*
 * Keeps the query store registered with its dataset store for its whole life and empties it
 * whenever a dataset opens or closes.
 */
#include "query/QuerySession.h"

CQuerySession::CQuerySession(CDovaneDatabase& database) : database_(database), queries_(database)
{
    database_.AddObserver(this);
}

CQuerySession::~CQuerySession() { database_.RemoveObserver(this); }

void CQuerySession::DatasetOpening(const std::string&) { queries_.Clear(); }

void CQuerySession::DatasetClosed() { queries_.Clear(); }
