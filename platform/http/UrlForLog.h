#pragma once

#include <string>
#include <string_view>

namespace platform {

// A request URL as stderr may show it: the value of every `hello` query parameter, where the CDDB
// protocol sends the user's login and host name, becomes "…". Everything else is kept.
//
// Threads: may be called from any thread; keeps no state.
std::string UrlForLog(std::string_view url);

} // namespace platform
