#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <filesystem>

#include "cdaudio/CDDAFile.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "shell/VolumeCtrl.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shelltest::ShellTest;

constexpr std::uint32_t kRate = 44100;

// Three rows of ten, twenty and thirty seconds (the fake device plays only what the test
// completes, so their lengths cost nothing).
class ControlsTest : public ShellTest {
protected:
    void StartWithThreeRows()
    {
        ASSERT_TRUE(Start());
        for (int i = 0; i < 3; ++i)
            m_paths.push_back(MakeWav("row" + std::to_string(i) + ".wav", kRate * 10 * (i + 1)));
        OpenFiles(m_paths);
        ASSERT_EQ(Frame().m_itemCount.load(), 3);
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    }

    // The key pressed while `target` has the focus.
    void Press(QWidget& target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        target.setFocus();
        QTest::keyClick(&target, key, modifiers);
        Pump();
    }

    std::uint32_t LengthOfRow(int row) const { return static_cast<std::uint32_t>(10000 * (row + 1)); }
    std::uint32_t PlayingLength() const { return Frame().m_player->GetLengthMs(); }
    // The position read ahead of what is heard by the two buffers queued at a start.
    std::uint32_t Position() const { return Frame().m_player->GetPositionMs(); }

    std::vector<std::string> m_paths;
};

