// The window with its MPRIS service, driven by real clients (playerctl, dbus-send) on the test's
// own session bus, and checked through what the window shows.
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <QSlider>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "cdaudio/CDDAFile.h"
#include "desktop/BusInstanceChannel.h"
#include "desktop/CoverArt.h"
#include "desktop/MprisService.h"
#include "desktop/TrackMetadata.h"
#include "engine/WaveOut.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/PlaylistModel.h"
#include "shell/TolvaneView.h"
#include "shell/VolumeCtrl.h"
#include "tests/desktop/BusClient.h"
#include "tests/shell/ShellFixture.h"

namespace {

using desktoptest::ClientRun;
using desktoptest::Playerctl;

constexpr std::uint32_t kRate = 44100;

// What the service tells on the bus, heard on a connection of another client.
class Listener : public QObject {
    Q_OBJECT

public:
    // A connection opened by name is separate from sessionBus(), which the service uses, so the
    // signals really travel over the bus.
    Listener()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener")))
    {
        const QString service = QString::fromLatin1(desktop::MprisService::kServiceName);
        const QString path = QString::fromLatin1(desktop::MprisService::kObjectPath);
        // The slot's parameters have to match the signal's signature, sa{sv}as: interface, changed
        // values, names of invalidated properties. Delivery needs this thread's event loop to run,
        // as it does in the waits below and in RunClient.
        m_bus.connect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"), this, SLOT(OnChanged(QString, QVariantMap, QStringList)));
        m_bus.connect(service, path, QStringLiteral("org.mpris.MediaPlayer2.Player"),
            QStringLiteral("Seeked"), this, SLOT(OnSeeked(qlonglong)));
    }
    // The hooks go here, while the listener lives: left to the bus, they would be removed on its
    // own thread after the listener is gone.
    ~Listener() override
    {
        const QString service = QString::fromLatin1(desktop::MprisService::kServiceName);
        const QString path = QString::fromLatin1(desktop::MprisService::kObjectPath);
        m_bus.disconnect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("PropertiesChanged"), this, SLOT(OnChanged(QString, QVariantMap, QStringList)));
        m_bus.disconnect(service, path, QStringLiteral("org.mpris.MediaPlayer2.Player"),
            QStringLiteral("Seeked"), this, SLOT(OnSeeked(qlonglong)));
        QDBusConnection::disconnectFromBus(QStringLiteral("listener"));
    }

    // Waits for a change of `property` (a guard ends the wait after 20 s); its value, or an invalid one.
    QVariant WaitForChange(const QString& property)
    {
        // Changes heard before the call are kept in m_changed, so a test may act first and wait
        // afterwards. The loop is needed because Told comes for a change of any property; each
        // turn has a guard of its own.
        QSignalSpy spy(this, &Listener::Told);
        while (!m_changed.contains(property) && spy.wait(20000)) { }
        // Taking the value out makes the next wait for this property need a new change. After a
        // timeout the key is missing and the result is an invalid QVariant.
        return m_changed.take(property);
    }
    qlonglong WaitForSeek()
    {
        // Seeks are kept and not taken out: once one was heard, this returns the newest without
        // waiting. -1 means that none came in time.
        QSignalSpy spy(this, &Listener::SeekTold);
        return m_seeks.empty() && !spy.wait(20000) ? -1 : m_seeks.back();
    }
    // Drops the changes heard so far, so that the next wait is not met by an old value.
    void Forget() { m_changed.clear(); }

Q_SIGNALS:
    void Told();
    void SeekTold();

private Q_SLOTS:
    void OnChanged(const QString&, const QVariantMap& changed, const QStringList&)
    {
        // A later value replaces an earlier one that was not yet taken, so a wait gets the newest.
        for (auto it = changed.begin(); it != changed.end(); ++it)
            m_changed.insert(it.key(), it.value());
        Q_EMIT Told();
    }
    void OnSeeked(qlonglong position)
    {
        m_seeks.push_back(position);
        Q_EMIT SeekTold();
    }

private:
    QDBusConnection m_bus;
    QVariantMap m_changed;
    std::vector<qlonglong> m_seeks;
};

