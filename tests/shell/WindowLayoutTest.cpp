/*
 * Runs the main window with made-up WAV files and drives it by synthetic clicks, drags and
 * triggered commands, then reads the result back from the widgets, the frame and the settings.
 * Each test begins with Start or StartWithRows, acts, and calls Pump before it checks what the
 * action led to. Tests about remembered state close the frame and start the application again, so
 * the stored settings are the only link between the two runs.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "shell/CommandIds.h"
#include "shell/ListSplitter.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/SpectrumPainter.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "shell/VolumeCtrl.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shelltest::ShellTest;

class WindowLayoutTest : public ShellTest {
protected:
    // Gives row i the file rowI.wav, so that list order and titles are known to the tests. It
    // returns void because the ASSERT macros compile only in functions that do.
    void StartWithRows(int count)
    {
        ASSERT_TRUE(Start());
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(MakeWav("row" + std::to_string(i) + ".wav", 4410));
        OpenFiles(paths);
        ASSERT_EQ(List().GetItemCount(), count);
    }

    CSoundListCtrl& List() { return View().GetListCtrl(); }

    std::vector<std::string> Titles()
    {
        std::vector<std::string> titles;
        for (int r = 0; r < List().GetItemCount(); ++r)
            titles.push_back(List().Rows().Title(r));
        return titles;
    }

    // A click on a row's middle, with modifiers.
    void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // visualRect answers in viewport coordinates, so the click must go to the viewport and not
        // to the list widget itself.
        const QRect rect = List().visualRect(List().model()->index(row, 0));
        QTest::mouseClick(List().viewport(), Qt::LeftButton, modifiers, rect.center());
        Pump();
    }

    // Drags the splitter's handle sideways by dx pixels.
    void DragSplitter(int dx)
    {
        auto* handle = View().findChild<CListSplitter*>(QStringLiteral("listSplitter"));
        ASSERT_NE(handle, nullptr);
        const QPoint grab(CListSplitter::kWidth / 2, 10);
        QTest::mousePress(handle, Qt::LeftButton, {}, grab);
        // A move belongs to no button itself but reports the buttons held, hence NoButton followed
        // by LeftButton; without the held button it would be a hover and not a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(dx, 0)),
            handle->mapToGlobal(QPointF(grab + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grab + QPoint(dx, 0));
        Pump();
    }
};

TEST_F(WindowLayoutTest, TheSplitterWidensTheListAndTheWidthAndTheWindowAreKeptAcrossARestart)
{
    StartWithRows(1);
    ASSERT_EQ(List().width(), CTolvaneView::kListWidth);
    DragSplitter(150);
    const int widened = List().width();
    EXPECT_EQ(widened, CTolvaneView::kListWidth + 150);
    // The display starts right of the list; the length column stays at the list's right edge.
    EXPECT_EQ(SpectrumPainter::StretchRect(View().size(), View().ShownListWidth()).left(), widened + 2);
    // The two columns together fill the viewport exactly: no gap at the right edge and nothing to
    // scroll sideways.
    EXPECT_EQ(List().columnWidth(0) + List().columnWidth(1), List().viewport()->width());
    // Never narrower than at the start, and the display keeps room of its own.
    DragSplitter(-400);
    // From 150 above the starting width, a drag of -400 would end 250 below it; the width stops at
    // kListWidth.
    EXPECT_EQ(List().width(), CTolvaneView::kListWidth);
    DragSplitter(5000);
    EXPECT_EQ(List().width(), View().width() - CTolvaneView::kSliderWidth - CTolvaneView::kMinDisplayWidth);
    // Goes back to the lower limit first, so that the following 150 gives exactly the width stored
    // in widened, which the restart must bring back.
    DragSplitter(-5000);
    DragSplitter(150);

    // The offscreen screen is 800 × 800; the window with its frame fits.
    Frame().resize(740, 640);
    // From (40, 30) a size of 740 × 640 ends at about 780 and 670, so restoring has no reason to
    // move or shrink the window.
    Frame().move(40, 30);
    Pump();
    const QSize size = Frame().size();
    Frame().close();
    ASSERT_TRUE(Restart());
    Pump();
    EXPECT_EQ(List().width(), widened);
    EXPECT_EQ(Frame().size(), size);
    EXPECT_EQ(Frame().pos(), QPoint(40, 30));
}

// A window at the screen's top edge comes back there, not a title bar lower, start after start;
// one kept where no screen is any more comes back inside the screen.
TEST_F(WindowLayoutTest, TheWindowComesBackWhereItWasAndInsideTheScreen)
{
    ASSERT_TRUE(Start());
    Frame().resize(700, 400);
    Frame().move(0, 0);
    Pump();
    // geometry() leaves out the window frame while move() places the frame. Mixing the two up when
    // saving or restoring would shift the window by the title bar's height.
    const QRect first = Frame().geometry();
    // Two restarts, because a shift that adds up with every start shows more clearly on the
    // second.
    for (int start = 0; start < 2; ++start) {
        Frame().close();
        ASSERT_TRUE(Restart());
        Pump();
        EXPECT_EQ(Frame().geometry(), first) << "start " << start + 2;
    }

    Frame().close();
    m_app->ExitInstance();
    // Copied after ExitInstance, so that anything written on the way out is included, and changed
    // before the next Start, which is to begin from these values.
    m_initialProfile = m_profile->values;
    // Position, size, then size with frame. The position lies far outside the 800 pixel screen,
    // while the size would fit on it.
    m_initialProfile["Player/WindowGeometry"] = "3000,2500,700,400,704,404";
    m_app.reset();
    Pump();
    ASSERT_TRUE(Start());
    Pump();
    const QRect screen = Frame().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(Frame().frameGeometry())) << Frame().x() << "," << Frame().y();
    // Only the position had to change, so the size must come back unshrunk.
    EXPECT_EQ(Frame().size(), QSize(700, 400));
}

TEST_F(WindowLayoutTest, ShiftAndCtrlClicksSelectSeveralRowsAndDeleteRemovesThemAll)
{
    StartWithRows(5);
    const std::vector<std::string> before = Titles();
    ClickRow(1);
    ClickRow(3, Qt::ShiftModifier);
    EXPECT_EQ(List().GetSelectedRows(), (std::vector<int> {1, 2, 3}));
    // Ctrl takes row 2 out of the range and leaves a selection with a gap, so the removal below
    // has to handle rows that are not adjacent.
    ClickRow(2, Qt::ControlModifier);
    EXPECT_EQ(List().GetSelectedRows(), (std::vector<int> {1, 3}));
    EXPECT_EQ(Frame().m_currentItem.load(), 1) << "a Shift or Ctrl click picks nothing";

    // The current row goes: the first row after it that stays becomes current.
    Frame().CommandAction(shell::ID_REMOVE_ITEMS)->trigger();
    Pump();
    // Rows 1 and 3 are gone. Old row 2 is the first one left after the removed current row and now
    // has index 1, so the current index reads 1 again but names another item.
    EXPECT_EQ(Titles(), (std::vector<std::string> {before[0], before[2], before[4]}));
    EXPECT_EQ(Frame().m_currentItem.load(), 1);
    EXPECT_EQ(Frame().m_itemCount.load(), 3);

    // Rows above the current one go: it keeps its item.
    ClickRow(2);
    // Deselects row 2 without making another row current; rows 0 and 1 are then selected above it.
    ClickRow(2, Qt::ControlModifier);
    ClickRow(0, Qt::ControlModifier);
    ClickRow(1, Qt::ControlModifier);
    ASSERT_EQ(List().GetSelectedRows(), (std::vector<int> {0, 1}));
    ASSERT_EQ(Frame().m_currentItem.load(), 2);
    Frame().CommandAction(shell::ID_REMOVE_ITEMS)->trigger();
    Pump();
    EXPECT_EQ(Titles(), (std::vector<std::string> {before[4]}));
    // The current item was at index 2 and two rows above it went, so its index is now 0.
    EXPECT_EQ(Frame().m_currentItem.load(), 0);
}

TEST_F(WindowLayoutTest, ClearListStopsAndEmptiesTheListByItsMenuItemAndCtrlN)
{
    StartWithRows(3);
    QAction* clear = Frame().CommandAction(shell::ID_CLEAR_LIST);
    EXPECT_EQ(clear->text(), QStringLiteral("一覧をクリア"));
    EXPECT_EQ(clear->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    // Clearing is tried during playback, so that the checks below cover stopping and closing the
    // player as well as emptying the list.
    Frame().PlayRow(1);
    ASSERT_TRUE(CompleteBuffer());
    clear->trigger();
    Pump();
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_FALSE(Frame().m_player->IsOpen());
    Frame().SetPlayerState(PlayerState::Importing);
    EXPECT_FALSE(clear->isEnabled()) << "the import owns the list";
    // Leaves the forced import state again before the fixture takes the window down.
    Frame().SetPlayerState(PlayerState::Stopped);
}

TEST_F(WindowLayoutTest, ALongTitleIsTheRowsToolTip)
{
    StartWithRows(1);
    const std::string title(300, 'W');
    // Set on the row directly, so no file with a 300-character name is needed. Both columns must
    // answer with the full title.
    List().Rows().SetTitle(0, title);
    EXPECT_EQ(List().model()->index(0, 0).data(Qt::ToolTipRole).toString().toStdString(), title);
    EXPECT_EQ(List().model()->index(0, 1).data(Qt::ToolTipRole).toString().toStdString(), title);
}

} // namespace

namespace {

TEST_F(WindowLayoutTest, ARowThatPlaysNamesItselfOnTheStatusLineAndInTheTitleBar)
{
    StartWithRows(2);
    // An earlier outcome message stands on the status line first; the playing row's text has to
    // replace it.
    Frame().GetStatusBar()->ShowOutcome("2 曲を取り込みました");
    Frame().PlayRow(1);
    ASSERT_TRUE(CompleteBuffer());
    EXPECT_EQ(Frame().GetStatusBar()->IdleText(), "再生中: row1.wav");
    EXPECT_EQ(Frame().windowTitle().toStdString(), "row1.wav");
    Frame().OnStop();
}

TEST_F(WindowLayoutTest, TheVolumeSliderTellsItsPercentAndAClickInTheGrooveMovesTheThumbThere)
{
    ASSERT_TRUE(Start());
    CVolumeCtrl& volume = View().GetVolumeCtrl();
    // Multiplies before dividing, so that integer division does not lose the fraction.
    View().SetVolumeLevel(CTolvaneView::kVolumeMax * 8 / 10);
    EXPECT_EQ(volume.Percent(), 80);
    EXPECT_EQ(volume.toolTip(), QStringLiteral("音量 80%"));
    // A click near the bottom turns the volume down there, not by one page.
    QTest::mouseClick(&volume, Qt::LeftButton, {}, QPoint(volume.width() / 2, volume.height() - 12));
    Pump();
    // The bounds are loose because the click lands 12 pixels from the end of the slider, not on
    // it.
    EXPECT_LT(volume.Percent(), 15);
    QTest::mouseClick(&volume, Qt::LeftButton, {}, QPoint(volume.width() / 2, 12));
    Pump();
    EXPECT_GT(volume.Percent(), 85);
}

TEST_F(WindowLayoutTest, TheFileDialogsAreTitledAfterTheirCommands)
{
    ASSERT_TRUE(Start());
    Frame().CommandAction(shell::ID_FILE_OPEN)->trigger();
    Frame().CommandAction(shell::ID_FILE_ADD)->trigger();
    Pump();
    // Asserted before the entries are indexed, since a missing request would make the next lines
    // read past the end.
    ASSERT_EQ(m_dialogs->openRequests.size(), 2u);
    EXPECT_EQ(m_dialogs->openRequests[0].title, "開く");
    EXPECT_EQ(m_dialogs->openRequests[1].title, "追加");
    // The menu text carries a mnemonic and an ellipsis, which the dialog title must not show.
    EXPECT_EQ(Frame().CommandAction(shell::ID_FILE_OPEN)->text(), QStringLiteral("開く(&O)..."));
    EXPECT_EQ(Frame().CommandAction(shell::ID_FILE_OPEN)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
}

} // namespace
