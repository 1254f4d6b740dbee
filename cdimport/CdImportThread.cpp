#include "cdimport/CdImportThread.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/CoverArt.h"
#include "cdaudio/DiscSubchannel.h"
#include "cdaudio/DiscToc.h"
#include "cdaudio/MusicBrainzClient.h"
#include "cdaudio/MusicBrainzDiscId.h"
#include "cdimport/CdImportJob.h"
#include "cdimport/DiscImage.h"
#include "cdimport/DiscSheets.h"
#include "cdimport/DiscTitles.h"
#include "cdimport/EarlierImportFiles.h"
#include "cdimport/FlacTrackTags.h"
#include "cdimport/FolderDialog.h"
#include "cdimport/FoundReadOffset.h"
#include "cdimport/HiddenAudio.h"
#include "cdimport/ImportFormat.h"
#include "cdimport/ImportLog.h"
#include "cdimport/ImportOutcome.h"
#include "cdimport/ImportTexts.h"
#include "cdimport/ImportWindow.h"
#include "cdimport/ProbedHiddenReader.h"
#include "cdimport/ProgressThrottle.h"
#include "cdimport/SanitizeFileName.h"
#include "cdimport/StalePartFiles.h"
#include "cdimport/UnwrittenFile.h"
#include "cdimport/VerificationLog.h"
#include "cdimport/WriteTextFile.h"
#include "encode/FlacEncodePool.h"
#include "encode/FlacPicture.h"
#include "engine/Crc32.h"
#include "engine/DeEmphasis.h"
#include "platform/path/Path.h"
#include "platform/ui/Messages.h"
#include "rip/AccurateRipLookup.h"
#include "rip/AccurateRipMatch.h"
#include "rip/DiscReader.h"
#include "rip/OffsetTrackReader.h"
#include "rip/RipSettings.h"
#include "rip/TrackChecksum.h"
#include "rip/TrackReaders.h"

namespace {

// Where a track's samples go as they are read: its encoder, or a buffer to keep until it is known
// whether the read stands.
using SampleSink = std::function<void(std::span<const std::uint8_t>)>;

SampleSink BufferSink(std::vector<std::uint8_t>& samples)
{
    return [&samples](std::span<const std::uint8_t> bytes) {
        samples.insert(samples.end(), bytes.begin(), bytes.end());
    };
}

// One run of the job. Everything that touches the window is a call the GUI thread carries out
// while this thread waits; a refused call means a stop was asked, and the run ends at once.
class ImportRun {
public:
    ImportRun(ImportWindow& window, CdImportJob& job)
        : m_window(window)
        , m_job(job)
        , m_player(window.Player())
    {
    }

    int Run();

private:
    template <class F> bool OnGui(F&& call) { return m_job.GuiCalls().Call(std::forward<F>(call)); }
    bool SetImporting(bool importing)
    {
        return OnGui([&] { m_window.SetImporting(importing); });
    }

    bool LookUp();
    // The release's front cover, saved beside the tracks and kept for the FLAC files.
    void FetchCover(const std::string& outDir);
    bool ListNumberedRows();
    // The disc's texts and its tracks' titles, for the sheets.
    cdimport::SheetDisc SheetTitles() const;
    bool ChooseOutputFolder(std::string& outDir);
    // The readers of the copy, at the drive's offset and in the import's mode.
    void MakeReaders();
    // Row 0 for the audio hidden before track 1 when it holds sound; otherwise the reason it is
    // not imported goes to the log. False when the window is closing.
    bool ListHiddenRow();
    // Copies every audio row in turn; false when the window closed meanwhile. m_results gets
    // one entry per row.
    bool CopyRows(const std::string& outDir);
    // Reads the open track into the encoder's open file as it goes, with the CRC-32 of its bytes.
    TrackResult::Status ReadTrack(
        const SampleSink& sink, std::uint32_t& crc, cdaudio::TrackReadPath readPath);
    // Smart mode: when the database does not confirm the first read of row k (audio track
    // `index`), `read` reads it again along the path it is given (true when that read is whole and
    // stands in for the first). The reader whose read the track keeps.
    template <class Read>
    rip::OffsetTrackReader* ReadAgainIfUnconfirmed(std::optional<rip::TrackReaders>& readers, std::size_t k,
        std::size_t index, rip::OffsetTrackReader* first, const rip::TrackChecksum& fresh, Read read);
    // GUI thread: the rows of the FLAC files written get their paths.
    bool ShowEncoded(
        const std::vector<FlacEncodePool::Outcome>& outcomes, const std::vector<std::string>& targets);
    // The image's one file, opened in the encoder before the first track is read.
    void BeginImage(FlacEncodePool& encoder, const std::string& outDir);
    // Every track read for the image gets the image's outcome.
    void TakeImageOutcome(
        const std::vector<FlacEncodePool::Outcome>& outcomes, const std::vector<bool>& read);
    void AddDataTracksWithoutRows();
    // The disc's file from the checksum database, fetched once: before the copy in smart mode,
    // which chooses by it what to read again, else after it.
    const rip::AccurateRipLookup& Database();
    // Gives every track read whole its verdict.
    std::vector<std::string> Verify();
    // The cue sheet and the playlist of the files written; those not written.
    std::vector<UnwrittenFile> WriteSheets(const std::string& outDir) const;
    // The image's cue sheet and the album's playlist beside it; those that could not be written.
    std::vector<UnwrittenFile> WriteImageSheet(const std::string& outDir) const;
    ImportLog::Header LogHeader() const;
    // Every write failed for want of the album folder: they all get its reason.
    void BlameTheFolder();
    // The names of the sound files this import wrote.
    std::vector<std::string> WrittenSoundFiles() const;
    // GUI thread: the path of the last row copied becomes its WAV file's.
    void ShowWritten();
    // GUI thread: the state, the progress bar, row 0 and the outcome of the copy.
    void ShowOutcome();

