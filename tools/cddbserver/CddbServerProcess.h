#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/system/UniqueFd.h"
#include "tools/cddbserver/CddbServer.h"

namespace cddbserver {

// The server program run as a child process on a free port of 127.0.0.1, for tests that want
// the server outside their own process. Start and Stop belong to one thread.
class CddbServerProcess {
public:
    CddbServerProcess() = default;
    ~CddbServerProcess();
    CddbServerProcess(const CddbServerProcess&) = delete;
    CddbServerProcess& operator=(const CddbServerProcess&) = delete;

    // Runs `program` (the tolvane-cddbserver executable) on `databaseRoot` and waits until it
    // tells the address it listens on.
    bool Start(const std::filesystem::path& program, const std::filesystem::path& databaseRoot,
        Fault fault = Fault::None);
    // Ends the child (SIGTERM) and reaps it.
    void Stop();

    // The gateway URL the child printed, e.g. "http://127.0.0.1:40123/~cddb/cddb.cgi".
    const std::string& Url() const { return m_url; }

private:
    pid_t m_pid = -1;
    platform::UniqueFd m_output;
    std::string m_url;
};

} // namespace cddbserver
