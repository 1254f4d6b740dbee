// The player program itself, started as a user starts it: what it answers before any window
// system is needed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    int status = -1; // the exit status, or -1 when the program did not exit by itself
    std::string output; // stdout and stderr together
};

// The environment without a display, so that a program that needs one fails.
std::vector<std::string> EnvironmentWithoutDisplay()
{
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=")
            && !text.starts_with("QT_QPA_PLATFORM="))
            env.emplace_back(text);
    }
    return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

Outcome RunPlayer(std::vector<std::string> args)
{
    args.insert(args.begin(), TOLVANE_PLAYER);
    std::vector<std::string> env = EnvironmentWithoutDisplay();
    const std::vector<char*> argv = Pointers(args);
    const std::vector<char*> envp = Pointers(env);

    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);

    Outcome outcome;
    char buffer[4096];
    // A guard against a program that hangs: it is killed, and the status says it did not exit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable {fds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) {
            if (spawned == 0)
                ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        outcome.status = killed ? -1 : WEXITSTATUS(status);
    return outcome;
}

TEST(Program, AnswersInformationAndUsageErrorsWithoutADisplay)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string_view said;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: tolvane"},
        {{"--version"}, 0, "Tolvane Version"},
        {{"--volume", "3"}, 2, "unknown option"},
        {{"--audio-output", "speaker"}, 2, "audio output: unknown output"},
        {{"--cd-image", "/nonexistent/disc.cue"}, 2, "/nonexistent/disc.cue"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = RunPlayer(c.args);
        EXPECT_EQ(outcome.status, c.status) << c.args[0] << ": " << outcome.output;
        EXPECT_NE(outcome.output.find(c.said), std::string::npos) << c.args[0] << ": " << outcome.output;
    }
}

// A folder of its own under /tmp with a FIFO in it, removed afterwards.
class FifoFolder {
public:
    FifoFolder()
    {
        char name[] = "/tmp/tolvane-fifo-XXXXXX";
        m_path = ::mkdtemp(name) ? name : "";
        m_fifo = m_path + "/pipe";
        m_made = !m_path.empty() && ::mkfifo(m_fifo.c_str(), 0600) == 0;
    }
    ~FifoFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    bool Made() const { return m_made; }
    const std::string& Fifo() const { return m_fifo; }
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_path + "/" + name, std::ios::binary) << text;
        return m_path + "/" + name;
    }

private:
    std::string m_path;
    std::string m_fifo;
    bool m_made = false;
};

TEST(Program, RefusesAFifoAsFileSheetDataOrCdTextAtOnce)
{
    FifoFolder folder;
    ASSERT_TRUE(folder.Made());
    const std::string track = "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    folder.Write("disc.bin", std::string(2352 * 75, '\0'));
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"file", {folder.Fifo()}},
        {"sheet", {"--cd-image", folder.Fifo()}},
        {"binary data file", {"--cd-image", folder.Write("a.cue", "FILE \"pipe\" BINARY\n" + track)}},
        {"wave data file", {"--cd-image", folder.Write("b.cue", "FILE \"pipe\" WAVE\n" + track)}},
        {"CD-Text file",
            {"--cd-image", folder.Write("c.cue", "CDTEXTFILE \"pipe\"\nFILE \"disc.bin\" BINARY\n" + track)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunPlayer(c.args);
        EXPECT_EQ(outcome.status, 2) << outcome.output;
        EXPECT_NE(outcome.output.find("not a regular file"), std::string::npos) << outcome.output;
    }
}

} // namespace
