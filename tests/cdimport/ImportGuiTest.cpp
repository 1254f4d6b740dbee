#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdimport/CdImportJob.h"
#include "cdimport/SanitizeFileName.h"
#include "platform/cdrom/DriveTable.h"
#include "platform/http/HttpGet.h"
#include "shell/CommandIds.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/support/WavWriter.h"

namespace importtest {
namespace {

using discmaker::DiscSpec;

// Ten tracks, so that the numbers show both "%2d" forms; track 3 carries the characters a file
// name may not hold, track 7 has no title.
const std::vector<std::string> kTenTitles {
    "Intro", "Two", "Rock/Pop: Live?", "Four", "Five", "Six", "", "Eight", "Nine", "Outro"};

std::string Expected(const std::string& folder, const std::string& name)
{
    return folder + "/" + name;
}

// CD-Text is a title source like the server: the disc is imported under its own titles and the
// server is not asked.
TEST_F(ImportTest, DiscWithCdTextIsImportedUnderItsTitles)
{
    DiscSpec disc = ShortDisc(2);
    disc.cdText = discmaker::CdTextKind::CueText;
    disc.discText.title = "Al:bum";
    disc.discText.performer = "Art/ist";
    disc.tracks[0].text.title = "First";
    disc.tracks[1].text.title = "Second";
    AttachDisc(disc);
    AddEntry(disc, "Other / Disc", {"x", "y"});
    StartApp();
    const std::string chosen = MakeFolder("out");
    m_picker->answers.push_back({true, chosen});

    ASSERT_TRUE(RunImport());
    const std::string outDir = chosen + "/Art／ist - Al：bum";
    EXPECT_EQ(Rows(),
        (std::vector<Row> {{" 1 First", " 1 First.wav", Expected(outDir, " 1 First.wav")},
            {" 2 Second", " 2 Second.wav", Expected(outDir, " 2 Second.wav")}}));
    EXPECT_EQ(WindowTitle(), "Art/ist - Al:bum") << "the window shows the characters as they came";
    EXPECT_EQ(m_picker->titles.size(), 1u);
    EXPECT_EQ(WavSamples(Rows()[1].path), discmaker::TrackPcm(disc, 2));
    EXPECT_EQ(CddbRequests(), 0u);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
}

// A drive that answers the CD-Text request with packs that hold no text: no titles, so the
// server is asked.
TEST_F(ImportTest, CdTextWithoutTextsLeavesTheTitlesToTheServer)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    // One size-information pack (type 0x8F) in a raw CD-Text file, its CRC as the standard has it.
    std::vector<std::uint8_t> pack(18, 0);
    pack[0] = 0x8F;
    std::uint16_t crc = 0;
    for (int i = 0; i < 16; ++i) {
        crc ^= static_cast<std::uint16_t>(pack[static_cast<std::size_t>(i)] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    crc = static_cast<std::uint16_t>(~crc);
    pack[16] = static_cast<std::uint8_t>(crc >> 8);
    pack[17] = static_cast<std::uint8_t>(crc);
    ASSERT_TRUE(test::WriteFile(m_dir.File("empty.cdt"), pack));
    const std::string cue = m_dir.File("packs.cue");
    {
        std::ifstream in(m_dir.File("disc.cue"));
        std::ofstream out(cue);
        out << "CDTEXTFILE \"empty.cdt\"\n" << in.rdbuf();
    }
    platform::ResetDriveTable(false);
    ASSERT_TRUE(platform::AttachImage(cue));
    AddEntry(disc, "Artist / Album", {"a", "b"});
    StartApp();
    const std::string chosen = MakeFolder("out");
    m_picker->answers.push_back({true, chosen});

    ASSERT_TRUE(RunImport());
    const std::string outDir = chosen + "/Artist - Album";
    EXPECT_EQ(Rows(),
        (std::vector<Row> {{" 1 a", " 1 a.wav", Expected(outDir, " 1 a.wav")},
            {" 2 b", " 2 b.wav", Expected(outDir, " 2 b.wav")}}));
    EXPECT_EQ(WindowTitle(), "Artist - Album");
    EXPECT_GT(m_server.ConnectionCount(), 0u);
    EXPECT_EQ(WavNames(outDir), (std::vector<std::string> {" 1 a.wav", " 2 b.wav"}));
}

// Neither CD-Text nor the server knows the disc: it is imported under the default names, and the
// status line says that no titles were found.
TEST_F(ImportTest, DiscThatNoSourceKnowsIsImportedUnderDefaultNames)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    StartApp();
    const std::string chosen = MakeFolder("out");
    m_picker->answers.push_back({true, chosen});

    ASSERT_TRUE(RunImport());
    const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
    const std::string id
        = cdaudio::DiscIdText(cdaudio::CddbDiscId(layout.trackStart, layout.trackEnd.back()));
    const std::string outDir = chosen + "/不明なアーティスト - 不明なアルバム (" + id + ")";
    EXPECT_GT(m_server.ConnectionCount(), 0u);
    EXPECT_EQ(WindowTitle(), "不明なアーティスト - 不明なアルバム (" + id + ")");
    EXPECT_EQ(Rows(),
        (std::vector<Row> {{" 1 トラック 1", " 1 トラック 1.wav", Expected(outDir, " 1 トラック 1.wav")},
            {" 2 トラック 2", " 2 トラック 2.wav", Expected(outDir, " 2 トラック 2.wav")}}));
    EXPECT_EQ(m_picker->titles.size(), 1u);
    EXPECT_EQ(WavSamples(Rows()[0].path), discmaker::TrackPcm(disc, 1));
    EXPECT_EQ(Frame().GetStatusBar()->IdleText(), "タイトルが見つかりませんでした。2 曲を取り込みました");
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
}

// Several entries: "ディスクの選択" lists them in the server's order; the chosen entry names the
// files. Choosing none ends the import with the rows as listed and nothing copied.
TEST_F(ImportTest, SeveralMatchesAreChosenAmong)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    AddEntry(disc, "Blues Band / First Entry", {"b1", "b2"}, "blues");
    AddEntry(disc, "Rock Band / Second Entry", {"r1", "r2"}, "rock");
    StartApp();
    const std::string chosen = MakeFolder("out");
    m_picker->answers.push_back({true, chosen});
    m_dialogs->choiceAnswers.push_back(1);

