#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace desktoptest {

// The player program started as a user starts it, on the offscreen platform, with the settings
// folder and environment the test gives, its stdout and stderr on one pipe.
class PlayerProcess {
public:
    // `unset` names environment variables the player does not get; `set` adds NAME=VALUE entries.
    PlayerProcess(const std::vector<std::string>& args, const std::vector<std::string>& set,
        const std::vector<std::string>& unset = {}, const std::string& folder = {});
    // Kills a player that is still running.
    ~PlayerProcess();
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // Reads what the player says until it has said `text`; false when it ends or stays silent for
    // 20 s first.
    bool WaitFor(std::string_view text);
    // Whether the player catches `signal` by now (its handler is in place), waiting at most 20 s.
    bool WaitUntilCatching(int signal) const;
    // Sends `signal` (0: none) and waits for the end; the exit status, -1 when it did not exit by
    // itself within 20 s.
    int End(int signal = 0);
    const std::string& Said() const { return m_said; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_said;
};

} // namespace desktoptest
