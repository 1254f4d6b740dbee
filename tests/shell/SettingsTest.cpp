// The settings dialog over the profile, its checks, its connection test and what takes effect.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <filesystem>

#include "cdaudio/CDDAFile.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/SettingsDlg.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/shell/ShellFixture.h"
#include "tools/cddbserver/CddbServer.h"

namespace {

using shelltest::ShellTest;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

class SettingsTest : public ShellTest {
protected:
    // Needs Start() first, because m_app and m_dialogs are set there. The list of audio outputs is
    // fixed, so choosing "hw:0,0" works whatever sound hardware the machine has.
    std::unique_ptr<CSettingsDlg> MakeDialog()
    {
        return std::make_unique<CSettingsDlg>(
            m_app->GetProfile(), *m_dialogs, std::vector<std::string> {"default", "hw:0,0"}, &Frame());
    }

    // Looks a widget up by its Qt object name and type, so the names used in the tests must match
    // the ones the dialog sets. A widget that is not found is reported under its name.
    template <typename T> static T* FieldOf(CSettingsDlg& dialog, const char* name)
    {
        T* field = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }

    static void SetText(CSettingsDlg& dialog, const char* name, const std::string& text)
    {
        FieldOf<QLineEdit>(dialog, name)->setText(Q(text));
    }

    static std::string Text(CSettingsDlg& dialog, const char* name)
    {
        return FieldOf<QLineEdit>(dialog, name)->text().toStdString();
    }

    // Selects by the item's data, the value that goes into the profile, and not by its visible
    // label. findData() gives -1 for a value the box does not have, and that clears the selection.
    static void Choose(CSettingsDlg& dialog, const char* name, const char* data)
    {
        QComboBox* box = FieldOf<QComboBox>(dialog, name);
        box->setCurrentIndex(box->findData(QString::fromUtf8(data)));
    }

    // Reads the item's data as Choose does, so the tests do not depend on the labels or the order
    // of the entries.
    static std::string Chosen(CSettingsDlg& dialog, const char* name)
    {
        return FieldOf<QComboBox>(dialog, name)->currentData().toString().toStdString();
    }

