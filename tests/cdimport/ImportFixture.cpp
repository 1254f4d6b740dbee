/*
 * Gives the import tests a scripted folder picker, a fixture around the running application, and
 * functions that compute what an import should leave behind. A test usually attaches a disc, adds
 * database entries, calls StartApp, queues picker answers and runs the import, then reads back
 * rows, files, log and status. Expected samples, ids and log lines are derived from the DiscSpec,
 * not from the import's output, so the two sides can be compared. Waiting for the job has to keep
 * Qt events flowing.
 */
#include "tests/cdimport/ImportFixture.h"

#include <zlib.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdaudio/MusicBrainzDiscId.h"
#include "cdimport/CdImportJob.h"
#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/DriveTable.h"
#include "platform/ui/qt/GuiCallQueue.h"
#include "shell/FrameImportWindow.h"
#include "shell/MainFrame.h"
#include "shell/RecoderStatusBar.h"
#include "shell/SoundListCtrl.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/support/ChecksumReference.h"
#include "tests/support/WavWriter.h"
#include "tools/cddbserver/XmcdEntry.h"

namespace importtest {

platform::FolderChoice FakeFolderPicker::Browse(const platform::FolderBrowseRequest& request)
{
    titles.push_back(request.title);
    // Cleared first, so that a Browse whose callback selects nothing is recorded as "" and not as
    // the folder of the Browse before.
    m_selection.clear();
    if (request.callback)
        request.callback(*this, platform::BrowseEvent::Initialized, {});
    offered.push_back(m_selection);
    if (onBrowse)
        onBrowse();
    if (answers.empty())
        return {};
    const platform::FolderChoice answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

ImportTest::ImportTest()
    : m_database(std::filesystem::path(m_dir.Path()) / "cddb")
    , m_accurateRip(std::filesystem::path(m_dir.Path()) / "accuraterip")
    , m_server(m_database, m_accurateRip)
{
    platform::ResetDriveTable(false);
    std::filesystem::create_directories(m_database);
    std::filesystem::create_directories(m_accurateRip);
    // EXPECT and not ASSERT: ASSERT returns from the function with a value, which a constructor
    // does not allow.
    EXPECT_TRUE(m_server.Start());
    m_initialProfile["AccurateRip/ServerUrl"] = m_server.Url(cddbserver::CddbServer::kAccurateRipPath);
}

ImportTest::~ImportTest()
{
    // The application goes first, while the server it talks to still runs; the events it leaves
    // behind are then processed before the server stops.
    m_app.reset();
    Pump();
    m_server.Stop();
    platform::ResetDriveTable(false);
}

void ImportTest::AttachDisc(const discmaker::DiscSpec& disc, const std::string& name)
{
    std::string error;
    const std::string cue = discmaker::WriteDisc(disc, m_dir.Path(), name, error);
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for the
    // failure itself.
    ASSERT_FALSE(cue.empty()) << error;
    ASSERT_TRUE(platform::AttachImage(cue));
}

void ImportTest::AddEntry(const discmaker::DiscSpec& disc, const std::string& dtitle,
    const std::vector<std::string>& ttitles, const std::string& category)
{
    const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
    cddbserver::XmcdEntry entry;
    // The number of titles picks the tracks: two titles on a three-track disc take the starts of
    // tracks 1 and 2 and the end of track 2. There must be at least one title, as size() - 1 below
    // would wrap around, and no more titles than tracks.
    const std::vector<std::uint32_t> starts(
        layout.trackStart.begin(), layout.trackStart.begin() + static_cast<std::ptrdiff_t>(ttitles.size()));
    const std::uint32_t end = layout.trackEnd[ttitles.size() - 1];
    entry.discId = cdaudio::DiscIdText(cdaudio::CddbDiscId(starts, end));
    entry.frameOffsets = starts;
    entry.discLengthSeconds = end / platform::kCdSectorsPerSecond;
    entry.dtitle = dtitle;
    entry.ttitles = ttitles;
    ASSERT_TRUE(cddbserver::WriteEntry(m_database, category, entry));
}

void ImportTest::StartApp(const std::vector<std::string>& more)
{
    std::vector<std::string> args {"--freedb-url", m_server.Url()};
    args.insert(args.end(), more.begin(), more.end());
    ASSERT_TRUE(Start(args));
    auto picker = std::make_unique<FakeFolderPicker>();
    // Kept before the move: the import window owns the picker from then on, and the pointer is
    // good only as long as the window keeps it.
    m_picker = picker.get();
    Frame().GetImportWindow().SetPicker(std::move(picker));
    // Replaces the frame's job, so a pointer to the job must be taken after StartApp.
    Frame().m_importJob = std::make_unique<CdImportJob>(std::make_unique<platform::GuiCallQueue>());
}

std::string ImportTest::MakeFolder(const std::string& name)
{
    const std::string path = m_dir.File(name);
    std::filesystem::create_directories(path);
    return path;
}

bool ImportTest::RunImport()
{
    // When the command starts no job, the wait ends at once with true; the result tells that
    // nothing is running, not that tracks were imported.
    Frame().OnCdImport();
    return WaitForJob();
}

FaultyDevice& ImportTest::InstallFaultyDevice()
{
    cdaudio::CDDAFile& player = *Frame().m_player;
    // The wrapper takes over the drive the player holds now and then takes its place. The returned
    // reference is valid only until the player drops or replaces its device.
    auto device = std::make_unique<FaultyDevice>(std::move(player.m_hDevice));
    FaultyDevice& faulty = *device;
    player.m_hDevice = std::move(device);
    return faulty;
}

bool ImportTest::WaitForJob()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The job calls the picker on this thread and waits for it, so blocking here without
    // processing events would hang both. The pointer is tested on each round because it can become
    // null when the window closes.
    while (Frame().m_importJob && Frame().m_importJob->IsRunning()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    // Delivers what is still queued for the GUI thread when the job stops running, so that the
    // caller sees the final state.
    Pump();
    return true;
}

std::vector<Row> ImportTest::Rows() const
{
    CSoundListCtrl& list = View().GetListCtrl();
    std::vector<Row> rows;
    for (int k = 0; k < list.GetItemCount(); ++k) {
        rows.push_back({list.Rows().Title(k), list.Rows().FileName(k), list.Rows().Path(k)});
    }
    return rows;
}

std::string ImportTest::WindowTitle() const
{
    return Frame().windowTitle().toStdString();
}

std::vector<std::string> ImportTest::WavNames(const std::string& folder)
{
    std::vector<std::string> names = FolderNames(folder);
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(".wav"); });
    return names;
}