    struct Written {
        int row;
        std::string target;
    };

    ImportWindow& m_window;
    CdImportJob& m_job;
    cdaudio::CDDAFile& m_player;
    // The disc's rows as this job listed them, and the folder named after the disc.
    struct Row {
        std::string text, fileName, path;
    };
    std::vector<Row> m_rows;
    std::string m_folderName;
    std::optional<Written> m_written; // a row copied whose row still has its CD path
    std::string m_titleSource; // the source and the entry the titles came from
    ImportFormat m_format = ImportFormat::Wav;
    std::optional<cdimport::DiscImage> m_image; // for the image format
    std::vector<TrackResult> m_results;
    std::vector<UnwrittenFile> m_unwritten; // the files beside the tracks that could not be written
    // Sound files of an earlier import that the folder still holds, named in the outcome.
    std::vector<std::string> m_earlierFiles;
    // Why the album folder could not be made: the reason of every write into it ("no such file"
    // says nothing of a read-only disk).
    int m_folderErrno = 0;
    rip::RipSettings m_settings;
    std::string m_drive; // the drive's name, which keys its own read offset
    std::optional<rip::AccurateRipLookup> m_lookup;
    std::optional<rip::TrackReaders> m_readers; // none without a drive
    cdimport::HiddenAudio m_hidden; // what the probe of the range before track 1 found
    std::vector<int> m_readTwice; // smart mode: tracks read again securely
    std::vector<int> m_readSecurely; // smart mode: tracks no entry could confirm, read securely at once
    // The checksums of each track read to its end, by index into m_results.
    std::vector<std::optional<rip::TrackChecksum>> m_sums;
    bool m_untitled = false; // no source knew the disc: it goes under the default names
    // A service that did not know the disc, and the page where it can be added.
    std::string m_unknownAt;
    std::string m_submissionUrl;
    std::shared_ptr<const FlacPicture> m_cover;
    std::string m_coverFile; // its name in the album folder
    std::optional<TrackResult> m_hiddenSkipped; // the hidden range's log line when it is not imported
};

// The front cover's name in the album folder, before its extension.
constexpr std::string_view kCoverName = "cover";

// The numbers of the disc's audio tracks in order, as the checksum database counts them.
std::vector<int> AudioTrackNumbers(const cdaudio::CDDAFile& player)
{
    std::vector<int> numbers;
    for (const cdaudio::DiscTrack& track : cdaudio::TocOf(player).tracks) {
        if (track.audio)
            numbers.push_back(track.number);
    }
    return numbers;
}

// The disc sectors a track's samples come from at the read offset.
std::pair<std::uint32_t, std::uint32_t> SectorsRead(
    std::uint32_t start, std::uint32_t sectors, std::int32_t offset)
{
    const std::int64_t samples = rip::OffsetTrackReader::kSamplesPerSector;
    const std::int64_t first = std::int64_t {start} * samples + offset;
    const std::int64_t last = first + std::int64_t {sectors} * samples - 1;
    const auto sector = [&](std::int64_t sample) {
        return static_cast<std::uint32_t>(std::max<std::int64_t>(sample, 0) / samples);
    };
    return {sector(first), sector(last) + 1};
}

TrackResult::Status StatusOf(const SaveResult& saved)
{
    switch (saved.status) {
    case SaveResult::Status::Written:
        return TrackResult::Status::Ok;
    case SaveResult::Status::ReadError:
        return TrackResult::Status::ReadError;
    case SaveResult::Status::WriteError:
        return TrackResult::Status::WriteError;
    case SaveResult::Status::Stopped:
        break;
    }
    return TrackResult::Status::Stopped;
}

// The titles of the first source that knows the disc, or the default names. False when the user
// chose none of several entries or a stop was asked; a stop abandons the HTTP exchange under way.
bool ImportRun::LookUp()
{
    m_player.m_cancelLookup = &m_job.StopFlag();
    cdimport::FoundTitles titles;
    const cdimport::DiscTitles found = cdimport::FindDiscTitles(
        m_player,
        [this](const auto& lines) {
            std::optional<std::size_t> chosen;
            if (!OnGui([&] { chosen = m_window.ChooseDisc(lines); }))
                return std::optional<std::size_t>();
            return chosen;
        },
        titles,
        [this](std::string_view service) { OnGui([&] { m_window.ShowLookingUp(std::string(service)); }); });
    m_player.m_cancelLookup = nullptr;
    OnGui([&] { m_window.ShowLookupEnded(); });
    m_titleSource = std::move(titles.origin);
    m_unknownAt = std::move(titles.unknownAt);
    m_submissionUrl = std::move(titles.submissionUrl);
    m_untitled = found == cdimport::DiscTitles::Defaults;
    return found != cdimport::DiscTitles::Cancelled;
}

void ImportRun::FetchCover(const std::string& outDir)
{
    if (!m_player.m_release || m_job.StopFlag())
        return;
    cdaudio::MusicBrainzClient client(m_player.m_musicBrainz, &m_job.StopFlag());
    auto image = cdaudio::FetchFrontCover(client, m_player.m_release->id);
    if (!image)
        return;
    const std::string name = std::string(kCoverName) + image->extension;
    int error = 0;
    if (!WriteTextFile(
            platform::JoinPath(outDir, name), std::string(image->bytes.begin(), image->bytes.end()), &error))
        m_unwritten.push_back({name, error});
    else
        m_coverFile = name;
    m_cover = std::make_shared<const FlacPicture>(FlacPictureOf(image->mimeType, std::move(image->bytes)));
}

bool ImportRun::ListNumberedRows()
{
    m_folderName = cdimport::WindowTitle(m_player);
    const char letter = cdaudio::FindCDDrive({}, 'C');
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    m_player.GetAudioTrackRange(&first, &last);
    m_rows.clear();
    if (m_format == ImportFormat::FlacImage)
        m_image = cdimport::MakeDiscImage(cdaudio::TocOf(m_player), SheetTitles());
    for (std::uint32_t n = first; n <= last && n != 0; ++n) {
        const std::string t = cdimport::FileTitle(m_player, static_cast<int>(n));
        const int number = static_cast<int>(n);
        // Every track of the image is a range of its one file.
        m_rows.push_back({cdimport::NumberedTitle(number, cdimport::RowTitle(m_player, number)),
            m_image ? m_image->fileName : cdimport::TrackFileName(number, t, m_format),
            cdimport::CdTrackPath(letter, number)});
    }
    return OnGui([&] {
        m_window.SetTitle(m_folderName);
        m_window.ClearRows();
        for (const Row& row : m_rows)
            m_window.AddRow(row.text, row.fileName, row.path);
        if (m_untitled)
            m_window.ShowStatus(std::string(cdimport::kNoTitlesStatus));
        else if (!m_unknownAt.empty())
            m_window.ShowStatus(m_unknownAt + std::string(cdimport::kNotRegisteredStatus));
    });
}

cdimport::SheetDisc ImportRun::SheetTitles() const
{
    cdimport::SheetDisc disc;
    disc.performer = cdimport::Performer(m_player);
    disc.title = cdimport::DiscTitle(m_player);
    disc.discId = m_player.GetDiscId();
    const int first = m_player.m_firstTrack;
    for (int n = first; n < first + m_player.m_trackCount; ++n) {
        cdimport::SheetTrack& track = disc.tracks.emplace_back();
        track.number = n;
        track.title = cdimport::TrackTitle(m_player, n);
        track.performer = cdimport::TrackPerformer(m_player, n);
    }
    return disc;
}

// The picker, then the folder named after the disc inside the chosen one. False when the user
// cancelled, the choice had no path, or a stop was asked.
bool ImportRun::ChooseOutputFolder(std::string& outDir)
{
    std::string folderName = m_folderName;
    int result = CFolderDialog::kCancelled;
    const bool asked = OnGui([&] {
        CFolderDialog dialog(m_window.Picker());
        // The folder of the last import is offered first.
        dialog.m_initialPath = m_window.ImportFolder();
        result = dialog.DoModal();
        if (result == CFolderDialog::kConfirmed)
            m_window.SetImportFolder(dialog.m_folderPath);
        outDir = m_window.ImportFolder();
    });
    if (!asked || result != CFolderDialog::kConfirmed)
        return false;
    SanitizeFileName(folderName);
    outDir = platform::JoinPath(outDir, folderName);
    // An existing folder is simply used; any other failure shows in the writes that follow, under
    // the folder's reason.
    if (mkdir(outDir.c_str(), 0777) != 0 && errno != EEXIST) {
        m_folderErrno = errno;
        std::fprintf(stderr, "tolvane: cd import: mkdir(\"%s\") failed: %s\n", outDir.c_str(),
            std::strerror(m_folderErrno));
    }
    return true;
}

// While the tracks are copied, the player's notices reach the frame through a throttle.
class ThrottledProgress {
public:
    explicit ThrottledProgress(cdaudio::CDDAFile& player)
        : m_player(player)
        , m_owner(player.m_owner)
    {
        if (m_owner != nullptr) {
            m_throttle.emplace(*m_owner, kInterval);
            m_player.m_owner = &*m_throttle;
        }
    }
    ~ThrottledProgress() { m_player.m_owner = m_owner; }
    ThrottledProgress(const ThrottledProgress&) = delete;
    ThrottledProgress& operator=(const ThrottledProgress&) = delete;