    ASSERT_TRUE(RunImport());
    EXPECT_EQ(m_dialogs->choiceCaptions, (std::vector<std::string> {"ディスクの選択"}));
    EXPECT_EQ(m_dialogs->choiceItems,
        (std::vector<std::vector<std::string>> {
            {"blues: Blues Band / First Entry", "rock: Rock Band / Second Entry"}}));
    const std::string outDir = chosen + "/Rock Band - Second Entry";
    EXPECT_EQ(WavNames(outDir), (std::vector<std::string> {" 1 r1.wav", " 2 r2.wav"}));
    EXPECT_EQ(WindowTitle(), "Rock Band - Second Entry");

    // Escape: no entry chosen.
    const std::size_t pickerAsked = m_picker->titles.size();
    ASSERT_TRUE(RunImport());
    EXPECT_EQ(m_dialogs->choiceItems.size(), 2u);
    EXPECT_EQ(Rows(),
        (std::vector<Row> {{"トラック 1", "トラック 1", "D:\\Track01.cdda"},
            {"トラック 2", "トラック 2", "D:\\Track02.cdda"}}));
    EXPECT_EQ(WindowTitle(), "トルヴェーン");
    EXPECT_EQ(m_picker->titles.size(), pickerAsked);
    EXPECT_EQ(FolderNames(chosen), (std::vector<std::string> {"Rock Band - Second Entry"}));
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
}

TEST_F(ImportTest, NoDiscShowsTheUnreadableMessage)
{
    StartApp();
    Frame().OnCdImport();
    Pump();
    EXPECT_EQ(m_dialogs->messages, (std::vector<std::string> {"CDが読めません"}));
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
}

TEST_F(ImportTest, FullImportWritesEveryTrackNamedAfterItsTitle)
{
    const DiscSpec disc = ShortDisc(10);
    AttachDisc(disc);
    AddEntry(disc, "Art:ist / Al/bum", kTenTitles);
    StartApp();
    const std::string chosen = MakeFolder("music");
    m_picker->answers.push_back({true, chosen});

    ASSERT_TRUE(RunImport());
    ASSERT_EQ(m_picker->titles, (std::vector<std::string> {"保存フォルダを選択してください。"}));
    EXPECT_EQ(WindowTitle(), "Art:ist - Al/bum");
    EXPECT_EQ(Frame().m_importFolder, chosen);
    const std::string outDir = chosen + "/Art：ist - Al／bum";
    const std::vector<Row> rows = Rows();
    const std::vector<std::pair<std::string, std::string>> named {{" 1 Intro", " 1 Intro.wav"},
        {" 3 Rock/Pop: Live?", " 3 Rock／Pop： Live？.wav"}, {" 7 ", " 7 .wav"},
        {"10 Outro", "10 Outro.wav"}};
    ASSERT_EQ(rows.size(), 10u);
    for (const auto& [text, file] : named) {
        const std::string& wanted = text; // clang 14 cannot capture a structured binding
        const auto row
            = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.text == wanted; });
        ASSERT_NE(row, rows.end()) << text;
        EXPECT_EQ(row->fileName, text + ".wav");
        EXPECT_EQ(row->path, Expected(outDir, file));
    }
    for (int n = 1; n <= 10; ++n) {
        const Row& row = rows[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(WavSamples(row.path), discmaker::TrackPcm(disc, n)) << row.path;
    }
    EXPECT_EQ(FolderNames(outDir).size(), 13u)
        << "the log, the cue sheet, the playlist, and no temporary file";
    EXPECT_EQ(StatusText(), "10 曲を取り込みました");
    EXPECT_TRUE(m_dialogs->messages.empty());
    // The log: program, date, drive, disc, where the titles came from, how the tracks were verified,
    // the tracks, the totals, how many the database confirms.
    std::istringstream log(LogText(outDir));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "Tolvane Version 1.0");
    EXPECT_EQ(lines[1].rfind("date  20", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "drive  " + m_dir.File("disc.cue"));
    const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
    const std::uint32_t discId = cdaudio::CddbDiscId(layout.trackStart, layout.trackEnd.back());
    char discHex[16];
    std::snprintf(discHex, sizeof discHex, "%08X", discId);
    EXPECT_EQ(lines[3], "disc  " + std::string(discHex));
    EXPECT_EQ(lines[4], "musicbrainz  " + MusicBrainzIdOf(disc));
    EXPECT_EQ(lines[5], "titles  " + m_server.Url() + "  entry rock " + cdaudio::DiscIdText(discId));
    EXPECT_EQ(lines[6].rfind("accuraterip  ", 0), 0u) << lines[6];
    EXPECT_EQ(lines[6].substr(lines[6].size() - 11), "  tracks 10");
    EXPECT_EQ(lines[7].rfind("database  " + m_server.Url("/accuraterip/"), 0), 0u) << lines[7];
    EXPECT_EQ(lines[8], "read offset  0");
    EXPECT_EQ(lines[9], "mode  smart");
    for (int n = 1; n <= 10; ++n) {
        std::string file = rows[static_cast<std::size_t>(n - 1)].fileName;
        SanitizeFileName(file);
        EXPECT_EQ(lines[static_cast<std::size_t>(9 + n)], LogLine(disc, n, "ok", file));
    }
    EXPECT_EQ(
        lines[20], "total  tracks 10  ok 10  suspicious 0  read-error 0  write-error 0  stopped 0  data 0");
    EXPECT_EQ(lines[21], "accurate  0 of 10 tracks");
    // The database knows no such disc: smart mode reads every track securely at once.
    EXPECT_EQ(lines[22], "read twice  none");
    EXPECT_EQ(lines[23], "read securely  01 02 03 04 05 06 07 08 09 10");
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(Frame().GetStatusBar()->GetPos(), 0);
    EXPECT_EQ(Frame().m_currentItem, 0);
    EXPECT_EQ(View().GetListCtrl().GetFirstSelected(), 0);
    EXPECT_TRUE(Frame().m_player->IsOpen());
    EXPECT_FALSE(Frame().m_player->IsDeviceOpen()) << "row 0 is open as its WAV file";
    EXPECT_EQ(Frame().m_player->m_dataLength, discmaker::TrackPcm(disc, 1).size());
}

