// Many files named at once: the profile's file is replaced once for the whole batch, not once per
// file, and every row gets its length.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "platform/ui/qt/QtProfile.h"
#include "shell/MainFrame.h"
#include "shell/PlaylistModel.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FakeWaveOut.h"
#include "tests/support/WavWriter.h"

namespace {

// Counts the times a file of one folder is put in place: made, or replaced by a rename (an atomic
// write does one or the other).
class ReplacementCounter {
public:
    ReplacementCounter(const std::string& folder, std::string name)
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
        , m_name(std::move(name))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_GE(::inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CREATE), 0);
    }
    ~ReplacementCounter() { ::close(m_fd); }
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;

    // The replacements seen since the last call.
    int Take()
    {
        int count = 0;
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return count;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    std::string m_name;
};

TEST(ManyFiles, TwoThousandNamedFilesReplaceTheProfileOnceAndAllGetTheirLengths)
{
    constexpr int kFiles = 2000;
    test::ScopedFakeWaveOut output;
    test::TempDir music;
    test::TempDir config;
    const std::string organisation = "tolvane-many";
    const std::string folder = config.File(organisation);
    std::filesystem::create_directory(folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(config.Path()));

    std::vector<std::string> args;
    const test::WavLayout layout;
    for (int i = 0; i < kFiles; ++i) {
        args.push_back(music.File(std::to_string(10000 + i) + ".wav"));
        ASSERT_TRUE(test::WriteWavFile(args.back(), layout, test::ToneSamples(layout, 4410)));
    }
    {
        ReplacementCounter replacements(folder, "tolvane.ini");
        CTolvaneApp app(
            std::make_unique<shelltest::FakeDialogs>(), platform::CreateQtProfile(organisation, "tolvane"));
        ASSERT_TRUE(app.InitInstance(CCommandLineInfo::Parse(args)));
        CTolvaneView& view = *app.GetMainFrame()->GetActiveView();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(600);
        while (view.PendingRowInfo() > 0 && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();

        ASSERT_EQ(view.GetPlaylist().Count(), kFiles);
        for (int row = 0; row < kFiles; ++row)
            ASSERT_EQ(view.GetPlaylist().LengthText(row), "00:00") << row;
        EXPECT_EQ(replacements.Take(), 1);
        app.ExitInstance();
        // Nothing changed since: the end of the run writes nothing more.
        EXPECT_EQ(replacements.Take(), 0);
    }
    // What was written is the recent-file list of the whole batch, newest first.
    const QSettings written(QString::fromStdString(folder + "/tolvane.ini"), QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("Recent File List/File1")).toString().toStdString(), args.back());
    EXPECT_EQ(
        written.value(QStringLiteral("Recent File List/File4")).toString().toStdString(), args[kFiles - 4]);

    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    // The view ended the event loop when it went; a loop of our own takes that request up.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace
