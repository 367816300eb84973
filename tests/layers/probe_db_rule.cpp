// The data layer calling a rule of a subsystem above it.
#include "app/lists.h"

QString probe()
{
    return app::customerCountText(1);
}
