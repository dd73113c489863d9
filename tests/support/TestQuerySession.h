// The query session over TheDatabase() for tests that wire screens themselves: the screens under
// test and the test read and change the same query definitions, as the program's start-up hands
// one session to every screen it makes. Made at first use; goes before the dataset store does.
#pragma once

#include "query/QuerySession.h"
#include "store/DovaneDatabase.h"

inline CQuerySession& TestQuerySession()
{
    static CQuerySession session(TheDatabase());
    return session;
}