TEST_F(ImportTest, TitlesInShiftJisAndUtf8BothGiveJapaneseFileNames)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    // "ソフト" in code page 932 (ソ ends in 0x5C, a backslash byte), then "日本語" in UTF-8.
    AddEntry(
        disc, "\x83\x5C\x83\x74\x83\x67 / \x83\x5C\x83\x74\x83\x67", {"\x83\x5C\x83\x74\x83\x67", "日本語"});
    StartApp();
    const std::string chosen = MakeFolder("jp");
    m_picker->answers.push_back({true, chosen});

    ASSERT_TRUE(RunImport());
    EXPECT_EQ(WindowTitle(), "ソフト - ソフト");
    const std::string outDir = chosen + "/ソフト - ソフト";
    EXPECT_EQ(FolderNames(outDir),
        (std::vector<std::string> {
            " 1 ソフト.wav", " 2 日本語.wav", "import.log", "ソフト - ソフト.cue", "ソフト - ソフト.m3u8"}));
    EXPECT_EQ(LogTrackLines(outDir)[1], LogLine(disc, 2, "ok", " 2 日本語.wav"));
    EXPECT_EQ(Rows()[0].text, " 1 ソフト");
    EXPECT_EQ(WavSamples(outDir + "/ 2 日本語.wav"), discmaker::TrackPcm(disc, 2));
}