    void Flush()
    {
        if (m_throttle)
            m_throttle->Flush();
    }

private:
    // Fifty updates a second keep the bar moving smoothly.
    static constexpr std::chrono::milliseconds kInterval {20};

    cdaudio::CDDAFile& m_player;
    platform::MessageOwner* m_owner;
    std::optional<ProgressThrottle> m_throttle;
};

std::uint32_t SectorsOf(const cdaudio::CDDAFile& player, int number)
{
    if (number == 0) {
        const auto hidden = player.AudioTrackWindow(cdimport::CdTrackPath('D', 0));
        return hidden ? hidden->end - hidden->first : 0;
    }
    if (number < 1 || number >= static_cast<int>(cdaudio::CDDAFile::kTrackSlots))
        return 0;
    const cdaudio::CDTrackEntry& track = player.m_tracks[static_cast<std::size_t>(number)];
    return track.end > track.start ? track.end - track.start : 0;
}

// What the disc tells of the track for the log, the tags and the sheet; the hidden range (0)
// shares track 1's flags.
void NoteDiscFacts(TrackResult& track, const cdaudio::CDDAFile& player, bool deEmphasis)
{
    const std::size_t n = track.number == 0 ? 1 : static_cast<std::size_t>(track.number);
    if (n >= cdaudio::CDDAFile::kTrackSlots)
        return;
    const cdaudio::CDTrackEntry& entry = player.m_tracks[n];
    if (track.number != 0) {
        track.gapSectors
            = entry.index00 != 0 && entry.index00 < entry.start ? entry.start - entry.index00 : 0;
        track.isrc = entry.isrc;
    }
    track.preEmphasis = (entry.control & cdaudio::CDDAFile::kControlPreEmphasis) != 0;
    track.deEmphasized = track.preEmphasis && deEmphasis;
}

void ImportRun::MakeReaders()
{
    if (!m_player.m_hDevice)
        return;
    const cdaudio::DiscToc toc = cdaudio::TocOf(m_player);
    m_readers.emplace(*m_player.m_hDevice, m_settings, toc.AudioEndSector(),
        m_lookup ? std::span<const rip::DbarChunk>(m_lookup->file.chunks) : std::span<const rip::DbarChunk>(),
        rip::AccurateRipIdsOf(toc));
}

bool ImportRun::ListHiddenRow()
{
    // The probe reads as the copy of row 0 will (no audio track has its index), so that the copy
    // goes on from what the probe read.
    rip::OffsetTrackReader* reader = nullptr;
    const auto window = m_player.AudioTrackWindow(cdimport::CdTrackPath('D', 0));
    if (m_readers && window) {
        reader = &m_readers->FirstRead(AudioTrackNumbers(m_player).size());
        m_readers->SetRangeEnd(
            SectorsRead(window->first, window->end - window->first, m_settings.readOffset).second);
    }
    m_hidden = cdimport::ProbeHiddenAudio(m_player, reader, m_job.StopFlag());
    const cdimport::HiddenAudio& hidden = m_hidden;
    if (hidden.kind == cdimport::HiddenAudio::Kind::None)
        return true;
    if (hidden.kind != cdimport::HiddenAudio::Kind::Sound) {
        TrackResult& skipped = m_hiddenSkipped.emplace();
        skipped.number = 0;
        skipped.sectors = hidden.sectors;
        skipped.skipped = cdimport::HiddenSkipWord(hidden.kind);
        skipped.status = hidden.kind == cdimport::HiddenAudio::Kind::Unreadable
            ? TrackResult::Status::ReadError
            : TrackResult::Status::Stopped;
        return true; // a stop asked meanwhile ends the copy that follows
    }
    const std::string title = cdimport::TrackTitle(m_player, 1) + std::string(cdimport::kHiddenSuffix);
    const std::string rowTitle = cdimport::RowTitle(m_player, 1) + std::string(cdimport::kHiddenSuffix);
    m_rows.insert(m_rows.begin(),
        {cdimport::NumberedTitle(0, rowTitle), cdimport::TrackFileName(0, title, m_format),
            cdimport::CdTrackPath(cdaudio::FindCDDrive({}, 'C'), 0)});
    return OnGui([&] {
        m_window.ClearRows();
        for (const Row& row : m_rows)
            m_window.AddRow(row.text, row.fileName, row.path);
    });
}

// One call per track: the path of the row copied before, the highlight of the row about to be
// copied and the progress range of its track, all carried out between two copies. A track that
// fails leaves no file and the next one is tried; after a full disk or a stop none is.
bool ImportRun::CopyRows(const std::string& outDir)
{
    ThrottledProgress progress(m_player);
    // The job's own copy of the rows it listed: the playlist ignores clicks in Importing, so the
    // window's rows keep the same order meanwhile.
    const std::vector<Row>& rows = m_rows;
    const std::vector<int> audio = AudioTrackNumbers(m_player);
    const int firstAudio = audio.empty() ? 0 : audio.front();
    const int lastAudio = audio.empty() ? 0 : audio.back();
    std::optional<rip::TrackReaders>& readers = m_readers;
    m_sums.assign(rows.size(), std::nullopt);
    bool ended = false;
    // FLAC: the tracks are read here in order, each streamed into its encoder on the pool's
    // workers as it is read; the image is one file, so one encoder.
    std::optional<FlacEncodePool> pool;
    std::vector<std::string> targets(rows.size());
    std::vector<bool> read(rows.size(), false);
    std::uint32_t lastTrack = 0;
    if (m_format != ImportFormat::Wav) {
        pool.emplace(cdaudio::CDDAFile::kTrackFormat, &m_job.CloseFlag(),
            m_image ? 1u : FlacEncodePool::DefaultWorkerCount());
        m_player.GetAudioTrackRange(nullptr, &lastTrack);
        if (m_image)
            BeginImage(*pool, outDir);
    }
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int row = static_cast<int>(k);
        TrackResult& track = m_results.emplace_back();
        track.number = static_cast<int>(cdaudio::CDDAFile::TrackNumberOf(rows[k].path));
        track.rowText = rows[k].text;
        track.fileName = rows[k].fileName;
        SanitizeFileName(track.fileName);
        track.sectors = SectorsOf(m_player, track.number);
        NoteDiscFacts(track, m_player, m_settings.deEmphasis);
        if (m_player.IsDataTrack(static_cast<std::uint32_t>(track.number))) {
            track.status = TrackResult::Status::Data;
            continue;
        }
        if (ended || m_job.StopFlag()) {
            track.status = TrackResult::Status::Stopped;
            continue;
        }
        if (!m_player.Open(rows[k].path)) {
            track.status = TrackResult::Status::ReadError;
            continue;
        }
        const auto range = static_cast<int>(std::min<std::uint32_t>(m_player.m_dataLength, INT_MAX));
        if (!OnGui([&] {
                ShowWritten();
                m_window.HighlightRow(row);
                m_window.SetProgressRange(range);
            })) {
            track.status = TrackResult::Status::Stopped; // the window is closing
            continue;
        }
        const std::string target = platform::JoinPath(outDir, track.fileName);
        const std::uint32_t start = m_player.m_firstSector;
        const auto [from, to] = SectorsRead(start, track.sectors, m_settings.readOffset);
        const std::size_t index
            = static_cast<std::size_t>(std::find(audio.begin(), audio.end(), track.number) - audio.begin());
        rip::OffsetTrackReader* reader = readers ? &readers->FirstRead(index) : nullptr;
        if (readers) {
            readers->SetRangeEnd(to);
            if (m_settings.mode == rip::ReadMode::Smart && !track.Hidden() && readers->ReadsSecurely(*reader))
                m_readSecurely.push_back(track.number);
        }
        const rip::TrackChecksum fresh(std::uint64_t {track.sectors} * platform::kCdFramesPerSector,
            track.number == firstAudio, track.number == lastAudio);
        // The hidden range has no checksums: the database has none for it.
        rip::TrackChecksum* sums = track.Hidden() ? nullptr : &m_sums[k].emplace(fresh);
        std::optional<DeEmphasis> deEmphasis;
        if (track.deEmphasized)
            deEmphasis.emplace(cdaudio::CDDAFile::kTrackFormat.nSamplesPerSec);
        // Row 0 takes from its probe what the probe read.
        std::optional<cdimport::ProbedHiddenReader> probed;
        if (track.Hidden() && reader != nullptr)
            probed.emplace(*reader, m_hidden);
        const cdaudio::TrackReadPath readPath {
            probed ? &*probed : static_cast<cdaudio::SectorReader*>(reader), sums,
            deEmphasis ? &*deEmphasis : nullptr};
        if (pool) {
            const std::uint64_t frames = std::uint64_t {track.sectors} * platform::kCdFramesPerSector;
            const auto begin = [&] {
                if (m_image)
                    return;
                TrackTags tags = FlacTrackTags(m_player, track.number, static_cast<int>(lastTrack));
                tags.preEmphasis = track.preEmphasis && !track.deEmphasized;
                tags.frontCover = m_cover;
                pool->Begin({k, target, {}, std::move(tags), {}}, frames);
            };
            const auto toPool = [&](std::span<const std::uint8_t> bytes) { pool->Add(bytes); };
            if (m_settings.mode == rip::ReadMode::Smart && !m_image) {
                // Streamed as it is read; a track read again keeps its first read aside in the
                // pool until the second is whole, so that its file holds one read or the other.
                begin();
                track.status = ReadTrack(toPool, track.crc32, readPath);
                if (track.status == TrackResult::Status::Ok)
                    reader = ReadAgainIfUnconfirmed(
                        readers, k, index, reader, fresh, [&](cdaudio::TrackReadPath again) {
                            pool->Restart();
                            std::uint32_t crc = 0;
                            const TrackResult::Status status = m_player.Open(rows[k].path)
                                ? ReadTrack(toPool, crc, again)
                                : TrackResult::Status::ReadError;
                            if (status == TrackResult::Status::Stopped) {
                                track.status = status; // the track stops whole: neither read is kept
                            } else if (status != TrackResult::Status::Ok) {
                                pool->Revert();
                            } else {
                                track.crc32 = crc;
                            }
                            return status == TrackResult::Status::Ok;
                        });
            } else if (m_image && m_settings.mode == rip::ReadMode::Smart) {
                // The image's one stream cannot take back a track: a track that may be read again
                // reaches it only once its read is kept.
                std::vector<std::uint8_t> samples;
                track.status = ReadTrack(BufferSink(samples), track.crc32, readPath);
                if (track.status == TrackResult::Status::Ok)
                    reader = ReadAgainIfUnconfirmed(
                        readers, k, index, reader, fresh, [&](cdaudio::TrackReadPath again) {
                            std::vector<std::uint8_t> second;
                            std::uint32_t crc = 0;
                            if (!m_player.Open(rows[k].path)
                                || ReadTrack(BufferSink(second), crc, again) != TrackResult::Status::Ok)
                                return false;
                            samples = std::move(second);
                            track.crc32 = crc;
                            return true;
                        });
                if (track.status == TrackResult::Status::Ok) {
                    begin();
                    pool->Add(samples);
                }
            } else {
                begin();
                track.status = ReadTrack(toPool, track.crc32, readPath);
            }
            progress.Flush();
            // The image is lost with any of its tracks: the others are not read in vain.
            ended = track.status == TrackResult::Status::Stopped
                || (m_image && track.status != TrackResult::Status::Ok);
            if (track.status != TrackResult::Status::Ok) {
                pool->Abandon();
                m_sums[k].reset();
                continue;
            }
            if (const auto unresolved = readers ? readers->Unresolved(*reader, from, to) : std::nullopt)
                track.verification.emplace().suspicious = unresolved;
            track.status = TrackResult::Status::Stopped; // until its encoder tells
            read[k] = true;
            if (!m_image) {
                targets[k] = target;
                pool->End();
            }
            continue;
        }
        // A stop asked for meanwhile ends the copy before its next block, and SaveAs removes the
        // unfinished file.
        SaveResult saved = m_player.SaveAs(target, &m_job.StopFlag(), readPath);
        // A second read that fails leaves the file of the first, which SaveAs replaces only whole;
        // a stop during it stops the track whole, as it would in its first read.
        bool diskFull = false;
        if (saved)
            reader
                = ReadAgainIfUnconfirmed(readers, k, index, reader, fresh, [&](cdaudio::TrackReadPath again) {
                      if (!m_player.Open(rows[k].path))
                          return false;
                      const SaveResult second = m_player.SaveAs(target, &m_job.StopFlag(), again);
                      diskFull = second.DiskFull();
                      const bool stopped = second.status == SaveResult::Status::Stopped;
                      if (second || (stopped && std::remove(target.c_str()) == 0))
                          saved = second;
                      return static_cast<bool>(second);
                  });
        progress.Flush();
        track.status = StatusOf(saved);
        track.writeErrno = saved.writeErrno;
        track.crc32 = saved.crc32;
        if (!saved) {
            m_sums[k].reset();
        } else if (const auto unresolved = readers ? readers->Unresolved(*reader, from, to) : std::nullopt) {
            track.verification.emplace().suspicious = unresolved;
            if (*unresolved > 0)
                track.status = TrackResult::Status::Suspicious;
        }
        if (saved)
            m_written = Written {row, target};
        // Every later file would fail on a full disk too.
        ended = saved.DiskFull() || diskFull || track.status == TrackResult::Status::Stopped;
    }
    if (m_image) {
        if (ended)
            pool->Abandon();
        TakeImageOutcome(pool->Finish(), read);
    } else if (pool && !ShowEncoded(pool->Finish(), targets)) {
        return false;
    }
    return !m_job.StopRequested();
}

