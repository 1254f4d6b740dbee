/*
 * Plays audio-CD tracks and sound files as one source, with an open device deciding whether reads
 * go to the disc or to the base class. Open turns a path into a track number, a drive and a window
 * of sectors, and ReadBlock maps a frame position to a cursor in that window before ReadSectors
 * fills the buffer. QueueNext sets aside a second window, which TakeNextSource swaps in so that
 * reading goes on without reopening. The tables must have been read from the disc before a path
 * can be resolved; they hold absolute addresses, while windows hold logical sectors without the
 * lead-in. m_lock covers the queued window and the sector reads, because playback takes them on
 * another thread.
 */
#include "cdaudio/CDDAFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/path/Path.h"
#include "platform/ui/Messages.h"

namespace cdaudio {

namespace {

constexpr std::uint32_t kCdaFormatBytes = 24;

// The number "%d" reads at the start of text: spaces skipped, an optional sign, digits.
std::optional<long> ScanDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A sign or spaces without a digit after them give no number, which is different from the
    // number 0.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        return std::nullopt;
    }
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Further digits are consumed but no longer added, so a long run cannot overflow:
        // "12345678" stops at 1234567, still far outside the track range that callers check.
        if (value < 1'000'000) {
            value = value * 10 + (text[i] - '0');
        }
    }
    return negative ? -value : value;
}

} // namespace

long CDDAFile::TrackNumberOf(std::string_view path)
{
    const std::string_view name = platform::PathFindFileName(path);
    if (platform::StrCmpNI(name, "Track", 5) == 0) {
        // "Track05.cdda" leaves "05.cdda" and gives 5; "Track.cdda" has no digits and falls
        // through to 1, as does a name without the prefix.
        if (const auto number = ScanDecimal(name.substr(5))) {
            return *number;
        }
    }
    return 1;
}

CDDAFile::CDDAFile(platform::MessageOwner* owner)
    : CWaveFile(owner)
    , m_titles(cdaudio::kTitleRows)
{
    // Just looks up a letter, 0 when there is no CD-ROM drive; the device itself is opened later.
    m_driveLetter = FindCDDrive({}, 'C');
}

CDDAFile::~CDDAFile()
{
    CloseFile();
    ClearReadWindow();
    if (m_hDevice) {
        // Audio has to be stopped while the device is still there to take the command.
        m_hDevice->StopAudio();
        CloseDevice();
    }
}

std::uint32_t CDDAFile::GetBufferGranularity() const
{
    return IsDeviceOpen() ? platform::kCdSectorBytes : 0;
}

bool CDDAFile::IsOpen() const
{
    // An open device counts even when no track is selected, a state that ReadBlock answers with an
    // empty result.
    return IsDeviceOpen() || CWaveFile::IsOpen();
}

bool CDDAFile::IsDeviceOpen() const
{
    return m_hDevice != nullptr;
}

std::uint32_t CDDAFile::GetCopyBlockSize() const
{
    return kCopyBlockBytes;
}

std::optional<CDDAFile::TrackWindow> CDDAFile::AudioTrackWindow(std::string_view path) const
{
    // Only tracks the table of contents listed, with sectors after the lead-in, can be read.
    const long number = TrackNumberOf(path);
    if (number == 0) {
        return HiddenTrackWindow();
    }
    // Keeps the index inside m_tracks, as the number comes straight from a file name.
    if (number < 1 || number > 99) {
        return std::nullopt;
    }
    const CDTrackEntry& track = m_tracks[static_cast<std::size_t>(number)];
    if (track.adr != 1 || track.IsData() || track.start < platform::kCdLeadInSectors
        || track.end <= track.start) {
        return std::nullopt;
    }
    // The checks above keep these unsigned differences from wrapping. With a lead-in of 150
    // sectors, a track from 150 to 1650 becomes the window 0 to 1500.
    return TrackWindow {track.start - platform::kCdLeadInSectors, track.end - platform::kCdLeadInSectors};
}

std::optional<CDDAFile::TrackWindow> CDDAFile::HiddenTrackWindow() const
{
    const CDTrackEntry& first = m_tracks[1];
    // An index00 that was never found is 0 and fails the lead-in test. Otherwise the window runs
    // from INDEX 00 up to the start of track 1: with a lead-in of 150, addresses 150 and 2000 give
    // 0 to 1850.
    if (first.adr != 1 || first.IsData() || first.index00 < platform::kCdLeadInSectors
        || first.start <= first.index00) {
        return std::nullopt;
    }
    return TrackWindow {first.index00 - platform::kCdLeadInSectors, first.start - platform::kCdLeadInSectors};
}