struct PickerCase {
    const char* name;
    platform::FolderChoice choice;
};

TEST_F(ImportTest, PickerWithoutAFolderLeavesTheEmptyPlaylistAndWritesNothing)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", {"a", "b"});
    StartApp();
    // Cancelled, then confirmed on an item that has no file-system path.
    for (const platform::FolderChoice& choice :
        {platform::FolderChoice {false, ""}, platform::FolderChoice {true, ""}}) {
        m_picker->answers = {choice};
        ASSERT_TRUE(RunImport());
        EXPECT_TRUE(Rows().empty()) << choice.confirmed;
        EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
        EXPECT_TRUE(Frame().m_importFolder.empty());
    }
    EXPECT_EQ(m_picker->titles.size(), 2u);
    EXPECT_EQ(FolderNames(m_dir.Path()),
        (std::vector<std::string> {"accuraterip", "cddb", "disc.bin", "disc.cue"}));
}

TEST_F(ImportTest, ImportingTwiceReplacesTheFiles)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", {"a", "b"});
    StartApp();
    const std::string chosen = MakeFolder("twice");
    const std::string first = chosen + "/Artist - Album/ 1 a.wav";
    m_picker->answers = {{true, chosen}, {true, chosen}};

    ASSERT_TRUE(RunImport());
    ASSERT_TRUE(test::WriteFile(first, std::vector<std::uint8_t>(10, 0xEE)));
    ASSERT_TRUE(RunImport());
    EXPECT_EQ(WavSamples(first), discmaker::TrackPcm(disc, 1));
    // The picker offers the folder of the last import first, and the profile keeps it.
    EXPECT_EQ(m_picker->offered, (std::vector<std::string> {"", chosen}));
    EXPECT_EQ(m_profile->values["Import/LastFolder"], chosen);
    EXPECT_EQ(FolderNames(chosen + "/Artist - Album"),
        (std::vector<std::string> {
            " 1 a.wav", " 2 b.wav", "Artist - Album.cue", "Artist - Album.m3u8", "import.log"}));
    EXPECT_EQ(LogTrackLines(chosen + "/Artist - Album").size(), 2u) << "the log of the second import only";
}