template <class Read>
rip::OffsetTrackReader* ImportRun::ReadAgainIfUnconfirmed(std::optional<rip::TrackReaders>& readers,
    std::size_t k, std::size_t index, rip::OffsetTrackReader* first, const rip::TrackChecksum& fresh,
    Read read)
{
    // The hidden range has no checksums to judge it by, and is read once.
    rip::OffsetTrackReader* second
        = readers && first != nullptr && m_sums[k] ? readers->SecondRead(index, *first, *m_sums[k]) : nullptr;
    if (second == nullptr)
        return first;
    m_readTwice.push_back(m_results[k].number);
    rip::TrackChecksum sums = fresh;
    // The second read is de-emphasised afresh, as the first was.
    std::optional<DeEmphasis> deEmphasis;
    if (m_results[k].deEmphasized)
        deEmphasis.emplace(cdaudio::CDDAFile::kTrackFormat.nSamplesPerSec);
    if (!read(cdaudio::TrackReadPath {second, &sums, deEmphasis ? &*deEmphasis : nullptr}))
        return first;
    m_sums[k] = sums;
    return second;
}

TrackResult::Status ImportRun::ReadTrack(
    const SampleSink& sink, std::uint32_t& crc, cdaudio::TrackReadPath readPath)
{
    std::vector<std::uint8_t> block(m_player.GetCopyBlockSize());
    std::uint64_t position = 0;
    std::uint64_t done = 0;
    Crc32 sum;
    for (;;) {
        if (m_job.StopFlag())
            return TrackResult::Status::Stopped;
        const SourceRead read
            = m_player.ReadBlock(block.data(), static_cast<std::uint32_t>(block.size()), &position, readPath);
        if (read.failed)
            return TrackResult::Status::ReadError;
        if (read.bytes == 0)
            break;
        const auto bytes = std::span<const std::uint8_t>(block).first(read.bytes);
        sum.Add(bytes);
        sink(bytes);
        done += read.bytes;
        if (m_player.m_owner != nullptr)
            m_player.m_owner->PostMessage(platform::UM_SET_PROGRESS, static_cast<platform::WParam>(done), 0);
    }
    crc = sum.Value();
    return TrackResult::Status::Ok;
}

