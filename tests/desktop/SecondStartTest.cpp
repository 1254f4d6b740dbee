// Two starts of the player on one display: the second hands its files to the first and ends, over
// the session bus or, without one, over a socket in the runtime folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QSignalSpy>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "tests/desktop/BusClient.h"
#include "tests/desktop/PlayerProcess.h"
#include "tests/support/WavWriter.h"

namespace {

using desktoptest::PlayerProcess;

constexpr std::uint32_t kFrames = 44100 * 30;
// A disc image of one track, the WAV file beside it.
constexpr char kSheet[] = "FILE \"a.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";

// Waits until `name` has an owner on the session bus (a guard ends the wait after 20 s).
bool WaitForBusName(const QString& name)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusServiceWatcher watcher(name, bus, QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy registered(&watcher, &QDBusServiceWatcher::serviceRegistered);
    return bus.interface()->isServiceRegistered(name).value() || registered.wait(20000);
}

std::string Kept(const test::TempDir& config)
{
    const std::vector<std::uint8_t> bytes = test::ReadFile(config.File("tolvane/playlist.m3u8"));
    return std::string(bytes.begin(), bytes.end());
}

class SecondStartTest : public ::testing::Test {
protected:
    SecondStartTest()
    {
        EXPECT_TRUE(test::WriteWavFile(m_dir.File("a.wav"), {}, test::ToneSamples({}, kFrames)));
        EXPECT_TRUE(test::WriteWavFile(m_dir.File("b.wav"), {}, test::ToneSamples({}, kFrames, 880.0)));
        EXPECT_TRUE(test::WriteWavFile(m_dir.File("c.wav"), {}, test::ToneSamples({}, kFrames, 660.0)));
    }

    // The settings folder every start of the test shares.
    std::vector<std::string> Env(std::vector<std::string> more = {}) const
    {
        more.push_back("XDG_CONFIG_HOME=" + m_config.Path());
        more.push_back("XDG_CACHE_HOME=" + m_config.File("cache"));
        return more;
    }

    test::TempDir m_dir;
    test::TempDir m_config;
};

TEST_F(SecondStartTest, OverTheBusTheFilesJoinTheFirstWindowAndTheSecondEnds)
{
    PlayerProcess first({"--audio-output", "null", m_dir.File("a.wav")}, Env());
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitForBusName(QStringLiteral("org.mpris.MediaPlayer2.tolvane"))) << first.Said();

    // A relative name, as a file manager's or a shell's: the first window gets the full path.
    PlayerProcess second({"b.wav"}, Env(), {}, m_dir.Path());
    EXPECT_EQ(second.End(), 0) << second.Said();
    // Without files it only raises the window.
    PlayerProcess third({}, Env());
    EXPECT_EQ(third.End(), 0) << third.Said();

    // The handed file is the row after the one playing.
    EXPECT_EQ(desktoptest::Playerctl({QStringLiteral("next")}).status, 0);
    const desktoptest::ClientRun url
        = desktoptest::Playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:url")});
    EXPECT_EQ(url.out, "file://" + m_dir.File("b.wav")) << url.err;

    // Options for a window of its own are refused while one runs.
    ASSERT_TRUE(test::WriteFile(m_dir.File("disc.cue"),
        std::span(reinterpret_cast<const std::uint8_t*>(kSheet), std::strlen(kSheet))));
    const std::vector<std::vector<std::string>> refused
        = {{"--audio-output", "null", "c.wav"}, {"--cd-image", m_dir.File("disc.cue")}};
    for (const std::vector<std::string>& args : refused) {
        PlayerProcess other(args, Env(), {}, m_dir.Path());
        EXPECT_EQ(other.End(), 2) << args[0];
        EXPECT_NE(other.Said().find("--new-instance"), std::string::npos) << other.Said();
    }

    // --new-instance opens a window that claims no name and keeps no playlist.
    PlayerProcess another({"--new-instance", "--audio-output", "null", m_dir.File("c.wav")}, Env());
    ASSERT_TRUE(another.WaitUntilCatching(SIGTERM));
    const desktoptest::ClientRun players
        = desktoptest::RunClient(QStringLiteral("playerctl"), {QStringLiteral("-l")});
    EXPECT_EQ(players.out, "tolvane");
    EXPECT_EQ(another.End(SIGTERM), 0) << another.Said();
    EXPECT_EQ(Kept(m_config).find("c.wav"), std::string::npos) << "the other window kept its playlist";

    ASSERT_EQ(first.End(SIGTERM), 0) << first.Said();
    const std::string kept = Kept(m_config);
    EXPECT_NE(kept.find("\n" + m_dir.File("a.wav") + "\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\n" + m_dir.File("b.wav") + "\n"), std::string::npos) << kept;
}

TEST_F(SecondStartTest, WithoutABusTheFilesGoThroughTheRuntimeFolder)
{
    // Made 0700, as a desktop makes it, and in /tmp: a path as short as /run/user/N, so that the
    // socket's path fits a socket address wherever the build folder is.
    test::TempDir runtime("/tmp");
    const std::vector<std::string> env = Env({"XDG_RUNTIME_DIR=" + runtime.Path()});
    PlayerProcess first({"--audio-output", "null", m_dir.File("a.wav")}, env, {"DBUS_SESSION_BUS_ADDRESS"});
    ASSERT_TRUE(first.Started());
    // Said once the window is up and listening.
    ASSERT_TRUE(first.WaitFor("tolvane: remote control: off")) << first.Said();

    PlayerProcess second({"b.wav", "c.wav"}, env, {"DBUS_SESSION_BUS_ADDRESS"}, m_dir.Path());
    EXPECT_EQ(second.End(), 0) << second.Said();

    ASSERT_EQ(first.End(SIGTERM), 0) << first.Said();
    EXPECT_EQ(first.Said().find("remote control: off"), first.Said().rfind("remote control: off"))
        << "said more than once: " << first.Said();
    const std::string kept = Kept(m_config);
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        EXPECT_NE(kept.find("\n" + m_dir.File(name) + "\n"), std::string::npos) << name << ": " << kept;

    // Once the first is gone, a start is the window again.
    PlayerProcess next({"--audio-output", "null"}, env, {"DBUS_SESSION_BUS_ADDRESS"});
    ASSERT_TRUE(next.WaitFor("tolvane: remote control: off")) << next.Said();
    EXPECT_EQ(next.End(SIGTERM), 0) << next.Said();
}

} // namespace