// The window with three rows and the MPRIS service over it. Clients reach the service through the
// bus, while the tests look at the window directly, so the two views can be compared.
// StartWithRows comes first in a test that needs the rows; a test with files of its own starts the
// window and the service itself.
class RemoteControlTest : public shelltest::ShellTest {
protected:
    void StartWithRows()
    {
        ASSERT_TRUE(Start());
        // Rows of 10, 20 and 30 seconds: for i = 1 that is 44100 * 10 * 2 = 882000 samples. The
        // different lengths keep the rows apart.
        for (int i = 0; i < 3; ++i)
            m_paths.push_back(MakeWav("row" + std::to_string(i) + ".wav", kRate * 10 * (i + 1)));
        OpenFiles(m_paths);
        ASSERT_EQ(Frame().m_itemCount.load(), 3);
        m_service = std::make_unique<desktop::MprisService>(
            Frame().Remote(), QDBusConnection::sessionBus(), desktop::CoverArt(m_dir.File("cache")));
        ASSERT_TRUE(m_service->Start());
    }
    // The service works on the window's Remote(), so it goes before the fixture and its window do.
    void TearDown() override { m_service.reset(); }

    // One metadata field as playerctl prints it.
    std::string Meta(const char* key)
    {
        return Playerctl({QStringLiteral("metadata"), QString::fromLatin1(key)}).out;
    }

    std::vector<std::string> m_paths;
    std::unique_ptr<desktop::MprisService> m_service;
};