bool ImportRun::ShowEncoded(
    const std::vector<FlacEncodePool::Outcome>& outcomes, const std::vector<std::string>& targets)
{
    for (const FlacEncodePool::Outcome& outcome : outcomes) {
        TrackResult& track = m_results[outcome.index];
        track.status = outcome.result == EncodeResult::Written ? TrackResult::Status::Ok
            : outcome.result == EncodeResult::Failed           ? TrackResult::Status::WriteError
                                                               : TrackResult::Status::Stopped;
        track.writeErrno = outcome.writeErrno;
        if (track.status != TrackResult::Status::Ok) {
            track.crc32 = 0;
            track.verification.reset(); // nothing of it was written to verify
            m_sums[outcome.index].reset();
        } else if (track.verification && track.verification->suspicious.value_or(0) > 0) {
            track.status = TrackResult::Status::Suspicious;
        }
    }
    return OnGui([&] {
        ShowWritten();
        for (const FlacEncodePool::Outcome& outcome : outcomes)
            if (m_results[outcome.index].Written())
                m_window.SetRowPath(static_cast<int>(outcome.index), targets[outcome.index]);
    });
}

void ImportRun::BeginImage(FlacEncodePool& encoder, const std::string& outDir)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    m_player.GetAudioTrackRange(&first, &last);
    const std::string sheet = cdimport::ImageCueSheetText(*m_image);
    TrackTags tags = FlacAlbumTags(m_player, static_cast<int>(first), static_cast<int>(last), sheet);
    tags.frontCover = m_cover;
    encoder.Begin({0, platform::JoinPath(outDir, m_image->fileName), {}, std::move(tags),
                      cdimport::ImageFlacCueSheet(*m_image)},
        std::uint64_t {m_image->sectors} * platform::kCdFramesPerSector);
}