bool CDDAFile::PreEmphasisAt(std::uint32_t lba) const
{
    // A track's gap before INDEX 01 carries the track's own flags.
    const auto gapOrStart
        = [](const CDTrackEntry& track) { return track.index00 != 0 ? track.index00 : track.start; };
    const std::uint32_t address = lba + platform::kCdLeadInSectors;
    // One past the last track, limited to the table's size: first track 1 with 12 tracks gives 13.
    const std::size_t end = std::min<std::size_t>(m_firstTrack + std::size_t {m_trackCount}, kTrackSlots);
    for (std::size_t n = m_firstTrack; n < end; ++n) {
        const CDTrackEntry& track = m_tracks[n];
        // Track 1 reaches back to address 0, so audio hidden before it takes its flags. Each other
        // track starts at its gap and ends where the next one's gap begins, the last at its own
        // end.
        const std::uint32_t from = n == 1 ? 0 : gapOrStart(track);
        const std::uint32_t to = n + 1 < end ? gapOrStart(m_tracks[n + 1]) : track.end;
        if (address >= from && address < to) {
            return (track.control & kControlPreEmphasis) != 0;
        }
    }
    return false;
}

bool CDDAFile::QueueNext(const std::string& path)
{
    // The earlier entry goes first, so a refused path leaves nothing queued.
    ClearQueued();
    // With no CD track open the base's queue is used, but a CD name is refused there, since a
    // track cannot follow a file.
    if (!m_hDevice || m_sectorCount == 0) {
        return !IsTrackName(path) && CWaveFile::QueueNext(path);
    }
    // The track of another drive, or a ".cda" file that would have to be read first, starts afresh.
    const std::string_view extension = platform::PathFindExtension(path);
    if (platform::StrCmpNI(extension, ".cdda", 5) != 0 || FindCDDrive(path, 'C') != m_driveLetter.load()) {
        return false;
    }
    const std::optional<TrackWindow> window = AudioTrackWindow(path);
    if (!window) {
        return false;
    }
    // The window is worked out before locking, so the playing thread is held up just for the
    // assignment.
    const std::lock_guard lock(m_lock);
    m_nextTrack = window;
    return true;
}

void CDDAFile::ClearQueued()
{
    {
        const std::lock_guard lock(m_lock);
        m_nextTrack.reset();
    }
    CWaveFile::ClearQueued();
}

bool CDDAFile::HasQueued() const
{
    {
        const std::lock_guard lock(m_lock);
        if (m_nextTrack) {
            return true;
        }
    }
    return CWaveFile::HasQueued();
}

bool CDDAFile::TakeNextSource()
{
    {
        const std::lock_guard lock(m_lock);
        if (m_nextTrack) {
            // The exchange empties the queue in the same step, so a queued track is taken once.
            // The source format needs no change, because all CD tracks share kTrackFormat.
            const TrackWindow next = *std::exchange(m_nextTrack, std::nullopt);
            m_firstSector = next.first;
            m_endSector = next.end;
            m_sectorCount = next.end - next.first;
            m_sectorCursor = 0;
            // A window of 750 sectors, ten seconds, makes 750 * 2352 = 1,764,000 bytes.
            m_dataLength = m_sectorCount * platform::kCdSectorBytes;
            m_bytesToEnd = m_dataLength;
            m_position = 0;
            return true;
        }
    }
    return CWaveFile::TakeNextSource();
}

void CDDAFile::ClearReadWindow()
{
    ClearQueued();
    m_firstSector = 0;
    m_endSector = 0;
    m_sectorCursor = 0;
    // A count of 0 stands for "no track": QueueNext and GetLengthMs then turn to the base class.
    m_sectorCount = 0;
    m_bytesToEnd = 0;
}

bool CDDAFile::IsTrackName(std::string_view path)
{
    const std::string_view extension = platform::PathFindExtension(path);
    return platform::StrCmpNI(extension, ".cda", 4) == 0 || platform::StrCmpNI(extension, ".cdda", 5) == 0;
}

bool CDDAFile::Open(const std::string& path)
{
    // Done before any check, so that a failed Open leaves neither the old track nor its queued
    // successor behind.
    CloseFile();
    ClearReadWindow();
    // No path is no track: an empty playlist row must not start the first drive's track 1.
    if (path.empty()) {
        return false;
    }

    const std::string_view extension = platform::PathFindExtension(path);
    bool cdTrack = false;
    // The two tests do not overlap: ".cdda" begins with ".cdd", so comparing four characters with
    // ".cda" fails. A ".cda" file that cannot be opened or parsed goes on to the base class as an
    // ordinary file.
    if (platform::StrCmpNI(extension, ".cda", 4) == 0) {
        if (auto file = platform::MmioFile::Open(path, platform::MmioFile::Mode::Read)) {
            cdTrack = ParseCdaFile(*file);
        }
    } else {
        cdTrack = platform::StrCmpNI(extension, ".cdda", 5) == 0;
    }
    if (!cdTrack) {
        // The device must go first, because ReadBlock sends reads to the disc as long as m_hDevice
        // is set.
        CloseDevice();
        return CWaveFile::Open(path);
    }

    const char letter = FindCDDrive(path, 'C');
    if (letter == 0) {
        return false;
    }
    // Another track on the drive already open reuses its device and tables; a different letter
    // needs OpenDrive, which reads the contents that AudioTrackWindow relies on below.
    if (!m_hDevice || letter != m_driveLetter) {
        if (!OpenDrive(letter)) {
            return false;
        }
    }

    const std::optional<TrackWindow> window = AudioTrackWindow(path);
    if (!window) {
        return false;
    }
    m_firstSector = window->first;
    m_endSector = window->end;
    m_sectorCount = window->end - window->first;
    m_sourceFormat = kTrackFormat;
    const std::uint32_t bytes = m_sectorCount * platform::kCdSectorBytes;
    m_dataLength = bytes;
    m_bytesToEnd = bytes;
    if (m_owner != nullptr) {
        m_owner->PostMessage(platform::UM_SET_PROGRESS, bytes, 0);
    }
    return true;
}

