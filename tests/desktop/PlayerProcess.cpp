#include "tests/desktop/PlayerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

extern char** environ;

namespace desktoptest {
namespace {

constexpr int kGuardMs = 20000;

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

PlayerProcess::PlayerProcess(const std::vector<std::string>& args, const std::vector<std::string>& set,
    const std::vector<std::string>& unset, const std::string& folder)
{
    std::vector<std::string> argv {TOLVANE_PLAYER};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        bool dropped = name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM";
        for (const std::string& gone : unset)
            dropped = dropped || name == gone;
        for (const std::string& given : set)
            dropped = dropped || name == std::string_view(given).substr(0, given.find('='));
        if (!dropped)
            env.emplace_back(text);
    }
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    env.insert(env.end(), set.begin(), set.end());
    const std::vector<char*> argp = Pointers(argv);
    const std::vector<char*> envp = Pointers(env);

    int fds[2];
    if (::pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (::posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    m_output = fds[0];
}

PlayerProcess::~PlayerProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_output >= 0)
        ::close(m_output);
}

bool PlayerProcess::WaitFor(std::string_view text)
{
    char buffer[4096];
    while (m_said.find(text) == std::string::npos) {
        pollfd readable {m_output, POLLIN, 0};
        if (::poll(&readable, 1, kGuardMs) <= 0)
            return false;
        const ssize_t n = ::read(m_output, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        m_said.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

bool PlayerProcess::WaitUntilCatching(int signal) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigCgt:")
                && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0)
                return true;
        }
        // Only a guard: the handler is in place within milliseconds of the start.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

int PlayerProcess::End(int signal)
{
    if (m_pid <= 0)
        return -1;
    if (signal != 0)
        ::kill(m_pid, signal);
    // Whatever it says on the way out is kept.
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGuardMs);
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable {m_output, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t n = ::read(m_output, buffer, sizeof buffer);
        if (n > 0)
            m_said.append(buffer, static_cast<std::size_t>(n));
        ended = n <= 0;
    }
    // The pipe closes as the program exits; one that still holds it open after the guard is killed.
    if (!ended)
        ::kill(m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace desktoptest