TEST_F(ControlsTest, KeysOfTheListAndTheDisplay)
{
    StartWithThreeRows();
    for (QWidget* target : {static_cast<QWidget*>(&View().GetListCtrl()), static_cast<QWidget*>(&View())}) {
        SCOPED_TRACE(target->objectName().toStdString());
        Frame().PlayRow(2);
        Frame().OnStop();
        ASSERT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);

        // Space plays, pauses and plays on.
        Press(*target, Qt::Key_Space);
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
        Press(*target, Qt::Key_Space);
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Paused);
        Press(*target, Qt::Key_Space);
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);

        // → and ← move five seconds.
        Press(*target, Qt::Key_Right);
        EXPECT_GE(Position(), 5000u);
        EXPECT_LT(Position(), 5500u);
        Press(*target, Qt::Key_Right);
        EXPECT_GE(Position(), 10000u);
        Press(*target, Qt::Key_Left);
        EXPECT_LT(Position(), 10000u);
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);

        // Ctrl+← and Ctrl+→ play the previous and the next row; nothing past the ends.
        Press(*target, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(Frame().m_currentItem.load(), 2);
        EXPECT_GE(Position(), 5000u) << "the last row plays on";
        Press(*target, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(Frame().m_currentItem.load(), 1);
        EXPECT_EQ(PlayingLength(), LengthOfRow(1));
        EXPECT_LT(Position(), 500u);
        Press(*target, Qt::Key_Left, Qt::ControlModifier);
        Press(*target, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(Frame().m_currentItem.load(), 0);
        Press(*target, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(Frame().m_currentItem.load(), 1);
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);

        // Enter plays the selected row, even from a pause.
        Press(*target, Qt::Key_Space);
        ASSERT_EQ(Frame().GetPlayerState(), PlayerState::Paused);
        View().GetListCtrl().SetItemSelected(2);
        Press(*target, Qt::Key_Return);
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
        EXPECT_EQ(Frame().m_currentItem.load(), 2);
        EXPECT_EQ(PlayingLength(), LengthOfRow(2));
    }

    // The slider keeps its own keys: → does not seek there.
    Frame().PlayRow(0);
    const std::uint32_t before = Position();
    Press(View().GetVolumeCtrl(), Qt::Key_Right);
    EXPECT_EQ(Position(), before);

    // Delete removes the selected row.
    View().GetListCtrl().SetItemSelected(1);
    Press(View().GetListCtrl(), Qt::Key_Delete);
    EXPECT_EQ(View().GetListCtrl().GetItemCount(), 2);
    EXPECT_EQ(View().GetItemPath(1), m_paths[2]);
    Frame().OnStop();
}

TEST_F(ControlsTest, TheMenuShowsEachKey)
{
    ASSERT_TRUE(Start());
    const std::pair<shell::CommandId, QKeySequence> keys[] = {
        {shell::ID_PLAY, QKeySequence(Qt::Key_Space)},
        {shell::ID_PAUSE, QKeySequence(Qt::Key_Space)},
        {shell::ID_PREV_ITEM, QKeySequence(Qt::CTRL | Qt::Key_Left)},
        {shell::ID_NEXT_ITEM, QKeySequence(Qt::CTRL | Qt::Key_Right)},
        {shell::ID_SEEK_BACK, QKeySequence(Qt::Key_Left)},
        {shell::ID_SEEK_FORWARD, QKeySequence(Qt::Key_Right)},
        {shell::ID_PLAY_SELECTED, QKeySequence(Qt::Key_Return)},
        {shell::ID_FILE_ADD, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {shell::ID_REMOVE_ITEMS, QKeySequence(Qt::Key_Delete)},
        {shell::ID_FILE_OPEN, QKeySequence(Qt::CTRL | Qt::Key_O)},
    };
    for (const auto& [id, key] : keys)
        EXPECT_EQ(Frame().CommandAction(id)->shortcut(), key) << id;
    EXPECT_EQ(Frame().CommandAction(shell::ID_PREV_ITEM)->text(), QString::fromUtf8("前の曲"));
    EXPECT_EQ(Frame().CommandAction(shell::ID_NEXT_ITEM)->text(), QString::fromUtf8("次の曲"));
}

TEST_F(ControlsTest, TheProgressPaneShowsThePlayPositionAndSeeksWhereItIsClicked)
{
    StartWithThreeRows();
    CRecoderStatusBar& bar = *Frame().GetStatusBar();
    QProgressBar& pane = *bar.GetProgressCtrl();
    ASSERT_GT(pane.width(), 100);
    Frame().PlayRow(2);
    ASSERT_TRUE(CompleteBuffer());
    EXPECT_EQ(pane.maximum(), static_cast<int>(LengthOfRow(2)));
    EXPECT_EQ(pane.value(), static_cast<int>(Position()));

    // A click at the middle seeks to the middle; a drag follows the pointer.
    QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(pane.width() / 2, pane.height() / 2));
    Pump();
    EXPECT_NEAR(Position(), LengthOfRow(2) / 2, 600);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    QTest::mousePress(&pane, Qt::LeftButton, {}, QPoint(pane.width() / 2, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(pane.width() / 4.0, 2),
        pane.mapToGlobal(QPointF(pane.width() / 4.0, 2)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&pane, &move);
    QTest::mouseRelease(&pane, Qt::LeftButton, {}, QPoint(pane.width() / 4, 2));
    EXPECT_NEAR(Position(), LengthOfRow(2) / 4, 600);
    // What is heard comes from there: the output started afresh with two buffers from the new place.
    const std::uint32_t seekFrame = Frame().m_player->m_position.load() - 2 * kRate / 10;
    test::FakeWaveDevice* device = m_output.Device();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(CompleteBuffer());
    const std::vector<std::uint8_t> heard = device->Played();
    const std::vector<std::uint8_t> source = SamplesOf(kRate * 30);
    const std::size_t from = std::size_t {Frame().m_player->m_sourceFormat.nBlockAlign} * seekFrame;
    ASSERT_EQ(heard.size(), std::size_t {4} * kRate / 10);
    EXPECT_TRUE(std::equal(heard.begin(), heard.end(), source.begin() + static_cast<std::ptrdiff_t>(from)));
    // The time text follows the position.
    EXPECT_EQ(Frame().GetPositionText(), CMainFrame::FormatTime(Position()));

    // Paused, a seek keeps the pause; Play goes on from the new place.
    Frame().OnPause();
    ASSERT_EQ(Frame().GetPlayerState(), PlayerState::Paused);
    QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(pane.width() * 3 / 4, 2));
    Pump();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Paused);
    EXPECT_NEAR(Position(), LengthOfRow(2) * 3 / 4, 600);
    Frame().OnPlay();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    ASSERT_NE(m_output.Device(), nullptr);
    EXPECT_FALSE(m_output.Device()->Paused());
    EXPECT_NEAR(Position(), LengthOfRow(2) * 3 / 4, 600);

    // Stopped, the pane is empty again.
    Frame().OnStop();
    EXPECT_EQ(pane.value(), 0);
    EXPECT_EQ(pane.maximum(), 400);
    // Importing, the pane is the import's and takes no clicks.
    Frame().SetPlayerState(PlayerState::Importing);
    bar.SetRange32(0, 1000);
    bar.SetPos(250);
    QTest::mouseClick(&pane, Qt::LeftButton, {}, QPoint(pane.width() - 2, 2));
    Pump();
    EXPECT_EQ(pane.value(), 250);
    EXPECT_EQ(Position(), 0u);
    Frame().SetPlayerState(PlayerState::Stopped);
}

TEST_F(ControlsTest, AddAppendsTheChosenFilesAndRemembersTheirFolder)
{
    ASSERT_TRUE(Start());
    // On an empty list the first added row is opened, not played.
    const std::string first = MakeWav("first.wav", 441);
    m_dialogs->openAnswers.emplace_back(std::vector<std::string> {first});
    Frame().CommandAction(shell::ID_FILE_ADD)->trigger();
    EXPECT_EQ(View().GetListCtrl().GetItemCount(), 1);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_TRUE(Frame().m_player->IsOpen());
    EXPECT_EQ(m_profile->values["Player/LastFolder"], m_dir.Path());

    // While playing, rows go at the end and the playing row goes on.
    Frame().OnPlay();
    std::filesystem::create_directory(m_dir.File("more"));
    const std::string second = MakeWav("more/second.wav", 441);
    const std::string third = MakeWav("more/third.wav", 441);
    m_dialogs->openAnswers.emplace_back(std::vector<std::string> {second, third});
    Frame().CommandAction(shell::ID_FILE_ADD)->trigger();
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 3);
    EXPECT_EQ(View().GetItemPath(1), second);
    EXPECT_EQ(View().GetItemPath(2), third);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
    // The dialog starts where the last one ended.
    EXPECT_EQ(m_dialogs->openRequests.back().initialFolder, m_dir.Path());
    EXPECT_EQ(m_profile->values["Player/LastFolder"], m_dir.File("more"));

    // A cancelled dialog adds nothing.
    Frame().CommandAction(shell::ID_FILE_ADD)->trigger();
    EXPECT_EQ(View().GetListCtrl().GetItemCount(), 3);
    Frame().OnStop();
}

