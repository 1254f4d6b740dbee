// The player program itself, started as a user starts it: what it answers before any window
// system is needed.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        outcome.status = WEXITSTATUS(status);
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

} // namespace