TEST_F(RemoteControlTest, PlayerctlDrivesTheWindowAsItsMenuDoes)
{
    StartWithRows();
    EXPECT_EQ(Playerctl({QStringLiteral("status")}).out, "Stopped");
    struct Step {
        const char* command;
        PlayerState state;
        int row;
        const char* status;
    };
    // Each step starts from the state the one before it left, so the order matters. The row is the
    // current one after the step: "stop" keeps row 1, and the "play" after it starts there again.
    const Step steps[] = {
        {"play", PlayerState::Playing, 0, "Playing"},
        {"pause", PlayerState::Paused, 0, "Paused"},
        {"pause", PlayerState::Paused, 0, "Paused"}, // disabled while paused: nothing
        {"play-pause", PlayerState::Playing, 0, "Playing"},
        {"next", PlayerState::Playing, 1, "Playing"},
        {"next", PlayerState::Playing, 2, "Playing"},
        {"next", PlayerState::Playing, 2, "Playing"}, // nothing past the end
        {"previous", PlayerState::Playing, 1, "Playing"},
        {"stop", PlayerState::Stopped, 1, "Stopped"},
        {"play", PlayerState::Playing, 1, "Playing"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        // The exit status is 0 for the steps without effect too: a command that does not apply now
        // is no error for the client.
        EXPECT_EQ(Playerctl({QString::fromLatin1(step.command)}).status, 0);
        // The window and the bus are both asked, so a service that tells a state the window does
        // not have fails here.
        EXPECT_EQ(Frame().GetPlayerState(), step.state);
        EXPECT_EQ(Frame().m_currentItem.load(), step.row);
        EXPECT_EQ(Playerctl({QStringLiteral("status")}).out, step.status);
        EXPECT_EQ(Meta("xesam:url"), "file://" + m_paths[static_cast<std::size_t>(step.row)]);
    }
    // The paused device is the one heard: a pause halts it, play goes on with it.
    EXPECT_EQ(Playerctl({QStringLiteral("pause")}).status, 0);
    ASSERT_NE(m_output.Device(), nullptr);
    EXPECT_TRUE(m_output.Device()->Paused());
}

TEST_F(RemoteControlTest, PositionVolumeAndMetadataAreTheWindows)
{
    StartWithRows();
    // Refused by playerctl itself, or taken without effect: nothing moves while stopped.
    Playerctl({QStringLiteral("position"), QStringLiteral("3")});
    EXPECT_EQ(Frame().m_player->GetPositionMs(), 0u) << "a seek while stopped moves nothing";
    Frame().Playback().Carry(shell::ID_PLAY);
    Pump();
    Listener listener;
    // The position is the time display's: the two buffers queued at the new place are read.
    const auto readAhead = [this](std::uint32_t ms) {
        // Read once, so that both bounds judge the same value.
        const std::uint32_t read = Frame().m_player->GetPositionMs();
        return read >= ms && read <= ms + 2 * CWaveOut::kDefaultBufferMs;
    };
    EXPECT_EQ(Playerctl({QStringLiteral("position"), QStringLiteral("3")}).status, 0);
    EXPECT_TRUE(readAhead(3000)) << Frame().m_player->GetPositionMs();
    // Seeked carries microseconds: 3 s is 3000000.
    EXPECT_EQ(listener.WaitForSeek(), 3000000);
    // playerctl prints seconds, turned into milliseconds here. The tolerance of 0.5 absorbs
    // rounding but not a position that is one millisecond off.
    EXPECT_NEAR(std::stod(Playerctl({QStringLiteral("position")}).out) * 1000,
        Frame().m_player->GetPositionMs(), 0.5);
    // "2-" is two seconds back from the position told, which already includes the two buffers read
    // ahead. With those as B, 3000 + B - 2000 = 1000 + B is the new place, and reading ahead from
    // there may add up to B again.
    EXPECT_EQ(Playerctl({QStringLiteral("position"), QStringLiteral("2-")}).status, 0);
    EXPECT_TRUE(readAhead(1000 + 2 * CWaveOut::kDefaultBufferMs)) << Frame().m_player->GetPositionMs();

    CVolumeCtrl& slider = View().GetVolumeCtrl();
    EXPECT_EQ(Playerctl({QStringLiteral("volume"), QStringLiteral("0.25")}).status, 0);
    // The slider runs the other way round, with 0 as full volume, so a quarter of the volume lies
    // 16384 steps from the kVolumeMax end.
    EXPECT_EQ(slider.value(), CTolvaneView::kVolumeMax - 16384);
    // The slider has whole steps, so the value told may differ slightly from the 0.25 that was
    // set.
    EXPECT_NEAR(listener.WaitForChange(QStringLiteral("Volume")).toDouble(), 0.25, 0.001);
    // Moved in the window this time: clients have to hear of that change as they do of their own.
    slider.setValue(0); // the top: full volume
    EXPECT_EQ(Playerctl({QStringLiteral("volume")}).out, "1.000000");
    EXPECT_NEAR(listener.WaitForChange(QStringLiteral("Volume")).toDouble(), 1.0, 0.001);

    // The first row lasts 10 s, told in microseconds.
    EXPECT_EQ(Meta("mpris:length"), "10000000");
    // The file has no tags, so its name stands as the title.
    EXPECT_EQ(Meta("xesam:title"), "row0.wav");
    // The track id is a D-Bus object path, which playerctl prints in single quotes.
    EXPECT_EQ(
        Meta("mpris:trackid"), "'" + desktop::TrackIdOf(View().GetPlaylist().Row(0)->id).toStdString() + "'");
    // A menu command is told as well: the item and the status.
    listener.Forget();
    Frame().Playback().Carry(shell::ID_NEXT_ITEM);
    // A map nested in a variant arrives still packed as a QDBusArgument; qdbus_cast unpacks it.
    const QVariantMap metadata = qdbus_cast<QVariantMap>(listener.WaitForChange(QStringLiteral("Metadata")));
    EXPECT_EQ(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("row1.wav"));
    Frame().Playback().Carry(shell::ID_PAUSE);
    EXPECT_EQ(listener.WaitForChange(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
}

// The picture is looked for off the GUI thread: the item's metadata goes out without it at first,
// and a change with it follows once it is found. Each file is looked at once.
TEST_F(RemoteControlTest, ThePictureFollowsTheMetadataOnceFound)
{
    // StartWithRows is not used: the song must lie in a folder with a picture, and the listener
    // has to exist before the service starts.
    ASSERT_TRUE(Start());
    std::filesystem::create_directory(m_dir.File("album"));
    ASSERT_TRUE(test::WriteFile(m_dir.File("album/cover.jpg"), std::vector<std::uint8_t>(3, 1)));
    const std::string song = m_dir.File("album/song.wav");
    ASSERT_TRUE(test::WriteWavFile(song, {}, SamplesOf(kRate)));
    OpenFiles({song});
    Listener listener;
    m_service = std::make_unique<desktop::MprisService>(
        Frame().Remote(), QDBusConnection::sessionBus(), desktop::CoverArt(m_dir.File("cache")));
    ASSERT_TRUE(m_service->Start());
    // Asked right after Start(), with no event loop run by the test in between.
    EXPECT_FALSE(m_service->Metadata().contains(QStringLiteral("mpris:artUrl")));
    // The wait ends at the first Metadata change heard, so that change already has to bring the
    // picture.
    const QVariantMap told = qdbus_cast<QVariantMap>(listener.WaitForChange(QStringLiteral("Metadata")));
    // Built with QUrl so that any escaping of the temporary folder's path agrees.
    const QString url = QUrl::fromLocalFile(QString::fromStdString(m_dir.File("album/cover.jpg"))).toString();
    EXPECT_EQ(told.value(QStringLiteral("mpris:artUrl")).toString(), url);
    // The service's own answer and a client's later question must give the same as the signal did.
    EXPECT_EQ(m_service->Metadata().value(QStringLiteral("mpris:artUrl")).toString(), url);
    EXPECT_EQ(Meta("mpris:artUrl"), url.toStdString());
}

TEST_F(RemoteControlTest, DuringAnImportEveryMethodSaysSoAndDoesNothing)
{
    StartWithRows();
    // Playing first gives Pause, Stop and Next something they could act on, so a call that slips
    // through shows in the checks below.
    Frame().Playback().Carry(shell::ID_PLAY);
    // The state is set by hand; no disc is read in this test.
    Frame().SetPlayerState(PlayerState::Importing);
    Pump();
    // dbus-send takes each argument as type:value.
    const QString uri = QStringLiteral("string:file://") + QString::fromStdString(m_paths[2]);
    const std::vector<QStringList> calls = {
        {QStringLiteral("Play")},
        {QStringLiteral("Pause")},
        {QStringLiteral("PlayPause")},
        {QStringLiteral("Stop")},
        {QStringLiteral("Next")},
        {QStringLiteral("Previous")},
        {QStringLiteral("Seek"), QStringLiteral("int64:1000000")},
        {QStringLiteral("SetPosition"), QStringLiteral("objpath:/org/tolvane/Tolvane/Track/1"),
            QStringLiteral("int64:0")},
        {QStringLiteral("OpenUri"), uri},
    };
    for (const QStringList& call : calls) {
        SCOPED_TRACE(call.front().toStdString());
        // --print-reply makes dbus-send wait for the answer; without it the call is sent and the
        // error is not seen.
        QStringList args {QStringLiteral("--session"), QStringLiteral("--print-reply"),
            QStringLiteral("--dest=org.mpris.MediaPlayer2.tolvane"),
            QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.mpris.MediaPlayer2.Player.") + call.front()};
        // The first entry is already part of the method's full name, and the rest are its
        // arguments: {"Seek", "int64:1000000"} calls Player.Seek with one argument.
        args += call.mid(1);
        const ClientRun run = desktoptest::RunClient(QStringLiteral("dbus-send"), args);
        EXPECT_NE(run.status, 0);
        // The error's name is what a program can test for; the text checked after it is for
        // people.
        EXPECT_NE(run.err.find("org.mpris.MediaPlayer2.tolvane.Error.Importing"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("CD import"), std::string::npos) << run.err;
        // Work that the call might have queued gets its turn before the window is checked.
        Pump();
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Importing);
        EXPECT_EQ(Frame().m_currentItem.load(), 0);
        EXPECT_EQ(View().GetPlaylist().Count(), 3);
    }
    // Properties are still answered during an import, unlike the methods; CanControl tells clients
    // that control is off.
    const ClientRun control = desktoptest::RunClient(QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
            QStringLiteral("--dest=org.mpris.MediaPlayer2.tolvane"),
            QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
            QStringLiteral("string:org.mpris.MediaPlayer2.Player"), QStringLiteral("string:CanControl")});
    EXPECT_NE(control.out.find("boolean false"), std::string::npos) << control.out << control.err;
    Frame().SetPlayerState(PlayerState::Stopped);
}

TEST_F(RemoteControlTest, OpenUriAddsTheFileAndPlaysItWhenNothingPlays)
{
    StartWithRows();
    const std::string extra = MakeWav("extra.wav", kRate);
    // A URL that is no local file must not add a row. The exit status is not checked, and the
    // client's message is shown if the count is wrong.
    const ClientRun bad = desktoptest::RunClient(QStringLiteral("playerctl"),
        {QStringLiteral("--player=tolvane"), QStringLiteral("open"),
            QStringLiteral("https://example.org/a.wav")});
    EXPECT_EQ(View().GetPlaylist().Count(), 3) << bad.err;
    EXPECT_EQ(
        Playerctl({QStringLiteral("open"), QStringLiteral("file://") + QString::fromStdString(extra)}).status,
        0);
    Pump();
    ASSERT_EQ(View().GetPlaylist().Count(), 4);
    // The file goes behind the three rows, at index 3, and playing starts there rather than at row
    // 0.
    EXPECT_EQ(View().GetPlaylist().Path(3), extra);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_currentItem.load(), 3);
}

// A second start of the real program handing its files to this window over the bus.
TEST_F(RemoteControlTest, ASecondStartsFilesJoinTheListButNotDuringAnImport)
{
    StartWithRows();
    // Claimed and served before any second start: a player program that found no window to hand
    // over to would open its own and run until RunClient's guard.
    desktop::BusInstanceChannel channel(QDBusConnection::sessionBus());
    ASSERT_EQ(channel.ClaimWindow(), desktop::InstanceChannel::Claim::First);
    channel.Serve(Frame().Remote());
    const std::string extra = MakeWav("extra.wav", kRate);

    Frame().SetPlayerState(PlayerState::Importing);
    // RunClient keeps this thread's event loop going, which lets the window answer the second
    // program while the test waits for it.
    const ClientRun refused
        = desktoptest::RunClient(QStringLiteral(TOLVANE_PLAYER), {QString::fromStdString(extra)});
    // The refusal reaches the user of the second start as its exit status and a message on stderr.
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("CD import"), std::string::npos) << refused.err;
    // Only raised: that is no change of the list.
    EXPECT_EQ(desktoptest::RunClient(QStringLiteral(TOLVANE_PLAYER), {}).status, 0);
    // Files queued by either start would join the list here, before it is counted.
    Pump();
    EXPECT_EQ(View().GetPlaylist().Count(), 3);

    Frame().SetPlayerState(PlayerState::Stopped);
    // The same command as the refused one; just the window's state has changed.
    const ClientRun taken
        = desktoptest::RunClient(QStringLiteral(TOLVANE_PLAYER), {QString::fromStdString(extra)});
    EXPECT_EQ(taken.status, 0) << taken.err;
    Pump();
    ASSERT_EQ(View().GetPlaylist().Count(), 4);
    EXPECT_EQ(View().GetPlaylist().Path(3), extra);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_currentItem.load(), 3);
}

} // namespace

#include "RemoteControlTest.moc"