TEST_F(ControlsTest, RemovingRowsKeepsTheCurrentItem)
{
    struct Case {
        const char* what;
        int current;
        int removed;
        bool playing;
        int currentAfter; // row of the current item afterwards
        std::size_t pathAfter; // index in m_paths of what is open afterwards
        PlayerState stateAfter;
    };
    const Case cases[] = {
        {"a row above the current one", 2, 0, true, 1, 2, PlayerState::Playing},
        {"a row below the current one", 0, 2, true, 0, 0, PlayerState::Playing},
        {"the row being played", 1, 1, true, 1, 2, PlayerState::Stopped},
        {"the current row, stopped", 1, 1, false, 1, 2, PlayerState::Stopped},
        {"the last row while current", 2, 2, false, 1, 1, PlayerState::Stopped},
    };
    for (const Case& c : cases) {
        m_paths.clear();
        m_app.reset();
        StartWithThreeRows();
        Frame().PlayRow(c.current);
        if (!c.playing)
            Frame().OnStop();
        View().GetListCtrl().SetItemSelected(c.removed);
        Frame().CommandAction(shell::ID_REMOVE_ITEMS)->trigger();
        EXPECT_EQ(View().GetListCtrl().GetItemCount(), 2) << c.what;
        EXPECT_EQ(Frame().m_itemCount.load(), 2) << c.what;
        EXPECT_EQ(Frame().m_currentItem.load(), c.currentAfter) << c.what;
        EXPECT_EQ(View().GetItemPath(c.currentAfter), m_paths[c.pathAfter]) << c.what;
        EXPECT_EQ(PlayingLength(), LengthOfRow(static_cast<int>(c.pathAfter))) << c.what;
        EXPECT_EQ(Frame().GetPlayerState(), c.stateAfter) << c.what;
        if (c.stateAfter == PlayerState::Stopped) {
            EXPECT_EQ(m_output.Device(), nullptr) << c.what;
        }
        Frame().OnStop();
    }

    // Removing every row leaves nothing open, and Play plays nothing.
    for (int i = 0; i < 2; ++i) {
        View().GetListCtrl().SetItemSelected(0);
        Frame().RemoveSelectedRows();
    }
    EXPECT_EQ(View().GetListCtrl().GetItemCount(), 0);
    EXPECT_FALSE(Frame().m_player->IsOpen());
}