std::size_t ImportTest::CddbRequests() const
{
    const auto requests = m_server.Requests();
    // The same server also serves the checksum database, so only targets with a CDDB command are
    // counted.
    return static_cast<std::size_t>(std::count_if(requests.begin(), requests.end(),
        [](const auto& request) { return request.target.find("cmd=cddb") != std::string::npos; }));
}

std::vector<std::string> ImportTest::FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> ImportTest::WavSamples(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = test::ReadFile(path);
    constexpr std::size_t kHeader = 44;
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), "RIFF", 4) != 0
        || std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return {};
    std::uint32_t length = 0;
    // The length is little-endian at bytes 40 to 43, so it is read from the highest byte down: 10
    // B1 02 00 gives 0x0002B110, or 176400 bytes.
    for (int i = 3; i >= 0; --i)
        length = length << 8 | bytes[40 + static_cast<std::size_t>(i)];
    // A file cut short counts as no WAV file; bytes after the data are ignored.
    if (bytes.size() < kHeader + length)
        return {};
    return {bytes.begin() + kHeader, bytes.begin() + kHeader + length};
}

std::string ImportTest::LogText(const std::string& folder)
{
    const std::vector<std::uint8_t> bytes = test::ReadFile(folder + "/import.log");
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> ImportTest::LogTrackLines(const std::string& folder)
{
    std::vector<std::string> lines;
    std::istringstream text(LogText(folder));
    for (std::string line; std::getline(text, line);) {
        // Matches only at the start of the line, so the "total  tracks" line is left out.
        if (line.rfind("track ", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

std::string ImportTest::StatusText() const
{
    return Frame().GetStatusBar()->IdleText();
}

std::uint32_t TrackLba(const discmaker::DiscSpec& disc, int n)
{
    // Layout positions include the lead-in, logical sectors do not; n counts from 1.
    return discmaker::ExpectedLayout(disc).trackStart[static_cast<std::size_t>(n - 1)]
        - platform::kCdLeadInSectors;
}

namespace {

std::string LineHead(const discmaker::DiscSpec& disc, int n)
{
    const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
    const auto i = static_cast<std::size_t>(n - 1);
    char head[64];
    std::snprintf(head, sizeof head, "track %02d  sectors %u", n, layout.trackEnd[i] - layout.trackStart[i]);
    // The gap before INDEX 01, as the drive's sub-channel tells it.
    const std::uint32_t gap = disc.tracks[i].index0Sectors + disc.tracks[i].pregapSectors;
    return gap > 0 ? head + ("  gap " + std::to_string(gap)) : std::string(head);
}

} // namespace

std::string LogLine(const discmaker::DiscSpec& disc, int n, const std::string& status,
    const std::string& file, const std::string& ar)
{
    // A track that is not "ok" has dashes for its CRC and no checksum fields: track 1 of 480
    // seconds, stopped, reads: track 01  sectors 36000  crc32 --------  stopped  " 1 a.wav".
    std::string crc = "--------";
    std::string verification;
    if (status == "ok") {
        const std::vector<std::uint8_t> pcm = discmaker::TrackPcm(disc, n);
        char hex[16];
        std::snprintf(
            hex, sizeof hex, "%08lX", crc32(crc32(0L, Z_NULL, 0), pcm.data(), static_cast<uInt>(pcm.size())));
        crc = hex;
        // The database of the fixture holds no disc: the sums at offset 0, read securely.
        int first = 0;
        int last = 0;
        // Finds the first and last audio tracks, which the checksums treat specially. Data tracks
        // are passed over: audio, audio, data gives first 1 and last 2, not 3.
        for (int t = 1; t <= static_cast<int>(disc.tracks.size()); ++t) {
            if (!disc.tracks[static_cast<std::size_t>(t - 1)].data) {
                first = first == 0 ? t : first;
                last = t;
            }
        }
        const artest::Sums sums = artest::ReferenceSums(pcm, n == first, n == last);
        char fields[128];
        std::snprintf(fields, sizeof fields, "  arv1 %08X  arv2 %08X  ar %s  suspicious 0",
            static_cast<unsigned>(sums.v1), static_cast<unsigned>(sums.v2), ar.c_str());
        verification = fields;
    }
    return LineHead(disc, n) + "  crc32 " + crc + verification + "  " + status + "  \"" + file + "\"";
}

std::string DataLogLine(const discmaker::DiscSpec& disc, int n)
{
    return LineHead(disc, n) + "  data";
}

discmaker::DiscSpec ShortDisc(int tracks, double seconds)
{
    discmaker::DiscSpec disc;
    for (int i = 0; i < tracks; ++i) {
        discmaker::TrackSpec track;
        // The cast drops a fraction of a sector; the default 0.2 seconds makes 0.2 * 75 = 15
        // sectors.
        track.sectors = static_cast<std::uint32_t>(seconds * platform::kCdSectorsPerSecond);
        disc.tracks.push_back(track);
    }
    return disc;
}

std::string MusicBrainzIdOf(const discmaker::DiscSpec& disc)
{
    const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
    // First track number, last track number, end of the last track, then all starts; a data track
    // would be counted as audio here.
    return cdaudio::MusicBrainzDiscId(cdaudio::MusicBrainzToc {
        1, static_cast<int>(layout.trackStart.size()), layout.trackEnd.back(), layout.trackStart});
}

} // namespace importtest
