// Imports verified against the checksum database of the test server, whose file for the disc
// matches track 1, disagrees with track 2 and has no entry for track 3, with the drive's read
// offset at 0 and at +6: the files, the log, the cue sheet, the playlist and what the window tells;
// the offset found and saved for the drive, by an import and by 設定's detection.
// The database's sums and the expected samples come from the disc maker's bytes of each track,
// summed by the plain loops of ChecksumReference.h.
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cdaudio/DiscId.h"
#include "cdimport/ImportFormat.h"
#include "cdimport/ImportOutcome.h"
#include "platform/cdrom/CdSector.h"
#include "rip/AccurateRipDisc.h"
#include "rip/DbarFile.h"
#include "shell/MainFrame.h"
#include "shell/SettingsDlg.h"
#include "shell/TolvaneApp.h"
#include "tests/cdimport/ImportFixture.h"
#include "tests/encode/FlacReader.h"
#include "tests/support/ChecksumReference.h"
#include "tests/support/LayoutToc.h"

namespace importtest {
namespace {

constexpr std::size_t kSector = platform::kCdSectorBytes;
const std::string kFolder = "Band - Record";

// Long enough for frame 450 and its search range.
const discmaker::DiscSpec kDisc = discmaker::AudioDisc({7, 8, 6.5});

// TrackAt indexes the result by absolute byte position, so the tracks must follow one another
// without gaps, with the first one starting at LBA 0.
std::vector<std::uint8_t> DiscBytes()
{
    std::vector<std::uint8_t> bytes;
    for (int t = 1; t <= static_cast<int>(kDisc.tracks.size()); ++t) {
        const auto pcm = discmaker::TrackPcm(kDisc, t);
        bytes.insert(bytes.end(), pcm.begin(), pcm.end());
    }
    return bytes;
}

// Track t (from 0) as a drive with `offset` reads it: zeros outside the disc.
std::vector<std::uint8_t> TrackAt(std::size_t t, std::int32_t offset)
{
    // The disc is built once and kept, since an offset only moves the window that is cut from it.
    static const std::vector<std::uint8_t> disc = DiscBytes();
    const discmaker::Layout layout = discmaker::ExpectedLayout(kDisc);
    // The layout counts sectors with the lead-in included. The disc bytes start after it, so the
    // lead-in is taken off here.
    const std::uint32_t lba = layout.trackStart[t] - platform::kCdLeadInSectors;
    std::vector<std::uint8_t> track((layout.trackEnd[t] - layout.trackStart[t]) * kSector, 0);
    // The offset counts stereo samples of 4 bytes, so +6 starts every track 24 bytes later. The
    // sum is signed and 64 bits wide because a negative offset puts the start of track 1 below
    // zero.
    const std::int64_t from = (std::int64_t {lba} * platform::kCdFramesPerSector + offset) * 4;
    for (std::size_t i = 0; i < track.size(); ++i) {
        const std::int64_t at = from + static_cast<std::int64_t>(i);
        // Positions outside the disc keep the zero the vector was filled with. At +6 that is the
        // last 24 bytes of track 3, while the other tracks borrow 24 bytes from their successor.
        if (at >= 0 && at < static_cast<std::int64_t>(disc.size()))
            track[i] = disc[static_cast<std::size_t>(at)];
    }
    return track;
}

std::string ReadText(const std::string& path)
{
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class ImportVerifyTest : public ImportTest {
protected:
    ImportVerifyTest()
    {
        AttachDisc(kDisc);
        AddEntry(kDisc, "Band / Record", {"One", "Two", "Three"});
        const discmaker::Layout layout = discmaker::ExpectedLayout(kDisc);
        m_ids = rip::AccurateRipIdsOf(test::TocOfLayout(layout));
    }

    // The database file of a pressing read at `offset`.
    void WriteDatabase(std::int32_t offset)
    {
        rip::DbarChunk chunk {m_ids, {}};
        for (std::size_t t = 0; t < 3; ++t) {
            const auto track = TrackAt(t, offset);
            m_sums[t] = artest::ReferenceSums(track, t == 0, t == 2);
            const std::uint32_t frame450 = *artest::ReferenceFrame450(track, 0);
            chunk.tracks.push_back(t == 0 ? rip::DbarTrack {7, m_sums[t].v1, frame450}
                    : t == 1              ? rip::DbarTrack {4, m_sums[t].v1 ^ 0x100, frame450}
                                          : rip::DbarTrack {0, 0, 0});
        }
        const std::filesystem::path file = m_accurateRip / rip::DbarPath(m_ids);
        std::filesystem::create_directories(file.parent_path());
        const auto bytes = rip::EncodeDbar(std::vector {chunk});
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Gives the checksum part of a track's log line. m_sums holds the sums of the samples as read,
    // so track 2 is expected with its true v1 and not with the flipped one in the database.
    std::string Fields(std::size_t t, const char* ar) const
    {
        char text[96];
        std::snprintf(text, sizeof text, "arv1 %08X  arv2 %08X  ar %s", static_cast<unsigned>(m_sums[t].v1),
            static_cast<unsigned>(m_sums[t].v2), ar);
        return text;
    }

    rip::AccurateRipIds m_ids;
    // Overwritten by each WriteDatabase call, so Fields speaks for the offset written last.
    artest::Sums m_sums[3];
};

TEST_F(ImportVerifyTest, SomeTracksMatchAtOffsetsZeroAndSix)
{
    m_initialProfile["Import/Mode"] = "secure";
    StartApp();
    for (const std::int32_t offset : {0, 6}) {
        SCOPED_TRACE(offset);
        m_profile->values["Import/ReadOffset"] = offset == 0 ? "0" : "+6";
        WriteDatabase(offset);
        const std::string chosen = MakeFolder("offset" + std::to_string(offset));
        m_picker->answers = {{true, chosen}};
        ASSERT_TRUE(RunImport());
        const std::string outDir = chosen + "/" + kFolder;
        EXPECT_EQ(FolderNames(outDir),
            (std::vector<std::string> {" 1 One.wav", " 2 Two.wav", " 3 Three.wav", kFolder + ".cue",
                kFolder + ".m3u8", "import.log"}));
        const char* names[] = {" 1 One.wav", " 2 Two.wav", " 3 Three.wav"};
        for (std::size_t t = 0; t < 3; ++t)
            EXPECT_EQ(WavSamples(outDir + "/" + names[t]), TrackAt(t, offset)) << names[t];

        const std::string log = LogText(outDir);
        const std::string url = m_server.Url("/accuraterip/") + rip::DbarPath(m_ids);
        EXPECT_NE(
            log.find("accuraterip  " + cdaudio::DiscIdText(m_ids.id1) + "-" + cdaudio::DiscIdText(m_ids.id2)
                + "-" + cdaudio::DiscIdText(m_ids.cddb) + "  tracks 3\n" + "database  " + url
                + "\nread offset  " + (offset == 0 ? "0" : "+6") + "\nmode  secure\n"),
            std::string::npos)
            << log;
        const std::vector<std::string> lines = LogTrackLines(outDir);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[0].find(Fields(0, "accurate:7") + "  suspicious 0  ok"), std::string::npos)
            << lines[0];
        EXPECT_NE(lines[1].find(Fields(1, "mismatch") + "  suspicious 0  ok"), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find(Fields(2, "absent") + "  suspicious 0  ok"), std::string::npos) << lines[2];
        EXPECT_NE(log.find("\naccurate  1 of 3 tracks\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("would match"), std::string::npos)
            << "the offset is right; track 2's samples differ";

        // The mismatch is named; it is no failure.
        EXPECT_EQ(StatusText(), "3 曲を取り込みました");
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        EXPECT_EQ(m_dialogs->messages[0], "AccurateRip のデータベースと一致しない曲があります。\n 2 Two");
        m_dialogs->messages.clear();
        m_dialogs->captions.clear();

        const discmaker::Layout layout = discmaker::ExpectedLayout(kDisc);
        EXPECT_EQ(ReadText(outDir + "/" + kFolder + ".cue"),
            "PERFORMER \"Band\"\nTITLE \"Record\"\nREM DISCID "
                + cdaudio::DiscIdText(cdaudio::CddbDiscId(layout.trackStart, layout.trackEnd.back()))
                + "\nREM MUSICBRAINZ_DISCID " + MusicBrainzIdOf(kDisc)
                + "\n"
                  "FILE \" 1 One.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n    PERFORMER \"Band\"\n"
                  "    INDEX 01 00:00:00\n"
                  "FILE \" 2 Two.wav\" WAVE\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n    PERFORMER \"Band\"\n"
                  "    INDEX 01 00:00:00\n"
                  "FILE \" 3 Three.wav\" WAVE\n  TRACK 03 AUDIO\n    TITLE \"Three\"\n    PERFORMER "
                  "\"Band\"\n"
                  "    INDEX 01 00:00:00\n");
        EXPECT_EQ(ReadText(outDir + "/" + kFolder + ".m3u8"), " 1 One.wav\n 2 Two.wav\n 3 Three.wav\n");
    }
}

// A server that answers 200 with bytes that are not the disc's file: no track is verified, none is
// said to be absent from the database, and the outcome tells it.
TEST_F(ImportVerifyTest, AReplyThatCannotBeReadIsToldApart)
{
    StartApp();
    const std::filesystem::path file = m_accurateRip / rip::DbarPath(m_ids);
    for (const bool truncated : {false, true}) {
        SCOPED_TRACE(truncated ? "truncated" : "junk");
        WriteDatabase(0);
        if (truncated)
            std::filesystem::resize_file(file, std::filesystem::file_size(file) - 5);
        else
            std::ofstream(file, std::ios::binary | std::ios::trunc) << "<html>busy</html>";
        const std::string chosen = MakeFolder(truncated ? "truncated" : "junk");
        m_picker->answers = {{true, chosen}};
        ASSERT_TRUE(RunImport());
        const std::string outDir = chosen + "/" + kFolder;
        const std::vector<std::string> lines = LogTrackLines(outDir);
        ASSERT_EQ(lines.size(), 3u);
        for (std::size_t t = 0; t < 3; ++t)
            EXPECT_NE(lines[t].find(Fields(t, "unreadable") + "  suspicious 0  ok"), std::string::npos)
                << lines[t];
        const std::string log = LogText(outDir);
        EXPECT_NE(log.find("\naccurate  0 of 3 tracks\n"
                           "unreadable  3 of 3 tracks: the database's reply could not be read\n"),
            std::string::npos)
            << log;
        EXPECT_EQ(StatusText(), "3 曲を取り込みました");
        ASSERT_EQ(m_dialogs->messages.size(), 1u);
        EXPECT_EQ(m_dialogs->messages[0], ImportOutcome::kUnreadableReply);
        m_dialogs->messages.clear();
        m_dialogs->captions.clear();
    }
}

// A database of a drive that reads 6 samples later, imported at offset 0: nothing matches, the
// log tells which offset would, and so does the outcome box; burst mode says no suspicious count.
TEST_F(ImportVerifyTest, TheLogTellsTheOffsetThatWouldMatch)
{
    m_initialProfile["Import/Mode"] = "burst";
    StartApp();
    WriteDatabase(6);
    const std::string chosen = MakeFolder("wrong offset");
    m_picker->answers = {{true, chosen}};
    ASSERT_TRUE(RunImport());
    const std::string outDir = chosen + "/" + kFolder;
    const std::string log = LogText(outDir);
    EXPECT_NE(log.find("\nmode  burst\n"), std::string::npos);
    EXPECT_NE(log.find("\naccurate  0 of 3 tracks\n"
                       "track 01  read offset +6 would match the database\n"
                       "track 02  read offset +6 would match the database\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("suspicious 0  ok"), std::string::npos) << "burst reads once";
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0],
        "AccurateRip のデータベースと一致しない曲があります。\n 1 One\n 2 Two\n\n"
        "このドライブの読み取りオフセットは +6 サンプルのようです。「オフセットを保存」を押すと、設定 > 取込 "
        "のこのドライブの読み取りオフセットが +6 になり、次の取込から使われます。");
    EXPECT_EQ(m_dialogs->actions, std::vector<std::string> {"オフセットを保存"});
    EXPECT_EQ(m_profile->values.count("Import/ReadOffset/" + m_dir.File("disc.cue")), 0u)
        << "closed without saving";
}

// The offset found from a mismatching import is saved for the drive with the outcome's button, and
// the next import of that drive reads at it.
TEST_F(ImportVerifyTest, TheOffsetFoundIsSavedForTheDriveAndTheNextImportUsesIt)
{
    StartApp();
    WriteDatabase(6);
    const std::string drive = m_dir.File("disc.cue");
    m_dialogs->actionAnswers = {true};
    const std::string first = MakeFolder("first");
    m_picker->answers = {{true, first}};
    ASSERT_TRUE(RunImport());
    EXPECT_EQ(m_dialogs->actions, std::vector<std::string> {"オフセットを保存"});
    EXPECT_EQ(m_profile->values["Import/ReadOffset/" + drive], "+6");
    EXPECT_EQ(m_profile->values.count("Import/ReadOffset"), 0u) << "only this drive's offset is set";
    const std::string firstLog = LogText(first + "/" + kFolder);
    EXPECT_NE(firstLog.find("\nread offset  0\nmode  smart\n"), std::string::npos) << firstLog;
    // Neither confirmed track was: both were read again.
    EXPECT_NE(firstLog.find("\nread twice  01 02\nread securely  03\n"), std::string::npos) << firstLog;

    m_dialogs->messages.clear();
    m_dialogs->actions.clear();
    const std::string second = MakeFolder("second");
    m_picker->answers = {{true, second}};
    ASSERT_TRUE(RunImport());
    const std::string outDir = second + "/" + kFolder;
    const char* names[] = {" 1 One.wav", " 2 Two.wav", " 3 Three.wav"};
    for (std::size_t t = 0; t < 3; ++t)
        EXPECT_EQ(WavSamples(outDir + "/" + names[t]), TrackAt(t, 6)) << names[t];
    const std::string log = LogText(outDir);
    EXPECT_NE(log.find("\nread offset  +6\nmode  smart\n"), std::string::npos) << log;
    const std::vector<std::string> lines = LogTrackLines(outDir);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(Fields(0, "accurate:7") + "  ok"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(Fields(1, "mismatch") + "  suspicious 0  ok"), std::string::npos) << lines[1];
    // Track 2's samples differ at every offset: the offset read now is not put in doubt.
    ASSERT_EQ(m_dialogs->messages.size(), 1u);
    EXPECT_EQ(m_dialogs->messages[0], "AccurateRip のデータベースと一致しない曲があります。\n 2 Two");
    EXPECT_TRUE(m_dialogs->actions.empty());
}

// Smart mode, the default, keeps the one read of a track the database confirms, reads again
// securely a track it does not confirm, and reads securely at once a track no entry could confirm;
// for WAV files, which the first read writes, as for FLAC files, encoded from the read that stands.
TEST_F(ImportVerifyTest, SmartModeReadsTwiceOnlyTheTrackTheDatabaseDoesNotConfirm)
{
    StartApp();
    WriteDatabase(0);
    for (const ImportFormat format : {ImportFormat::Wav, ImportFormat::Flac}) {
        const std::string extension(ImportExtension(format));
        SCOPED_TRACE(extension);
        Frame().SetImportFormat(format);
        // Reads of more than one sector, by sector: the far reads that defeat the cache are single.
        std::map<std::uint32_t, int> reads;
        m_picker->onBrowse = [&] {
            InstallFaultyDevice().onReadSectors = [&reads](std::uint32_t lba, std::uint32_t count) {
                for (std::uint32_t s = lba; count > 1 && s < lba + count; ++s)
                    ++reads[s];
            };
        };
        const std::string chosen = MakeFolder("smart" + extension);
        m_picker->answers = {{true, chosen}};
        ASSERT_TRUE(RunImport());
        const std::string outDir = chosen + "/" + kFolder;
        const char* titles[] = {" 1 One", " 2 Two", " 3 Three"};
        for (std::size_t t = 0; t < 3; ++t) {
            const std::string path = outDir + "/" + titles[t] + extension;
            if (format == ImportFormat::Wav) {
                EXPECT_EQ(WavSamples(path), TrackAt(t, 0)) << path;
            } else {
                const auto decoded = test::ReadFlac(path);
                ASSERT_TRUE(decoded) << path;
                EXPECT_EQ(decoded->samples, TrackAt(t, 0)) << path;
            }
        }
        const std::string log = LogText(outDir);
        const std::vector<std::string> lines = LogTrackLines(outDir);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[0].find(Fields(0, "accurate:7") + "  ok"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find(Fields(1, "mismatch") + "  suspicious 0  ok"), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find(Fields(2, "absent") + "  suspicious 0  ok"), std::string::npos) << lines[2];
        EXPECT_NE(
            log.find("\naccurate  1 of 3 tracks\nread twice  02\nread securely  03\n"), std::string::npos)
            << log;
        // How often each sector was read: the fewest and the most reads of a track's sectors.
        const discmaker::Layout layout = discmaker::ExpectedLayout(kDisc);
        const auto readsOf = [&](std::size_t t) {
            int fewest = INT_MAX;
            int most = 0;
            for (std::uint32_t s = layout.trackStart[t] - platform::kCdLeadInSectors;
                 s < layout.trackEnd[t] - platform::kCdLeadInSectors; ++s) {
                fewest = std::min(fewest, reads[s]);
                most = std::max(most, reads[s]);
            }
            return std::pair(fewest, most);
        };
        EXPECT_EQ(readsOf(0), std::pair(1, 1)) << "confirmed: read once";
        EXPECT_EQ(readsOf(1), std::pair(3, 3)) << "not confirmed: read once, then twice securely";
        EXPECT_EQ(readsOf(2), std::pair(2, 2)) << "no entry could confirm it: read securely at once";
        m_dialogs->messages.clear();
        m_dialogs->captions.clear();
    }
}

// Handles events until `done` holds (false when it did not in time).
template <class Done> bool WaitUntil(Done done)
{
    QTimer tick;
    tick.start(10);
    const QDeadlineTimer deadline(30'000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// 設定 > 取込 lists the drive with its own offset; "データベースから検出" finds it from the disc and the
// database without importing, puts it in the table, and OK saves it for that drive. A disc the
// database does not know is said so; the button cancels a detection under way.
TEST_F(ImportVerifyTest, TheSettingsDetectTheDrivesOffsetFromTheDatabase)
{
    StartApp();
    WriteDatabase(-30);
    const std::string drive = m_dir.File("disc.cue");
    const auto dialog = std::make_unique<CSettingsDlg>(
        m_app->GetProfile(), *m_dialogs, std::vector<std::string> {"default"}, &Frame());
    auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("driveOffsets"));
    auto* detect = dialog->findChild<QPushButton*>(QStringLiteral("detectOffset"));
    auto* result = dialog->findChild<QLabel*>(QStringLiteral("detectResult"));
    ASSERT_TRUE(table && detect && result);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 0)->text().toStdString(), "D: " + drive);
    EXPECT_EQ(table->item(0, 1)->text(), QString());
    const auto detecting = [&] { return detect->text() == QStringLiteral("検出を中止"); };

    detect->click();
    EXPECT_TRUE(detecting());
    ASSERT_TRUE(WaitUntil([&] { return !detecting(); }));
    EXPECT_EQ(result->text().toStdString(),
        "このドライブの読み取りオフセットは -30 サンプルのようです（2 曲中 2 曲が一致）。OK "
        "を押すと保存します。");
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("-30"));
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_profile->values["Import/ReadOffset/" + drive], "-30");
    EXPECT_EQ(m_profile->values.count("Import/ReadOffset"), 0u) << "the default stays as it was";

    const auto again = std::make_unique<CSettingsDlg>(
        m_app->GetProfile(), *m_dialogs, std::vector<std::string> {"default"}, &Frame());
    table = again->findChild<QTableWidget*>(QStringLiteral("driveOffsets"));
    detect = again->findChild<QPushButton*>(QStringLiteral("detectOffset"));
    result = again->findChild<QLabel*>(QStringLiteral("detectResult"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("-30"));

    std::filesystem::remove(m_accurateRip / rip::DbarPath(m_ids));
    detect->click();
    ASSERT_TRUE(WaitUntil([&] { return !detecting(); }));
    EXPECT_EQ(result->text().toStdString(),
        "このディスクは AccurateRip のデータベースにありません。ほかのディスクで試してください。");

    // The database holds the answer back: the detection waits for it until cancelled.
    WriteDatabase(6);
    m_server.SetFault(cddbserver::Fault::Stall);
    const std::size_t asked = m_server.Requests().size();
    detect->click();
    ASSERT_TRUE(WaitUntil([&] { return m_server.Requests().size() > asked; }));
    EXPECT_TRUE(detecting());
    detect->click();
    ASSERT_TRUE(WaitUntil([&] { return !detecting(); }));
    EXPECT_EQ(result->text().toStdString(), "検出を中止しました。");
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("-30"));

    // A value typed that no drive has is refused, naming the drive.
    table->item(0, 1)->setText(QStringLiteral("+6000"));
    const auto before = m_profile->values;
    again->accept();
    EXPECT_NE(again->result(), QDialog::Accepted);
    ASSERT_FALSE(m_dialogs->messages.empty());
    EXPECT_EQ(m_dialogs->messages.back(),
        drive + " の読み取りオフセットは -5000 から +5000 までのサンプル数で入力してください。");
    EXPECT_EQ(m_profile->values, before);
}

} // namespace
} // namespace importtest