void ImportRun::TakeImageOutcome(
    const std::vector<FlacEncodePool::Outcome>& outcomes, const std::vector<bool>& read)
{
    const EncodeResult result = outcomes.empty() ? EncodeResult::Stopped : outcomes.front().result;
    const int writeErrno = outcomes.empty() ? 0 : outcomes.front().writeErrno;
    for (std::size_t k = 0; k < read.size() && k < m_results.size(); ++k) {
        if (!read[k])
            continue;
        TrackResult& track = m_results[k];
        track.status = result == EncodeResult::Written ? TrackResult::Status::Ok
            : result == EncodeResult::Failed           ? TrackResult::Status::WriteError
                                                       : TrackResult::Status::Stopped;
        track.writeErrno = writeErrno;
        if (track.status != TrackResult::Status::Ok) {
            track.crc32 = 0;
            track.verification.reset();
            m_sums[k].reset();
        } else if (track.verification && track.verification->suspicious.value_or(0) > 0) {
            track.status = TrackResult::Status::Suspicious;
        }
    }
}

// The log has a line for every track of the disc, also for a data session after the audio range.
void ImportRun::AddDataTracksWithoutRows()
{
    for (int n = 1; n <= m_player.m_trackCount; ++n) {
        const bool listed = std::any_of(
            m_results.begin(), m_results.end(), [n](const TrackResult& track) { return track.number == n; });
        if (!listed && m_player.IsDataTrack(static_cast<std::uint32_t>(n))) {
            TrackResult& track = m_results.emplace_back();
            track.number = n;
            track.sectors = SectorsOf(m_player, n);
            track.status = TrackResult::Status::Data;
        }
    }
    std::stable_sort(m_results.begin(), m_results.end(),
        [](const TrackResult& a, const TrackResult& b) { return a.number < b.number; });
}

