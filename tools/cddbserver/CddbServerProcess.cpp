/*
 * Runs the server program as a child process and learns its address from the first line the child
 * prints. Start joins the child's standard output to a pipe, spawns it, and keeps what follows
 * "listening on " as the URL. A positive m_pid marks a child that still has to be reaped, so a
 * second Start is refused until Stop has run. Stop is also the path for a failed start and for the
 * destructor.
 */
#include "tools/cddbserver/CddbServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace cddbserver {
namespace {

// Applies to each byte rather than to the whole line, because ReadFirstLine polls again before
// every read.
constexpr int kStartTimeoutMs = 10'000;
constexpr std::string_view kListening = "listening on ";

const char* FaultName(Fault fault)
{
    switch (fault) {
    case Fault::None:
        return "none";
    case Fault::Stall:
        return "stall";
    case Fault::CloseMidBody:
        return "close";
    case Fault::ErrorPage:
        return "error";
    case Fault::HugeBody:
        return "huge";
    case Fault::Busy:
        return "busy";
    }
    return "none";
}

// Reads the child's first line of output.
std::string ReadFirstLine(int fd)
{
    std::string line;
    char c = 0;
    // A newline, a timeout, end of file or an error all end the loop, and whatever was gathered is
    // returned; Start tells success from failure by the prefix alone.
    while (line.size() < 256) {
        pollfd pfd {fd, POLLIN, 0};
        if (::poll(&pfd, 1, kStartTimeoutMs) <= 0 || ::read(fd, &c, 1) != 1 || c == '\n') {
            break;
        }
        line += c;
    }
    return line;
}

} // namespace

CddbServerProcess::~CddbServerProcess()
{
    Stop();
}

bool CddbServerProcess::Start(
    const std::filesystem::path& program, const std::filesystem::path& databaseRoot, Fault fault)
{
    if (m_pid > 0) {
        return false;
    }
    std::array<int, 2> pipeFds {};
    // O_CLOEXEC closes both original ends in the child at exec; the copy that dup2 puts on
    // standard output lacks the flag and stays open.
    if (::pipe2(pipeFds.data(), O_CLOEXEC) != 0) {
        std::fprintf(stderr, "tolvane-cddbserver: pipe2: %s\n", std::strerror(errno));
        return false;
    }
    platform::UniqueFd readEnd(pipeFds[0]);
    platform::UniqueFd writeEnd(pipeFds[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    std::string programText = program.string();
    std::string rootText = databaseRoot.string();
    std::string faultOption = "--fault";
    std::string faultText = FaultName(fault);
    std::vector<char*> argv {
        programText.data(), faultOption.data(), faultText.data(), rootText.data(), nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, a child that dies early gives end of file at once instead of
    // a wait for the full timeout.
    writeEnd.Reset();
    // posix_spawn returns the error number itself, hence strerror(rc) and not errno.
    if (rc != 0) {
        std::fprintf(
            stderr, "tolvane-cddbserver: posix_spawn %s: %s\n", programText.c_str(), std::strerror(rc));
        return false;
    }
    // Set before the line is read, so that Stop can end and reap a child that said something else.
    m_pid = pid;
    m_output = std::move(readEnd);
    const std::string line = ReadFirstLine(m_output.Get());
    if (line.rfind(kListening, 0) != 0) {
        std::fprintf(stderr, "tolvane-cddbserver: %s did not start (said \"%s\")\n", programText.c_str(),
            line.c_str());
        Stop();
        return false;
    }
    m_url = line.substr(kListening.size());
    return true;
}

void CddbServerProcess::Stop()
{
    if (m_pid <= 0) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // A signal can interrupt the wait; trying again keeps the child from being left as a zombie.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_pid = -1;
    m_output.Reset();
    m_url.clear();
}

} // namespace cddbserver
