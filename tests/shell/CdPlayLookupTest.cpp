#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "cdimport/ImportTexts.h"
#include "platform/http/HttpGet.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/PlayingDiscLookup.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/cdimport/ImportFixture.h"

namespace {

using importtest::Row;

// CD再生 of a disc without CD-Text, with the test server as its CDDB server: the disc plays at once
// and its titles come while it plays.
class CdPlayLookupTest : public importtest::ImportTest {
protected:
    void SetUp() override
    {
        AttachDisc(m_disc);
        AddEntry(m_disc, "Artist / Album", {"a", "b"});
    }

    // Handles events until `done` holds; false when it did not come in time.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    // CD再生 with the server holding its answer; returns once the query waits at the server.
    void PlayWhileTheServerHolds()
    {
        m_server.Hold();
        StartApp();
        Frame().CommandAction(shell::ID_CD_PLAY)->trigger();
        ASSERT_TRUE(PumpUntil([this] { return m_server.Holding(); }));
    }

    // Waits until the lookup's thread has ended and its result was handed over or dropped.
    bool LookupEnded()
    {
        const bool ended
            = PumpUntil([this] { return !Frame().m_discLookup || !Frame().m_discLookup->IsRunning(); });
        Pump();
        return ended;
    }

    const std::vector<Row> m_defaultRows {{" 1 トラック 1", " 1 トラック 1.wav", "D:\\Track01.cdda"},
        {" 2 トラック 2", " 2 トラック 2.wav", "D:\\Track02.cdda"}};
    const discmaker::DiscSpec m_disc = importtest::ShortDisc(2, 2);
};

// The disc plays before the server answers, under the default names; the answer replaces them
// without touching what plays or which row is current.
TEST_F(CdPlayLookupTest, PlaysAtOnceAndTheTitlesReplaceTheDefaultsWhenTheyCome)
{
    PlayWhileTheServerHolds();
    EXPECT_EQ(Rows(), m_defaultRows);
    EXPECT_EQ(WindowTitle(), cdimport::kDefaultTitle);
    ASSERT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    ASSERT_TRUE(CompleteBuffer());
    Frame().PlayRow(1);
    ASSERT_TRUE(CompleteBuffer());
    test::FakeWaveDevice* device = m_output.Device();
    const std::size_t heard = device->Played().size();

    m_server.Release();
    ASSERT_TRUE(PumpUntil([this] { return WindowTitle() != cdimport::kDefaultTitle; }));
    EXPECT_EQ(WindowTitle(), "Artist - Album");
    EXPECT_EQ(Rows(),
        (std::vector<Row> {
            {" 1 a", " 1 a.wav", "D:\\Track01.cdda"}, {" 2 b", " 2 b.wav", "D:\\Track02.cdda"}}));
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    EXPECT_EQ(Frame().m_currentItem.load(), 1);
    EXPECT_EQ(View().GetListCtrl().GetFirstSelected(), 1);
    EXPECT_EQ(m_output.Device(), device) << "the output was started again";
    ASSERT_TRUE(CompleteBuffer());
    EXPECT_GT(device->Played().size(), heard);
    EXPECT_NE(StatusText(), cdimport::kNoTitlesStatus);
}

// Once the list is no longer the disc's, what the lookup brings is dropped.
TEST_F(CdPlayLookupTest, TitlesForAListThatWasReplacedAreDropped)
{
    const std::string wav = MakeWav("file.wav", 4410);
    struct Case {
        const char* name;
        std::function<void()> replace;
        std::vector<Row> rows; // after the lookup ended
    };
    const auto newDocument = [this] { m_app->OnFileNew(); };
    const auto openFiles = [this, &wav] {
        Frame().OnStop(); // File > Open waits for it
        OpenFiles({wav});
    };
    const Case cases[] = {
        {"a new document (Ctrl+N)", newDocument, m_defaultRows},
        {"files opened", openFiles, {{"file.wav", "file.wav", wav}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayWhileTheServerHolds();
        c.replace();
        m_server.Release();
        ASSERT_TRUE(LookupEnded());
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(WindowTitle(), cdimport::kDefaultTitle);
        EXPECT_NE(StatusText(), cdimport::kNoTitlesStatus);
        m_app.reset();
        Pump();
    }
}

// CD再生 again while the first lookup waits: the first is cancelled and the second, started once
// the first has ended, gives the titles.
TEST_F(CdPlayLookupTest, ASecondCdPlayDuringTheLookupGetsItsOwnTitles)
{
    PlayWhileTheServerHolds();
    Frame().OnStop();
    Frame().CommandAction(shell::ID_CD_PLAY)->trigger();
    EXPECT_EQ(Rows(), m_defaultRows);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    m_server.Release();
    ASSERT_TRUE(PumpUntil([this] { return WindowTitle() != cdimport::kDefaultTitle; }));
    EXPECT_EQ(WindowTitle(), "Artist - Album");
    EXPECT_EQ(Rows()[1].text, " 2 b");
    ASSERT_TRUE(LookupEnded());
}

// The window closes without waiting for the server, which still holds its answer.
TEST_F(CdPlayLookupTest, ClosingDuringTheLookupDoesNotWaitForTheServer)
{
    PlayWhileTheServerHolds();
    const auto closing = std::chrono::steady_clock::now();
    Frame().close();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, platform::HttpLimits {}.stallTimeout)
        << "the window waited for the server to give up";
    EXPECT_EQ(Frame().m_discLookup, nullptr);
}

// A server that knows nothing of the disc, or none at all: the default names stay, and the status
// line says so as the import's does.
TEST_F(CdPlayLookupTest, NoTitlesFoundLeavesTheDefaultsAndSaysSo)
{
    struct Case {
        const char* name;
        bool serverDown;
    };
    for (const Case c : {Case {"no entry for the disc", false}, Case {"server unreachable", true}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_database);
        std::filesystem::create_directories(m_database);
        StartApp();
        if (c.serverDown)
            m_server.Stop();
        Frame().CommandAction(shell::ID_CD_PLAY)->trigger();
        ASSERT_TRUE(LookupEnded());
        EXPECT_EQ(Rows(), m_defaultRows);
        EXPECT_EQ(WindowTitle(), cdimport::kDefaultTitle);
        EXPECT_EQ(StatusText(), cdimport::kNoTitlesStatus);
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
        m_app.reset();
        Pump();
    }
}

} // namespace

namespace {

// While the server holds, the status line says whom CD再生 asks; 停止 ends the lookup at once and
// the rows keep their "トラック n".
TEST_F(CdPlayLookupTest, TheStatusLineNamesTheServiceAskedAndStopEndsTheLookup)
{
    PlayWhileTheServerHolds();
    Pump();
    EXPECT_EQ(StatusText(), "CDDB に問い合わせています…");
    ASSERT_TRUE(Frame().m_discLookup->IsPending());

    const auto stopping = std::chrono::steady_clock::now();
    Frame().CommandAction(shell::ID_STOP)->trigger();
    EXPECT_FALSE(Frame().m_discLookup->IsPending());
    EXPECT_EQ(StatusText(), "レディ") << "停止 stopped the disc too";
    ASSERT_TRUE(LookupEnded());
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, platform::HttpLimits {}.stallTimeout);
    m_server.Release();
    EXPECT_EQ(Rows(), m_defaultRows);
    EXPECT_EQ(WindowTitle(), cdimport::kDefaultTitle);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    // The list plays.
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    Frame().OnStop();
}

} // namespace
