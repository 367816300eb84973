/*
 * One Settings per process, built on first call: default endpoint, no proxy.
 */
#include "settings.h"

namespace lumsms {

Settings& settings()
{
    static Settings current{LUMSMS_DEFAULT_ENDPOINT, {}, 0, {}, {}};
    return current;
}

}  // namespace lumsms
