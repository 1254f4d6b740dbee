/*
 * Spawns the player and gathers what it writes to its pipe in m_said. WaitFor and End read the
 * same pipe, so text that one has read stays there for the other, and End takes the closing of the
 * pipe as the sign that the player is going. The pipe is read during those two calls alone; in
 * between, output waits in it. m_pid is positive just while there is a child to reap, which End
 * and the destructor both go by.
 */
#include "tests/desktop/PlayerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/support/ProgramEnvironment.h"

namespace desktoptest {
namespace {

constexpr int kGuardMs = 20000;

} // namespace

PlayerProcess::PlayerProcess(const std::vector<std::string>& args, const std::vector<std::string>& set,
    const std::vector<std::string>& unset, const std::string& folder)
{
    std::vector<std::string> argv {TOLVANE_PLAYER};
    argv.insert(argv.end(), args.begin(), args.end());
    test::ProgramEnvironment environment({"DISPLAY", "WAYLAND_DISPLAY"});
    for (const std::string& gone : unset)
        environment.Drop(gone);
    environment.Set("QT_QPA_PLATFORM=offscreen");
    for (const std::string& given : set)
        environment.Set(given);
    std::vector<std::string> env = environment.Entries();
    // These arrays point into the strings of argv and env, which therefore must stay unchanged
    // until posix_spawn returns.
    const std::vector<char*> argp = test::Pointers(argv);
    const std::vector<char*> envp = test::Pointers(env);

    int fds[2];
    if (::pipe(fds) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries these out in the order added: the write end is copied to both outputs
    // before the original is closed. The parent closes its own write end after the spawn, or
    // reading would not reach the end of the file.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // posix_spawn returns the error number itself and does not report through errno.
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
    // All output so far is searched, so text said before this call counts, and so does text split
    // over two reads.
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
            // SigCgt is a hexadecimal mask with signal n at bit n - 1: for SIGTERM, 15, the mask
            // is shifted by 14 and its lowest bit tested.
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
    // A second call, or one after a failed start, ends here.
    if (m_pid <= 0)
        return -1;
    if (signal != 0)
        ::kill(m_pid, signal);
    // Whatever it says on the way out is kept.
    char buffer[4096];
    // One deadline for the whole wait: unlike in WaitFor, output does not extend it.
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
    // Once reaped, the number may be given to another process, so the destructor must not send a
    // signal to it.
    m_pid = -1;
    // An end by a signal gives -1 as well, since there is no exit status then.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace desktoptest
