// A rule as rules are written: values and a connection in, a result out.
#include "app/lists.h"
#include "db/database.h"

QString probe(db::Database& conn)
{
    auto n = conn.scalar(app::callSelect());
    return n ? app::customerCountText(n->toLongLong()) : QString();
}