    // Handles events until the connection test has come back.
    static std::string WaitForConnectionTest(CSettingsDlg& dialog, const char* buttonName = "connectionTest",
        const char* resultName = "connectionResult")
    {
        QPushButton* button = FieldOf<QPushButton>(dialog, buttonName);
        QTimer tick;
        // WaitForMoreEvents sleeps until an event arrives. The tick supplies one every 20 ms, so
        // the deadline is checked even when the dialog itself has nothing to handle.
        tick.start(20);
        const QDeadlineTimer deadline(30'000);
        // The disabled button marks a running test. The click must come before this call: with the
        // button still enabled the loop ends at once and the label's present text is returned.
        while (!button->isEnabled() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_TRUE(button->isEnabled()) << "the connection test did not come back";
        return FieldOf<QLabel>(dialog, resultName)->text().toStdString();
    }
};

TEST_F(SettingsTest, TheDialogShowsTheProfilesValuesAndTheDefaultsItLeavesEmpty)
{
    // The host is left out on purpose, to show the default. "+6" is written with its sign to show
    // that the offset is parsed and not copied, and the empty AccurateRip address is how the
    // profile says that the check is off.
    m_initialProfile = {{"FreeDB/ServerUrl", "https://cddb.example.org/~cddb/cddb.cgi"},
        {"FreeDB/HelloUser", "me"}, {"FreeDB/ProtoLevel", "5"}, {"Import/Format", "flac"},
        {"Import/LastFolder", "/music"}, {"Import/ReadOffset", "+6"}, {"Import/Mode", "burst"},
        {"AccurateRip/ServerUrl", ""}, {"Player/AudioOutput", "hw:0,0"}, {"Player/Volume", "16384"}};
    ASSERT_TRUE(Start());
    auto dialog = MakeDialog();
    EXPECT_EQ(dialog->windowTitle(), Q("設定"));
    EXPECT_EQ(Text(*dialog, "serverUrl"), "https://cddb.example.org/~cddb/cddb.cgi");
    EXPECT_EQ(Text(*dialog, "helloUser"), "me");
    // The host the client sends when the profile has none.
    EXPECT_EQ(Text(*dialog, "helloHost"), std::string(cdaudio::ResolveCddbSettings({}).helloHost));
    EXPECT_EQ(Text(*dialog, "protoLevel"), "5");
    EXPECT_EQ(Chosen(*dialog, "format"), "flac");
    EXPECT_EQ(Text(*dialog, "destination"), "/music");
    // The stored "+6" comes back as the plain number.
    EXPECT_EQ(Text(*dialog, "readOffset"), "6");
    EXPECT_EQ(Chosen(*dialog, "mode"), "burst");
    // No key of its own holds this switch: the box is clear because the address is present but
    // empty.
    EXPECT_FALSE(FieldOf<QCheckBox>(*dialog, "accurateRip")->isChecked());
    EXPECT_EQ(Chosen(*dialog, "audioOutput"), "hw:0,0");
    EXPECT_EQ(FieldOf<QSlider>(*dialog, "volume")->value(), 16384);
}

TEST_F(SettingsTest, OkSavesEachChangedValueAndCancelNone)
{
    ASSERT_TRUE(Start());
    // Taken after the start, so it holds whatever the start-up wrote as well as the fixture's own
    // MusicBrainz/Enabled entry.
    const auto before = m_profile->values;
    // The same edits serve the cancelled and the accepted dialog, so the way the dialog is closed
    // is all that differs between the two runs.
    auto change = [](CSettingsDlg& dialog) {
        SetText(dialog, "serverUrl", "http://127.0.0.1:8880/~cddb/cddb.cgi");
        SetText(dialog, "helloUser", "listener");
        SetText(dialog, "protoLevel", "5");
        Choose(dialog, "format", "flac");
        SetText(dialog, "destination", "/srv/music");
        SetText(dialog, "readOffset", "-1164");
        Choose(dialog, "mode", "burst");
        FieldOf<QCheckBox>(dialog, "accurateRip")->setChecked(false);
        Choose(dialog, "audioOutput", "hw:0,0");
        // 0x4000 is the 16384 expected in the profile below.
        FieldOf<QSlider>(dialog, "volume")->setValue(0x4000);
        FieldOf<QCheckBox>(dialog, "musicBrainz")->setChecked(true);
        SetText(dialog, "musicBrainzUrl", "http://127.0.0.1:5000/");
        SetText(dialog, "musicBrainzContact", "me@example.org");
    };
    {
        auto dialog = MakeDialog();
        change(*dialog);
        dialog->reject();
    }
    // The whole map is compared, so a key that was added would fail the test as much as a changed
    // value.
    EXPECT_EQ(m_profile->values, before);

    // A new dialog, filled from the unchanged profile: the cancelled one's edits are gone and have
    // to be made again.
    auto dialog = MakeDialog();
    change(*dialog);
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_dialogs->messages.empty());
    auto expected = before;
    expected.insert({{"FreeDB/ServerUrl", "http://127.0.0.1:8880/~cddb/cddb.cgi"},
        {"FreeDB/HelloUser", "listener"}, {"FreeDB/ProtoLevel", "5"}, {"Import/Format", "flac"},
        {"Import/LastFolder", "/srv/music"}, {"Import/ReadOffset", "-1164"}, {"Import/Mode", "burst"},
        {"AccurateRip/ServerUrl", ""}, {"Player/AudioOutput", "hw:0,0"}, {"Player/Volume", "16384"},
        {"MusicBrainz/ServerUrl", "http://127.0.0.1:5000"}, {"MusicBrainz/Contact", "me@example.org"}});
    // insert() leaves a key that is already there alone, and the fixture's constructor has set
    // this one to "false", so it has to be assigned.
    expected["MusicBrainz/Enabled"] = "true";
    // The host was left as shown: the profile keeps leaving it to the default.
    EXPECT_EQ(m_profile->values, expected);
}

TEST_F(SettingsTest, OkRefusesEachValueThatCannotBeUsedAndSavesNothing)
{
    struct Case {
        const char* field;
        const char* value;
        const char* message;
    };
    // The addresses fail for a wrong scheme, a missing host, a missing path or a missing scheme.
    // "six" and "6 samples" show that the whole text must be a number: the leading 6 is not
    // enough. The message column is only the part that names the field, and it is searched for
    // within the full message.
    const Case cases[] = {
        {"serverUrl", "ftp://example.org/~cddb/cddb.cgi", "CDDB サーバーのアドレス"},
        {"serverUrl", "http://", "CDDB サーバーのアドレス"},
        {"serverUrl", "http://example.org", "CDDB サーバーのアドレス"},
        {"musicBrainzUrl", "musicbrainz.org", "MusicBrainz サーバーのアドレス"},
        {"serverUrl", "example.org/~cddb/cddb.cgi", "CDDB サーバーのアドレス"},
        {"protoLevel", "0", "プロトコル レベル"},
        {"protoLevel", "7", "プロトコル レベル"},
        {"protoLevel", "six", "プロトコル レベル"},
        {"readOffset", "5001", "読み取りオフセット"},
        {"readOffset", "-5001", "読み取りオフセット"},
        {"readOffset", "6 samples", "読み取りオフセット"},
    };
    ASSERT_TRUE(Start());
    const auto before = m_profile->values;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // One application serves all the cases, so the messages of the case before must go or the
        // count of one below would be wrong.
        m_dialogs->messages.clear();
        auto dialog = MakeDialog();
        // A valid change beside the bad one: it must not be saved either.
        SetText(*dialog, "helloUser", "listener");
        SetText(*dialog, c.field, c.value);
        dialog->accept();
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // Exactly one message, and an assertion because the next line reads element 0.
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        EXPECT_NE(m_dialogs->messages[0].find(c.message), std::string::npos) << m_dialogs->messages[0];
        EXPECT_EQ(m_profile->values, before);
    }
}

// Runs against a real server on this machine, first answering and then stopped, with one dialog
// throughout, so the second result also has to replace the first in the label.
TEST_F(SettingsTest, TheConnectionTestShowsTheServersAnswerOrWhyItFailed)
{
    const std::filesystem::path database = std::filesystem::path(m_dir.Path()) / "cddb";
    std::filesystem::create_directories(database);
    cddbserver::CddbServer server(database);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(Start());
    auto dialog = MakeDialog();

    SetText(*dialog, "serverUrl", server.Url());
    FieldOf<QPushButton>(*dialog, "connectionTest")->click();
    // The click only starts the test. No events have been handled since, so the button must still
    // be disabled here even if the server has already answered.
    EXPECT_FALSE(FieldOf<QPushButton>(*dialog, "connectionTest")->isEnabled());
    EXPECT_EQ(WaitForConnectionTest(*dialog), "応答: 200 tolvane-cddbserver v1.0, a test server");
    ASSERT_EQ(server.Requests().size(), 1u);
    // The server saw the version command together with the greeting, so the answer came through a
    // full CDDB request and not a bare connection.
    EXPECT_NE(server.Requests()[0].target.find("cmd=ver&hello="), std::string::npos);

    // A port nobody listens on: the stopped server's.
    const std::string closed = server.Url();
    server.Stop();
    SetText(*dialog, "serverUrl", closed);
    FieldOf<QPushButton>(*dialog, "connectionTest")->click();
    const std::string failure = WaitForConnectionTest(*dialog);
    EXPECT_TRUE(failure.starts_with("接続できませんでした: ")) << failure;
    // The prefix alone would satisfy the check above, so the length shows that a reason follows
    // it.
    EXPECT_GT(failure.size(), std::string("接続できませんでした: ").size()) << "the reason is shown";
    // Nothing of the test is saved.
    dialog->reject();
    // count() and not operator[], which would itself add the key to the map.
    EXPECT_EQ(m_profile->values.count("FreeDB/ServerUrl"), 0u);
}

TEST_F(SettingsTest, TheMusicBrainzConnectionTestAsksTheDatabaseWithTheContact)
{
    const std::filesystem::path folder = std::filesystem::path(m_dir.Path()) / "mb";
    std::filesystem::create_directories(folder);
    cddbserver::CddbServer server(folder);
    server.ServeMusicBrainz(folder);
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(Start());
    auto dialog = MakeDialog();
    SetText(*dialog, "musicBrainzUrl", server.Url(""));
    SetText(*dialog, "musicBrainzContact", "me@example.org");
    FieldOf<QPushButton>(*dialog, "musicBrainzTest")->click();
    EXPECT_EQ(WaitForConnectionTest(*dialog, "musicBrainzTest", "musicBrainzResult"), "応答: つながりました");
    ASSERT_EQ(server.Requests().size(), 1u);
    // The contact was typed but never saved, so finding it in the user agent shows that the test
    // takes its values from the dialog's fields and not from the profile.
    EXPECT_EQ(server.Requests()[0].userAgent, "Tolvane/1.0 ( me@example.org )");
    server.Stop();
    // The fields still hold the stopped server's address, so the same click now has to fail.
    FieldOf<QPushButton>(*dialog, "musicBrainzTest")->click();
    EXPECT_TRUE(WaitForConnectionTest(*dialog, "musicBrainzTest", "musicBrainzResult")
                    .starts_with("接続できませんでした: "));
}

TEST_F(SettingsTest, CtrlCommaOpensTheModalDialogAndWhatItSavesTakesEffect)
{
    ASSERT_TRUE(Start());
    QAction* command = Frame().CommandAction(shell::ID_FILE_SETTINGS);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    bool seen = false;
    // Queued before the command is triggered, because trigger() does not return until the modal
    // dialog has closed. The timer fires inside the dialog's own event loop, finds it there and
    // closes it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CSettingsDlg*>(QApplication::activeModalWidget());
        // A failed assertion leaves only this lambda, so `seen` stays false and the test body
        // reports it too.
        ASSERT_NE(dialog, nullptr);
        seen = true;
        dialog->findChild<QSlider*>(QStringLiteral("volume"))->setValue(0x4000);
        dialog->accept();
    });
    command->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(m_profile->values["Player/Volume"], "16384");
    // The view's volume control runs the other way round from the stored value: 65535 - 16384 =
    // 49151.
    EXPECT_EQ(View().GetVolumeCtrl().value(), 0xFFFF - 0x4000);
}