// The command itself takes the player out of the user's hands before the job starts: a click on
// Play or on a row queued while the drive was opened cannot reach the player the job drives.
TEST_F(ImportTest, TheCommandDisablesTransportAndClicksBeforeTheJobRuns)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    StartApp();

    Frame().OnCdImport();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Importing);
    for (const shell::CommandId id : {shell::ID_PLAY, shell::ID_CD_IMPORT, shell::ID_FILE_OPEN})
        EXPECT_FALSE(Frame().CommandAction(id)->isEnabled()) << id;
    EXPECT_TRUE(Frame().CommandAction(shell::ID_STOP)->isEnabled()) << "Stop stops the import";
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_TRUE(Frame().CommandAction(shell::ID_PLAY)->isEnabled());
}

// A server that stops answering in the middle of the lookup: closing the window cancels the
// exchange instead of waiting for the stall limit of the HTTP client.
TEST_F(ImportTest, ClosingDuringTheLookupDoesNotWaitForTheServer)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", {"a", "b"});
    m_server.SetFault(cddbserver::Fault::Stall);
    StartApp();

    Frame().OnCdImport();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_server.ConnectionCount() == 0 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(m_server.ConnectionCount(), 0u);
    const auto closing = std::chrono::steady_clock::now();
    Frame().close();
    EXPECT_LT(std::chrono::steady_clock::now() - closing, platform::HttpLimits {}.stallTimeout)
        << "the window waited for the server to give up";
    EXPECT_EQ(Frame().m_importJob, nullptr);
    EXPECT_EQ(Rows(),
        (std::vector<Row> {{"トラック 1", "トラック 1", "D:\\Track01.cdda"},
            {"トラック 2", "トラック 2", "D:\\Track02.cdda"}}));
}

// Escape in the folder picker: the playlist, the current row and its place come back, and the
// status line says the import was called off.
TEST_F(ImportTest, CancellingThePickerLeavesThePlaylistAsItWas)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", {"a", "b"});
    StartApp();
    const std::vector<std::string> files = {MakeWav("one.wav", 44100), MakeWav("two.wav", 44100 * 3)};
    OpenFiles(files);
    const std::vector<Row> before = Rows();
    ASSERT_EQ(before.size(), 2u);
    Frame().PlayRow(1);
    ASSERT_TRUE(CompleteBuffer());
    ASSERT_TRUE(CompleteBuffer());
    const std::uint32_t position = Frame().m_player->GetPositionMs();
    ASSERT_GT(position, 0u);

    m_picker->answers = {platform::FolderChoice {false, ""}};
    ASSERT_TRUE(RunImport());
    Pump();
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(Frame().m_currentItem.load(), 1);
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_EQ(Frame().m_player->GetPositionMs(), position) << "opened where it was";
    EXPECT_EQ(StatusText(), "取込を中止しました");
    EXPECT_EQ(Frame().windowTitle().toStdString(), "two.wav");
    Frame().CommandAction(shell::ID_PLAY)->trigger();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Playing);
    Frame().OnStop();
}

