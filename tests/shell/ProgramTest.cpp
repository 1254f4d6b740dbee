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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/ProgramEnvironment.h"
#include "tests/support/WavWriter.h"

namespace {

struct Outcome {
    int status = -1; // the exit status, or -1 when the program did not exit by itself
    std::string output; // stdout and stderr together
};

// The environment without a display, so that a program that needs one fails, and without a
// session bus or runtime folder, so that the players of parallel tests (or the user's own) never
// take each other for the window that runs.
std::vector<std::string> EnvironmentWithoutDisplay()
{
    test::ProgramEnvironment env(
        {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"});
    // A ThreadSanitizer build of the player ignores what the test programs ignore of Qt.
    env.AddOption("TSAN_OPTIONS", "suppressions=" TOLVANE_TSAN_SUPPRESSIONS);
    return env.Entries();
}

// The program started with its output on a pipe.
struct Player {
    pid_t pid = 0;
    int output = -1;
    bool spawned = false;
};

Player SpawnPlayer(std::vector<std::string> args, std::vector<std::string> env)
{
    args.insert(args.begin(), TOLVANE_PLAYER);
    const std::vector<char*> argv = test::Pointers(args);
    const std::vector<char*> envp = test::Pointers(env);

    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    Player player;
    player.spawned = ::posix_spawn(&player.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    player.output = fds[0];
    return player;
}

// What the program says until it ends, and how it ended.
Outcome Collect(const Player& player)
{
    Outcome outcome;
    char buffer[4096];
    // A guard against a program that hangs: it is killed, and the status says it did not exit.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable {player.output, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&readable, 1, static_cast<int>(left.count())) == 0) {
            if (player.spawned)
                ::kill(player.pid, SIGKILL);
            killed = true;
            break;
        }
        const ssize_t n = ::read(player.output, buffer, sizeof buffer);
        if (n <= 0)
            break;
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(player.output);
    int status = 0;
    if (player.spawned && ::waitpid(player.pid, &status, 0) == player.pid && WIFEXITED(status))
        outcome.status = killed ? -1 : WEXITSTATUS(status);
    return outcome;
}

Outcome RunPlayer(std::vector<std::string> args)
{
    return Collect(SpawnPlayer(std::move(args), EnvironmentWithoutDisplay()));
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

namespace {

// Whether the process catches `signal` now (its handler is installed), from /proc.
bool CatchesSignal(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    }
    return false;
}

// A logout, a closed terminal and Ctrl+C end the program as closing its window does: it exits
// normally and keeps its playlist for the next start.
TEST(Program, TermHangUpAndInterruptEndItAsClosingTheWindowAndKeepThePlaylist)
{
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        test::TempDir dir;
        const std::string song = dir.File("song.wav");
        ASSERT_TRUE(test::WriteWavFile(song, {}, test::ToneSamples({}, 44100)));
        std::vector<std::string> env = EnvironmentWithoutDisplay();
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::erase_if(env, [](const std::string& e) { return e.starts_with("XDG_CONFIG_HOME="); });
        env.push_back("XDG_CONFIG_HOME=" + dir.Path());
        const Player player = SpawnPlayer({"--audio-output", "null", song}, env);
        ASSERT_TRUE(player.spawned);
        // Signalled once it has said that it catches the signal; a guard for a program that never does.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!CatchesSignal(player.pid, signal) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::kill(player.pid, signal);
        const Outcome outcome = Collect(player);

        EXPECT_EQ(outcome.status, 0) << outcome.output;
        const std::vector<std::uint8_t> kept = test::ReadFile(dir.File("tolvane/playlist.m3u8"));
        EXPECT_NE(std::string(kept.begin(), kept.end()).find("\n" + song + "\n"), std::string::npos)
            << outcome.output;
    }
}

} // namespace

namespace {

// Reads the program's output into `said` until it holds `text`; false when the program ends or
// says nothing more for 20 s first.
bool WaitForOutput(const Player& player, std::string_view text, std::string& said)
{
    char buffer[4096];
    while (said.find(text) == std::string::npos) {
        pollfd readable {player.output, POLLIN, 0};
        if (::poll(&readable, 1, 20000) <= 0)
            return false;
        const ssize_t n = ::read(player.output, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// One logout signal while the start-up's "cannot open" box is open: the box closes as if
// answered, the window does not stay, and the playlist of the run is kept.
TEST(Program, OneTermWithAMessageBoxOpenEndsItWithStatusZeroAndKeepsThePlaylist)
{
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        test::TempDir dir;
        const std::string song = dir.File("song.wav");
        ASSERT_TRUE(test::WriteWavFile(song, {}, test::ToneSamples({}, 44100)));
        std::vector<std::string> env = EnvironmentWithoutDisplay();
        env.push_back("QT_QPA_PLATFORM=offscreen");
        std::erase_if(env, [](const std::string& e) { return e.starts_with("XDG_CONFIG_HOME="); });
        env.push_back("XDG_CONFIG_HOME=" + dir.Path());
        const Player player = SpawnPlayer({"--audio-output", "null", song, dir.File("missing.wav")}, env);
        ASSERT_TRUE(player.spawned);
        // Said just before the box opens; the signal is handled in the box's loop.
        std::string said;
        ASSERT_TRUE(WaitForOutput(player, "tolvane: document: opening", said)) << said;
        ASSERT_TRUE(CatchesSignal(player.pid, signal));
        ::kill(player.pid, signal);
        const Outcome outcome = Collect(player);

        EXPECT_EQ(outcome.status, 0) << said << outcome.output;
        const std::vector<std::uint8_t> kept = test::ReadFile(dir.File("tolvane/playlist.m3u8"));
        EXPECT_NE(std::string(kept.begin(), kept.end()).find("\n" + song + "\n"), std::string::npos)
            << said << outcome.output;
    }
}

// FIFOs in place of the profile and the kept playlist are not opened: the program starts with
// the defaults and an empty list, and ends on a signal as always.
TEST(Program, FifosAsTheProfileAndTheKeptPlaylistDoNotBlockTheStart)
{
    test::TempDir dir;
    std::filesystem::create_directory(dir.File("tolvane"));
    for (const char* name : {"tolvane/tolvane.ini", "tolvane/playlist.m3u8"})
        ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0600), 0);
    std::vector<std::string> env = EnvironmentWithoutDisplay();
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::erase_if(env, [](const std::string& e) { return e.starts_with("XDG_CONFIG_HOME="); });
    env.push_back("XDG_CONFIG_HOME=" + dir.Path());
    const Player player = SpawnPlayer({"--audio-output", "null"}, env);
    ASSERT_TRUE(player.spawned);
    // The kept playlist is read after the signal handler is in place, the profile before it: both
    // are past once the program says the playlist is no regular file.
    std::string said;
    EXPECT_TRUE(WaitForOutput(player, "playlist.m3u8 is not a regular file", said)) << said;
    ::kill(player.pid, SIGTERM);
    const Outcome outcome = Collect(player);
    said += outcome.output;
    EXPECT_EQ(outcome.status, 0) << said;
    EXPECT_NE(said.find("tolvane.ini is not a regular file"), std::string::npos) << said;
    EXPECT_NE(said.find("playlist.m3u8 is not a regular file"), std::string::npos) << said;
    struct stat st { };
    ASSERT_EQ(::stat(dir.File("tolvane/playlist.m3u8").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced at the end";
}

} // namespace