// Two addresses are in play: the player uses the command line's, while the dialog shows and saves
// the profile's.
TEST_F(SettingsTest, TheCommandLinesServerWinsForItsRunAndIsNotSaved)
{
    m_initialProfile = {{"FreeDB/ServerUrl", "http://profile.example.org/~cddb/cddb.cgi"}};
    ASSERT_TRUE(Start({"--freedb-url", "http://127.0.0.1:9/~cddb/cddb.cgi"}));
    EXPECT_EQ(Frame().m_player->m_serverUrl, "http://127.0.0.1:9/~cddb/cddb.cgi");
    auto dialog = MakeDialog();
    // Showing the command line's address here would let OK write it into the profile.
    EXPECT_EQ(Text(*dialog, "serverUrl"), "http://profile.example.org/~cddb/cddb.cgi");
    SetText(*dialog, "serverUrl", "http://saved.example.org/~cddb/cddb.cgi");
    dialog->accept();
    EXPECT_EQ(m_profile->values["FreeDB/ServerUrl"], "http://saved.example.org/~cddb/cddb.cgi");
    // This dialog was made by the test and not opened through the command, so the application is
    // told to apply the settings here. The newly saved address must still give way to the command
    // line's.
    m_app->ApplyLookupSettings();
    EXPECT_EQ(Frame().m_player->m_serverUrl, "http://127.0.0.1:9/~cddb/cddb.cgi");
}

