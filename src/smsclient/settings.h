// The connection settings of the library: one set per process, kept while
// the library is loaded and stored nowhere else.
#pragma once

#include <string>

namespace lumsms {

struct Settings {
    std::string endpoint;
    std::string proxyHost;
    int proxyPort = 0;
    std::string proxyUser;
    std::string proxyPassword;
};

Settings& settings();

}  // namespace lumsms