bool CDDAFile::ParseCdaFile(platform::MmioFile& file)
{
    platform::MMCKINFO riff;
    riff.fccType = platform::MakeFourCC("CDDA");
    if (!file.Descend(riff, nullptr, platform::MMIO_FINDRIFF)) {
        return false;
    }
    platform::MMCKINFO format;
    format.ckid = platform::MakeFourCC("fmt ");
    if (!file.Descend(format, nullptr, platform::MMIO_FINDCHUNK)) {
        return false;
    }
    // The track's details in these bytes are not needed: the name and the disc decide the track.
    std::array<std::uint8_t, kCdaFormatBytes> bytes {};
    // The size is tested before the read, and a file cut off inside the chunk fails on the short
    // read.
    if (format.cksize < kCdaFormatBytes || file.Read(bytes) != static_cast<std::int64_t>(bytes.size())) {
        return false;
    }
    file.Ascend(format);
    return true;
}

SourceRead CDDAFile::ReadBlock(std::uint8_t* buffer, std::uint32_t length, std::uint64_t* position)
{
    if (!m_hDevice) {
        return CWaveFile::ReadBlock(buffer, length, position);
    }
    const std::uint32_t blockAlign = m_sourceFormat.nBlockAlign;
    if (blockAlign == 0) {
        return {}; // the device is open but no track is
    }
    std::uint32_t n = 0;
    bool failed = false;
    {
        std::lock_guard lock(m_lock);
        // Rounds down to a whole sector: frame 1000 at 4 bytes is byte 4000, and 4000 / 2352 gives
        // sector 1, which begins at frame 588.
        m_sectorCursor = static_cast<std::uint32_t>(blockAlign * *position / platform::kCdSectorBytes);
        n = ReadSectors(buffer, length, &failed);
    }
    // No bytes can mean the end of the track or a read error; the flag tells the caller which.
    if (n == 0) {
        return {0, failed};
    }
    *position += n / blockAlign;
    return {n, false};
}

std::uint32_t CDDAFile::TrackLengthMs(std::string_view path) const
{
    if (platform::StrCmpNI(platform::PathFindExtension(path), ".cdda", 5) != 0)
        return 0;
    const long number = TrackNumberOf(path);
    // Track 0, the hidden audio, gets no length here, although AudioTrackWindow can open it.
    if (number < 1 || number > 99)
        return 0;
    const CDTrackEntry& track = m_tracks[static_cast<std::size_t>(number)];
    if (track.adr != 1 || track.IsData() || track.end <= track.start)
        return 0;
    return static_cast<std::uint32_t>(
        std::uint64_t {track.end - track.start} * 1000 / platform::kCdSectorsPerSecond);
}

std::uint32_t CDDAFile::GetLengthMs() const
{
    // One copy of the atomic is used throughout, so a track opened meanwhile on another thread
    // cannot mix two lengths.
    const std::uint32_t sectors = m_sectorCount;
    if (sectors == 0) {
        return CWaveFile::GetLengthMs();
    }
    using platform::kCdSectorsPerMinute, platform::kCdSectorsPerSecond;
    const auto minutes = static_cast<std::uint8_t>(sectors / kCdSectorsPerMinute);
    const auto seconds
        = static_cast<std::uint8_t>((sectors - minutes * kCdSectorsPerMinute) / kCdSectorsPerSecond);
    const std::uint32_t frames = sectors - minutes * kCdSectorsPerMinute - seconds * kCdSectorsPerSecond;
    // 20000 sectors are 4 minutes, 26 seconds and 50 sectors, so 266000 + 50 * 1000 / 75 = 266666
    // ms, the same truncated value that TrackLengthMs gets in one division.
    return (minutes * 60u + seconds) * 1000u + frames * 1000u / kCdSectorsPerSecond;
}

} // namespace cdaudio
