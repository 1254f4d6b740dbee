/*
 * Checks the status bar of a started main window: how its panes share the width, how a long
 * message is cut, how progress positions are clamped and how the indicators light up. The fixture
 * starts the application for each test, and the tests reach the frame's own bar through Bar(),
 * apart from one that creates a bar by itself. Layout is read after a resize and a Pump. The last
 * test starts a step earlier and sends key events to the frame, where an event filter turns their
 * state into lit indicators.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include "shell/LockIndicators.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/StatusMessage.h"
#include "tests/shell/ShellFixture.h"

namespace {

using shelltest::ShellTest;

class StatusBarTest : public ShellTest {
protected:
    // A fatal failure here keeps the test body from running, so Bar() is not used without a
    // started application.
    void SetUp() override { ASSERT_TRUE(Start()); }

    CRecoderStatusBar& Bar() { return *Frame().GetStatusBar(); }

    // The panes side by side: the message, the progress pane, then the three indicators.
    void ExpectPanesSideBySide()
    {
        const QRect message = Bar().GetItemRect(0);
        const QRect progress = Bar().GetProgressCtrl()->geometry();
        // right() is the last pixel inside a rectangle, so panes that touch still pass and a
        // shared column fails.
        EXPECT_LT(message.right(), progress.left());
        EXPECT_LT(progress.right(), Bar().GetItemRect(1).left());
        EXPECT_LT(Bar().GetItemRect(1).right(), Bar().GetItemRect(2).left());
        // Geometry alone would not show a pane lying on top: childAt finds the control only if it
        // is visible and uncovered at its centre.
        EXPECT_EQ(Bar().childAt(progress.center()), Bar().GetProgressCtrl());
    }
};

TEST_F(StatusBarTest, TheMessageTakesTheRoomAndTheOtherPanesKeepTheirs)
{
    ExpectPanesSideBySide();
    const int progressWidth = Bar().GetProgressCtrl()->width();
    int lastMessageWidth = 0;
    for (const int width : {640, 1000, 1400, 1920}) {
        Frame().resize(width, 500);
        Pump();
        ExpectPanesSideBySide();
        EXPECT_EQ(Bar().GetProgressCtrl()->width(), progressWidth) << width;
        EXPECT_GT(Bar().GetItemRect(0).width(), lastMessageWidth) << width;
        // The other panes take a larger share of a narrow window, so more than half is asked for
        // only from 1000 pixels up.
        if (width >= 1000) {
            EXPECT_GT(Bar().GetItemRect(0).width(), width / 2) << width;
        }
        lastMessageWidth = Bar().GetItemRect(0).width();
    }
}

TEST_F(StatusBarTest, AMessageThatDoesNotFitEndsInAnEllipsisAndShowsWholeAsTheToolTip)
{
    CStatusMessage& pane = *Bar().MessagePane();
    const std::string shortText = "再生できません: mono_8bit_22k.wav";
    std::string longText = "タイトルが見つかりませんでした。";
    for (int i = 0; i < 40; ++i)
        longText += "とても長い曲名 ";
    struct Case {
        int frameWidth;
        std::string text;
        bool cut;
    };
    // The short text comes last, after two cut ones, so this also shows that an old ellipsis and
    // tool tip do not linger.
    const Case cases[]
        = {{1000, shortText, false}, {1000, longText, true}, {640, longText, true}, {1920, shortText, false}};
    for (const Case& c : cases) {
        Frame().resize(c.frameWidth, 500);
        Pump();
        Bar().ShowOutcome(c.text);
        EXPECT_EQ(Bar().IdleText(), c.text) << "the pane keeps the whole text";
        if (c.cut) {
            EXPECT_TRUE(pane.ShownText().endsWith(QStringLiteral("…"))) << c.frameWidth;
            EXPECT_EQ(pane.toolTip().toStdString(), c.text);
        } else {
            EXPECT_EQ(pane.ShownText().toStdString(), c.text) << c.frameWidth;
            EXPECT_TRUE(pane.toolTip().isEmpty());
        }
    }
    // Widening the window shows a cut text whole again.
    const std::string medium = "再生できません: " + std::string(50, 'x') + ".wav";
    Frame().resize(640, 500);
    Pump();
    // Set once, at the narrow width. The later resize alone has to bring the text back, which
    // works only because the pane keeps the whole of it.
    Bar().ShowOutcome(medium);
    EXPECT_TRUE(pane.ShownText().endsWith(QStringLiteral("…")));
    Frame().resize(1920, 500);
    Pump();
    EXPECT_EQ(pane.ShownText().toStdString(), medium);
    EXPECT_TRUE(pane.toolTip().isEmpty());
}

TEST_F(StatusBarTest, PositionsAreClampedToTheRange)
{
    struct Case {
        int low, high, position, shown;
    };
    // The large values fit a 32-bit int, but doubling them would not, so arithmetic that
    // multiplies a position in 32 bits would show here.
    const Case cases[] = {
        {0, 400, 10, 10},
        {0, 400, 401, 400},
        {0, 400, -5, 0},
        {0, 1'800'000'000, 1'700'000'000, 1'700'000'000},
        {0, 100, 1'700'000'000, 100},
    };
    for (const Case& c : cases) {
        // The range goes first, because a position is clamped to the range in force: with 0 to
        // 400, 401 becomes 400 and -5 becomes 0.
        Bar().SetRange32(c.low, c.high);
        Bar().SetPos(c.position);
        EXPECT_EQ(Bar().GetPos(), c.shown) << c.position << " in " << c.high;
        EXPECT_EQ(Bar().GetProgressCtrl()->value(), c.shown);
    }
    // A narrower range takes a position above it to its top.
    Bar().SetRange32(0, 400);
    Bar().SetPos(300);
    Bar().SetRange32(0, 200);
    EXPECT_EQ(Bar().GetProgressCtrl()->value(), 200);
}

TEST_F(StatusBarTest, IndicatorsShowTheirTextOnlyWhileLit)
{
    const std::pair<shell::CommandId, const char*> indicators[] = {{shell::ID_INDICATOR_CAPS, "CAP"},
        {shell::ID_INDICATOR_NUM, "NUM"}, {shell::ID_INDICATOR_SCRL, "SCRL"}};
    for (const auto& [id, text] : indicators) {
        // Looked up by object name, which stays the same while the label's text is empty.
        auto* label = Bar().findChild<QLabel*>(QString::fromUtf8(text));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(Bar().IsIndicatorOn(id));
        EXPECT_TRUE(label->text().isEmpty());
        // Taken while the label is dark and empty, to compare with the lit one.
        const int width = label->width();
        Bar().SetIndicatorOn(id, true);
        EXPECT_EQ(label->text(), QString::fromUtf8(text));
        EXPECT_EQ(label->width(), width) << "a pane keeps its place when lit";
        Bar().SetIndicatorOn(id, false);
    }
}

TEST_F(StatusBarTest, UnknownIndicatorsFailTheCreation)
{
    // A bar of its own, so that the refused calls do not touch the one in the frame.
    CRecoderStatusBar bar(nullptr);
    ASSERT_TRUE(bar.Create());
    const shell::CommandId bad[] = {shell::ID_SEPARATOR, 12345};
    EXPECT_FALSE(bar.SetIndicators(bad));
    EXPECT_FALSE(bar.Create()) << "the progress control is made once";
}

} // namespace

namespace {

TEST_F(StatusBarTest, LockIndicatorsFollowTheKeyStateWhereTheWindowSystemTellsIt)
{
    struct Case {
        bool known;
        std::uint32_t state;
        bool caps, num;
    };
    // The 0x01 bit beside Mod2 is another modifier and must light nothing. The third case has to
    // put out what the second lit, so the last one starts dark and shows that the same masks are
    // ignored when known is false.
    const Case cases[] = {
        {true, CLockIndicators::kX11LockMask, true, false},
        {true, CLockIndicators::kX11Mod2Mask | 0x01, false, true},
        {true, 0, false, false},
        {false, CLockIndicators::kX11LockMask | CLockIndicators::kX11Mod2Mask, false, false},
    };
    for (const Case& c : cases) {
        // Made anew for each case. Qt drops an event filter when its object is destroyed, so no
        // filter from an earlier case sees the next key.
        CLockIndicators indicators(Bar(), c.known);
        Frame().installEventFilter(&indicators);
        // The last argument is the native modifier state, which carries the lock bits; Qt's own
        // modifiers stay empty.
        QKeyEvent key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0x61, c.state);
        // sendEvent delivers before it returns, so the indicators can be checked at once.
        QCoreApplication::sendEvent(&Frame(), &key);
        EXPECT_EQ(Bar().IsIndicatorOn(shell::ID_INDICATOR_CAPS), c.caps) << c.state;
        EXPECT_EQ(Bar().IsIndicatorOn(shell::ID_INDICATOR_NUM), c.num) << c.state;
        EXPECT_FALSE(Bar().IsIndicatorOn(shell::ID_INDICATOR_SCRL));
    }
}

} // namespace
