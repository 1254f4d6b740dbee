// One logout signal while a modal dialog is open: the run ends with status 0 and keeps its playlist.
// Each case runs the player in a child process of its own (the signal ends that process), as the
// program's main runs it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/cdrom/DriveTable.h"
#include "shell/EventLoopRun.h"
#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"
#include "tests/shell/ShellFixture.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

// Sends the process SIGTERM once a widget named `name` is shown.
class SignalOnShow final : public QObject {
public:
    explicit SignalOnShow(QString name)
        : m_name(std::move(name))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The object first: events posted from other threads are not looked into.
        if (!m_sent && watched->objectName() == m_name && event->type() == QEvent::Show) {
            m_sent = true;
            ::kill(::getpid(), SIGTERM);
        }
        return false;
    }

private:
    QString m_name;
    bool m_sent = false;
};

class SignalEndTest : public shelltest::ShellTest {
protected:
    // In the child: a disc with CD-Text as drive D:, the player started with `song`, `open` carried
    // out from the event loop, and the run as main() runs it; exits with the run's status.
    [[noreturn]] void RunUntilSignal(
        const std::string& song, const QString& dialog, const std::function<void()>& open)
    {
        discmaker::DiscSpec disc = discmaker::AudioDisc({1.0, 1.0});
        disc.cdText = discmaker::CdTextKind::CueText;
        disc.discText.title = "Album";
        disc.tracks[0].text.title = "One";
        disc.tracks[1].text.title = "Two";
        std::string error;
        const std::string cue = discmaker::WriteDisc(disc, m_dir.Path(), "disc", error);
        // The run's own exit statuses stand for a fixture that could not be made.
        if (cue.empty() || !platform::AttachImage(cue))
            std::_Exit(3);
        if (!Start({"--freedb-url", "http://127.0.0.1:1/", song}))
            std::_Exit(4);
        shell::EventLoopRun run(*m_app);
        SignalOnShow signal(dialog);
        qApp->installEventFilter(&signal);
        QTimer::singleShot(0, &Frame(), open);
        const int code = run.Run();
        m_app.reset();
        std::_Exit(code);
    }
};

TEST_F(SignalEndTest, OneTermWithTheFolderPickerOrTheSettingsOpenEndsTheRunAndKeepsThePlaylist)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* what;
        QString dialog;
        std::function<void()> open;
        bool songKept; // a CD取込 that ends in its folder picker gives the rows back
    };
    const Case cases[] = {
        {"folder picker", QStringLiteral("folderPicker"), [this] { Frame().OnCdImport(); }, true},
        {"settings", QStringLiteral("settingsDialog"), [this] { m_app->OnSettings(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string song = MakeWav("song.wav", 44100);
        const std::string kept = m_profileDir.File("playlist.m3u8");
        std::remove(kept.c_str());
        EXPECT_EXIT(
            RunUntilSignal(song, c.dialog, c.open), ::testing::ExitedWithCode(0), "closing the window");
        const std::vector<std::uint8_t> bytes = test::ReadFile(kept);
        const std::string text(bytes.begin(), bytes.end());
        EXPECT_TRUE(text.starts_with("#EXTM3U")) << text;
        EXPECT_EQ(text.find("\n" + song + "\n") != std::string::npos, c.songKept) << text;
    }
}

} // namespace
