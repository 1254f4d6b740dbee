#pragma once

#include <string>

// Who runs the program and where, as the system knows it.
namespace platform {

// The login name: the password database's entry for the real user id, else $USER; empty when
// neither is known.
std::string LoginName();

// The machine's host name; empty when the system does not give one.
std::string HostName();

} // namespace platform