// A server that holds its answer: the window says whom it asks, the progress pane is busy and the
// rows read "トラック n"; 停止 ends the lookup at once and leaves a list that plays.
TEST_F(ImportTest, AHeldLookupIsShownAndStopEndsIt)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", {"a", "b"});
    m_server.SetFault(cddbserver::Fault::Stall);
    StartApp();
    CRecoderStatusBar& bar = *Frame().GetStatusBar();

    Frame().OnCdImport();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_server.ConnectionCount() == 0 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(m_server.ConnectionCount(), 0u);
    Pump();
    EXPECT_EQ(StatusText(), "CDDB に問い合わせています…");
    EXPECT_TRUE(bar.IsBusy());
    const std::vector<Row> listed {
        {"トラック 1", "トラック 1", "D:\\Track01.cdda"}, {"トラック 2", "トラック 2", "D:\\Track02.cdda"}};
    EXPECT_EQ(Rows(), listed);
    EXPECT_EQ(Frame().windowTitle().toStdString(), "トルヴェーン");

    const auto stopping = std::chrono::steady_clock::now();
    Frame().CommandAction(shell::ID_STOP)->trigger();
    ASSERT_TRUE(WaitForJob());
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, platform::HttpLimits {}.stallTimeout)
        << "停止 waited for the server to give up";
    Pump();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Stopped);
    EXPECT_FALSE(bar.IsBusy());
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(Rows(), listed);
    EXPECT_EQ(StatusText(), "取込を中止しました");
    EXPECT_TRUE(Frame().m_player->IsOpen()) << "row 0 is opened, so that 再生 plays the disc";
    EXPECT_EQ(m_picker->titles.size(), 0u);
}

// A new document (Ctrl+N) or a dropped file runs the view's initial update again while the job
// looks the disc up: the commands stay shut until the job ends.
TEST_F(ImportTest, ANewOrDroppedDocumentDuringTheImportKeepsTheCommandsShut)
{
    const DiscSpec disc = ShortDisc(2);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", {"a", "b"});
    m_server.SetFault(cddbserver::Fault::Stall);
    StartApp();
    const std::string dropped = MakeWav("dropped.wav", 100);

    Frame().OnCdImport();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_server.ConnectionCount() == 0 && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(m_server.ConnectionCount(), 0u);
    m_app->OnFileNew();
    Frame().OnDropFiles({dropped});
    Pump();
    EXPECT_EQ(Frame().GetPlayerState(), PlayerState::Importing);
    EXPECT_FALSE(Frame().CommandAction(shell::ID_PLAY)->isEnabled());
    EXPECT_FALSE(Frame().CommandAction(shell::ID_FILE_OPEN)->isEnabled());
    Frame().close();
}

// Closing the window while a track is being written: the job stops at its next block, the window
// waits for it, and no unfinished file stays behind.
TEST_F(ImportTest, ClosingDuringTheCopyStopsTheJobAndLeavesNoUnfinishedFile)
{
    const DiscSpec disc = ShortDisc(2, 480);
    AttachDisc(disc);
    AddEntry(disc, "Artist / Album", {"a", "b"});
    StartApp();
    const std::string chosen = MakeFolder("closing");
    const std::string outDir = chosen + "/Artist - Album";
    m_picker->answers.push_back({true, chosen});
    CdImportJob* job = Frame().m_importJob.get();

    // The first file to appear in the output folder is the temporary file of track 1 (85 MB): the
    // stop the window's closing asks for is asked the moment it appears, from this thread, so that
    // it comes in the middle of the track however busy the GUI thread is.
    std::atomic<bool> writing {false};
    std::atomic<bool> done {false};
    std::thread watcher([&] {
        while (!done && !writing) {
            std::error_code error;
            writing
                = std::filesystem::directory_iterator(outDir, error) != std::filesystem::directory_iterator();
        }
        if (writing)
            job->RequestStop();
    });
    Frame().OnCdImport();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!writing && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    done = true;
    watcher.join();
    ASSERT_TRUE(writing);
    Frame().close();
    EXPECT_EQ(Frame().m_importJob, nullptr) << "the window waited for the job";

    EXPECT_EQ(FolderNames(outDir), std::vector<std::string> {"import.log"})
        << "track 1 stopped within the track, its file removed";
    EXPECT_EQ(LogTrackLines(outDir),
        (std::vector<std::string> {
            LogLine(disc, 1, "stopped", " 1 a.wav"), LogLine(disc, 2, "stopped", " 2 b.wav")}));
    EXPECT_EQ(Rows()[0].path, "D:\\Track01.cdda");
}

} // namespace
} // namespace importtest