const rip::AccurateRipLookup& ImportRun::Database()
{
    if (m_lookup)
        return *m_lookup;
    const rip::AccurateRipIds ids = rip::AccurateRipIdsOf(cdaudio::TocOf(m_player));
    rip::AccurateRipLookup& lookup = m_lookup.emplace();
    if (m_job.StopFlag()) {
        lookup.status = rip::AccurateRipLookup::Status::Unreachable; // nobody waits for the answer
    } else {
        lookup = rip::LookUpAccurateRip(
            m_settings.accurateRipUrl, ids, rip::AccurateRipLimits(&m_job.StopFlag()));
    }
    return lookup;
}

std::vector<std::string> ImportRun::Verify()
{
    const rip::AccurateRipIds ids = rip::AccurateRipIdsOf(cdaudio::TocOf(m_player));
    const rip::AccurateRipLookup& lookup = Database();
    const std::vector<int> audio = AudioTrackNumbers(m_player);
    for (std::size_t k = 0; k < m_sums.size() && k < m_results.size(); ++k) {
        if (!m_sums[k])
            continue;
        TrackResult& track = m_results[k];
        const auto at = std::find(audio.begin(), audio.end(), track.number);
        const auto index = static_cast<std::size_t>(at - audio.begin());
        const rip::TrackVerdict verdict = rip::MatchTrack(lookup.file.chunks, ids, index, *m_sums[k]);
        TrackVerification& verification
            = track.verification ? *track.verification : track.verification.emplace();
        verification.v1 = m_sums[k]->V1();
        verification.v2 = m_sums[k]->V2();
        verification.status = cdimport::ArStatus(lookup.status, verdict);
        if (verdict.offsetShift && *verdict.offsetShift != 0)
            verification.matchingOffset = m_settings.readOffset + *verdict.offsetShift;
    }
    return cdimport::ArHeaderLines(ids, lookup.url, m_settings.readOffset, m_settings.mode);
}

std::vector<UnwrittenFile> ImportRun::WriteSheets(const std::string& outDir) const
{
    if (m_image)
        return WriteImageSheet(outDir);
    cdimport::SheetDisc disc;
    disc.performer = cdimport::Performer(m_player);
    disc.title = cdimport::DiscTitle(m_player);
    disc.discId = m_player.GetDiscId();
    disc.musicBrainzDiscId = cdaudio::MusicBrainzDiscId(cdaudio::TocOf(m_player));
    const auto& release = m_player.m_release;
    // A cue sheet's catalogue number has 13 digits: an EAN-13, or a UPC-A with its leading 0; the
    // release's barcode, else the disc's own number.
    constexpr std::size_t kCatalogDigits = 13;
    if (release && release->barcode.size() == kCatalogDigits)
        disc.catalog = release->barcode;
    else if (release && release->barcode.size() == kCatalogDigits - 1)
        disc.catalog = "0" + release->barcode;
    else
        disc.catalog = m_player.m_mcn;
    for (const TrackResult& track : m_results) {
        if (!track.Written())
            continue;
        cdimport::SheetTrack& sheet = disc.tracks.emplace_back();
        sheet.number = track.number;
        sheet.fileName = track.fileName;
        sheet.title = cdimport::TrackTitle(m_player, track.number);
        sheet.performer = cdimport::TrackPerformer(m_player, track.number);
        const auto n = static_cast<std::size_t>(track.number);
        sheet.isrc = track.isrc;
        if (release && n >= 1 && n < release->tracks.size() && !release->tracks[n].isrc.empty())
            sheet.isrc = release->tracks[n].isrc;
        sheet.preEmphasis = track.preEmphasis && !track.deEmphasized && !track.Hidden();
        sheet.digitalCopy = n >= 1 && n < cdaudio::CDDAFile::kTrackSlots
            && (m_player.m_tracks[n].control & cdaudio::CDDAFile::kControlCopyPermitted) != 0;
        sheet.gapFrames = track.gapSectors;
        sheet.frames = track.sectors;
    }
    std::vector<UnwrittenFile> unwritten;
    if (disc.tracks.empty())
        return unwritten;
    const std::pair<std::string, std::string> sheets[] = {
        {cdimport::SheetFileName(disc, ".cue"), cdimport::CueSheetText(disc)},
        {cdimport::SheetFileName(disc, ".m3u8"), cdimport::PlaylistText(disc)},
    };
    for (const auto& [name, text] : sheets)
        if (int error = 0; !WriteTextFile(platform::JoinPath(outDir, name), text, &error))
            unwritten.push_back({name, error});
    return unwritten;
}

std::vector<UnwrittenFile> ImportRun::WriteImageSheet(const std::string& outDir) const
{
    const bool written = std::any_of(
        m_results.begin(), m_results.end(), [](const TrackResult& track) { return track.Written(); });
    if (!written)
        return {};
    // The album's playlist too, so that one an earlier import left lists this import's file.
    cdimport::SheetDisc single = m_image->disc;
    single.tracks.resize(std::min<std::size_t>(single.tracks.size(), 1));
    const std::pair<std::string, std::string> sheets[] = {
        {cdimport::SheetFileName(m_image->disc, ".cue"), cdimport::ImageCueSheetFile(*m_image)},
        {cdimport::SheetFileName(m_image->disc, ".m3u8"), cdimport::PlaylistText(single)},
    };
    std::vector<UnwrittenFile> unwritten;
    for (const auto& [name, text] : sheets)
        if (int error = 0; !WriteTextFile(platform::JoinPath(outDir, name), text, &error))
            unwritten.push_back({name, error});
    return unwritten;
}

void ImportRun::BlameTheFolder()
{
    if (m_folderErrno == 0)
        return;
    for (TrackResult& track : m_results)
        if (track.status == TrackResult::Status::WriteError)
            track.writeErrno = m_folderErrno;
    for (UnwrittenFile& file : m_unwritten)
        file.writeErrno = m_folderErrno;
}

std::vector<std::string> ImportRun::WrittenSoundFiles() const
{
    std::vector<std::string> names;
    for (const TrackResult& track : m_results)
        if (track.Written())
            names.push_back(track.fileName);
    return names;
}