TEST_F(SettingsTest, TheCommandLinesDatabaseAndCoverUrlsWinAndAreNotSaved)
{
    m_initialProfile = {{"MusicBrainz/ServerUrl", "http://profile.example.org"},
        {"CoverArt/ServerUrl", "http://covers.example.org"}};
    // Both ways of writing an option are covered: the value as the next argument, and the value
    // after "=".
    ASSERT_TRUE(Start({"--musicbrainz-url", "http://127.0.0.1:9", "--coverart-url=http://127.0.0.1:10",
        "--accuraterip-url", "http://127.0.0.1:11/ar"}));
    EXPECT_EQ(Frame().m_player->m_musicBrainz.serverUrl, "http://127.0.0.1:9");
    EXPECT_EQ(Frame().m_player->m_musicBrainz.coverArtUrl, "http://127.0.0.1:10");
    EXPECT_EQ(Frame().CommandLineAccurateRipUrl(), "http://127.0.0.1:11/ar");
    auto dialog = MakeDialog();
    EXPECT_EQ(Text(*dialog, "musicBrainzUrl"), "http://profile.example.org");
    // Accepted without an edit: this must neither add the AccurateRip address from the command
    // line nor replace the stored database address.
    dialog->accept();
    EXPECT_EQ(m_profile->values.count("AccurateRip/ServerUrl"), 0u);
    EXPECT_EQ(m_profile->values["MusicBrainz/ServerUrl"], "http://profile.example.org");
}

} // namespace

namespace {

// De-emphasis: at import off and at playback on by default; each checkbox is its key, and the
// playback switch reaches the player from the profile at start-up.
TEST_F(SettingsTest, TheDeEmphasisSwitches)
{
    // Playback de-emphasis is on by default, so only a value read from the profile can turn it off
    // in the player.
    m_initialProfile = {{"Player/DeEmphasis", "false"}};
    ASSERT_TRUE(Start());
    EXPECT_FALSE(Frame().m_player->m_deEmphasize);
    auto dialog = MakeDialog();
    QCheckBox* atImport = FieldOf<QCheckBox>(*dialog, "importDeEmphasis");
    QCheckBox* atPlayback = FieldOf<QCheckBox>(*dialog, "playbackDeEmphasis");
    // The profile has no key for the import, so this is the default.
    EXPECT_FALSE(atImport->isChecked());
    EXPECT_FALSE(atPlayback->isChecked());
    atImport->setChecked(true);
    atPlayback->setChecked(true);
    dialog->accept();
    EXPECT_EQ(m_profile->values["Import/DeEmphasis"], "true");
    EXPECT_EQ(m_profile->values["Player/DeEmphasis"], "true");
    // A second dialog reads the saved value back. The temporary dialog lives to the end of the
    // full expression, so the checkbox is still there when it is asked.
    EXPECT_TRUE(MakeDialog()->findChild<QCheckBox*>(QStringLiteral("importDeEmphasis"))->isChecked());
}

} // namespace