TEST_F(ControlsTest, RecentFilesShowNumberedBetweenTheSeparatorsAndOpenIntoThePlaylist)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 5; ++i)
        paths.push_back(MakeWav("recent" + std::to_string(i) + ".wav", 441));
    for (int i = 0; i < 5; ++i)
        m_initialProfile["Recent File List/File" + std::to_string(i + 1)]
            = paths[static_cast<std::size_t>(i)];
    ASSERT_TRUE(Start());
    QMenu* file = Frame().menuBar()->actions().at(0)->menu();
    const QList<QAction*> items = file->actions();
    // 開く, 追加, 削除, 一覧をクリア, separator, four entries, separator, 設定, 終了.
    ASSERT_EQ(items.size(), 12);
    EXPECT_TRUE(items[4]->isSeparator());
    EXPECT_TRUE(items[9]->isSeparator());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(items[5 + i]->text(),
            QStringLiteral("&%1 %2").arg(i + 1).arg(
                QString::fromStdString(paths[static_cast<std::size_t>(i)])));

    items[7]->trigger();
    Pump();
    ASSERT_EQ(View().GetListCtrl().GetItemCount(), 1);
    EXPECT_EQ(View().GetItemPath(0), paths[2]);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    // The chosen entry moves to the top.
    EXPECT_EQ(file->actions()[5]->text(), QStringLiteral("&1 %1").arg(QString::fromStdString(paths[2])));
    Frame().OnStop();

    // During an import the entries are shut.
    Frame().SetPlayerState(PlayerState::Importing);
    EXPECT_FALSE(file->actions()[5]->isEnabled());
    Frame().SetPlayerState(PlayerState::Stopped);
    EXPECT_TRUE(file->actions()[5]->isEnabled());
}

TEST_F(ControlsTest, SettingsAreKeptAcrossARestart)
{
    ASSERT_TRUE(Start());
    // The volume: moved with a key, it is in the profile at once and back at the next start.
    CVolumeCtrl& slider = View().GetVolumeCtrl();
    slider.setValue(0x4000);
    EXPECT_EQ(m_profile->values["Player/Volume"], std::to_string(0xBFFF));
    const std::string song = MakeWav("song.wav", 441);
    OpenFiles({song});
    Frame().SetImportFolder(m_dir.File("imports"));

    m_initialProfile = m_profile->values;
    m_app.reset();
    platform::waveOutSetVolume(nullptr, 0xFFFFFFFFu);
    ASSERT_TRUE(Start());
    EXPECT_EQ(View().GetVolumeCtrl().value(), 0x4000);
    std::uint32_t volume = 0;
    platform::waveOutGetVolume(nullptr, &volume);
    EXPECT_EQ(volume, 0xBFFFBFFFu);
    // The file dialog starts in the folder of the last one, the import's picker at its last folder.
    OpenFiles({song});
    EXPECT_EQ(m_dialogs->openRequests.back().initialFolder, m_dir.Path());
    EXPECT_EQ(Frame().m_importFolder, m_dir.File("imports"));
    platform::waveOutSetVolume(nullptr, 0xFFFFFFFFu);
}

} // namespace