// What the log says of the drive and the disc; the program's name comes from the window.
ImportLog::Header ImportRun::LogHeader() const
{
    ImportLog::Header header;
    header.drive = m_player.m_hDevice ? m_player.m_hDevice->DriveName() : std::string();
    header.discId = m_player.GetDiscId();
    header.titleSource = m_titleSource;
    header.musicBrainzDiscId = cdaudio::MusicBrainzDiscId(cdaudio::TocOf(m_player));
    header.submissionUrl = m_submissionUrl;
    header.coverArt = m_coverFile;
    return header;
}

void ImportRun::ShowWritten()
{
    if (m_written)
        m_window.SetRowPath(m_written->row, m_written->target);
    m_written.reset();
}

void ImportRun::ShowOutcome()
{
    ShowWritten();
    m_window.SetImporting(false);
    m_window.SetProgressPos(0);
    // Row 0, the first WAV file when it was written, becomes current and is opened.
    m_window.OpenRow(0);
    const ImportOutcome outcome = ImportOutcome::Of(m_results, m_unwritten, m_earlierFiles);
    // A disc imported under the default names says so also at the end.
    std::string status = outcome.statusText;
    if (m_untitled)
        status = std::string(cdimport::kNoTitlesStatus) + "。" + status;
    if (!m_unknownAt.empty())
        status = m_unknownAt + std::string(cdimport::kNotRegisteredStatus) + "。" + status;
    m_window.ShowStatus(status);
    const std::optional<std::int32_t> offset = cdimport::FoundReadOffset(m_results, m_settings.readOffset);
    if (!offset) {
        if (!outcome.message.empty())
            m_window.ShowMessage(outcome.message, ImportOutcome::kCaption);
    } else {
        // The tracks the database disagrees with are in the message; the offset that would match
        // them is offered for the next import of this drive.
        const std::string advice = cdimport::FoundReadOffsetText(*offset);
        const std::string text = outcome.message.empty() ? advice : outcome.message + "\n\n" + advice;
        if (m_window.ShowMessageWithAction(
                text, ImportOutcome::kCaption, std::string(cdimport::kSaveOffsetButton)))
            rip::SaveReadOffset(m_window.Profile(), m_drive, *offset);
    }
    if (!m_submissionUrl.empty())
        m_window.OfferSubmission(m_unknownAt, m_submissionUrl);
}

int ImportRun::Run()
{
    if (!SetImporting(true) || !OnGui([&] { m_format = m_window.Format(); }))
        return 0;
    if (!LookUp() || m_job.StopFlag()) {
        // The tracks stay listed as "トラック n": row 0 is opened, so that Play plays the disc.
        OnGui([&] {
            m_window.SetImporting(false);
            m_window.OpenRow(0);
            m_window.ShowStatus(std::string(cdimport::kImportCancelledStatus));
        });
        return 0;
    }
    if (!ListNumberedRows())
        return 0;
    std::string outDir;
    if (!ChooseOutputFolder(outDir)) {
        // Nothing was written: the playlist and the player go back to what they were.
        OnGui([&] {
            m_window.SetImporting(false);
            m_window.RestoreRows();
            m_window.ShowStatus(std::string(cdimport::kImportCancelledStatus));
        });
        return 0;
    }
    if (m_player.m_paused)
        m_player.TogglePauseDisc();
    m_player.Stop();
    cdimport::RemoveStalePartFiles(outDir);
    FetchCover(outDir);
    ImportLog::Header header = LogHeader();
    m_drive = header.drive;
    if (!OnGui([&] {
            header.program = m_window.ProgramName();
            m_settings = rip::ReadRipSettings(m_window.Profile(), m_drive);
            if (const auto url = m_window.AccurateRipUrl())
                m_settings.accurateRipUrl = *url;
        }))
        return 0;
    // What the sub-channel tells costs seeks: asked for at import only, once the folder is known.
    cdaudio::ReadDiscSubchannel(m_player);
    header.catalog = m_player.m_mcn;
    // The image's sheet places the gaps and codes just read.
    if (m_image)
        m_image = cdimport::MakeDiscImage(cdaudio::TocOf(m_player), SheetTitles());
    if (m_settings.mode == rip::ReadMode::Smart)
        Database();
    MakeReaders();
    if (!ListHiddenRow())
        return 0;
    const bool copied = CopyRows(outDir);
    header.verification = Verify();
    if (m_hiddenSkipped)
        m_results.push_back(*m_hiddenSkipped);
    if (m_settings.mode == rip::ReadMode::Smart)
        header.summary = cdimport::SmartReadLines(m_readTwice, m_readSecurely);
    AddDataTracksWithoutRows();
    for (UnwrittenFile& file : WriteSheets(outDir))
        m_unwritten.push_back(std::move(file));
    // Also when the window closed meanwhile: the log tells what the folder holds.
    header.date = ImportLog::Now();
    if (int error = 0; !ImportLog::Write(outDir, header, m_results, &error))
        m_unwritten.push_back({ImportLog::kFileName, error});
    BlameTheFolder();
    m_earlierFiles = cdimport::EarlierImportFiles(outDir, WrittenSoundFiles());
    OnGui([&] { m_window.AlbumImported(outDir); });
    if (!copied || !OnGui([&] { ShowOutcome(); }))
        return 0;
    const bool all
        = std::none_of(m_results.begin(), m_results.end(), [](const TrackResult& t) { return t.Failed(); });
    return all ? 1 : 0;
}

} // namespace

int CdImportThread(ImportWindow* window, CdImportJob& job)
{
    if (window == nullptr)
        return 0;
    return RunCdImport(*window, job);
}

int RunCdImport(ImportWindow& window, CdImportJob& job)
{
    return ImportRun(window, job).Run();
}

bool CdImportJob::Start(ImportWindow& window)
{
    return StartWork([this, &window] { CdImportThread(&window, *this); });
}
