// Drive access of CDDAFile: finding and opening the drive, the table of contents, raw reads.
#include <algorithm>
#include <cstdio>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/ReadCddaWithRetry.h"
#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/DiscFormat.h"
#include "platform/cdrom/DriveTable.h"

namespace cdaudio {

namespace {

using platform::kAdrPosition, platform::kMaxTrackNumber, platform::kTocDescriptorBytes,
    platform::kTocHeaderBytes;
constexpr int kMaxSessionNumber = 98;
// Starting at C, 24 letters reach exactly to Z.
constexpr int kLettersScanned = 24;

// The full TOC request: format 2 with the MSF bit, which the old platform writes as the byte 0x82.
constexpr platform::TocRequest kFullTocRequest {platform::kTocFormatFullToc, true, 0};

// Gives the absolute frame count, with the two-second offset left in: 00:02:00 becomes 150.
std::uint32_t Address(std::uint8_t minutes, std::uint8_t seconds, std::uint8_t frames)
{
    return minutes * platform::kCdSectorsPerMinute + seconds * platform::kCdSectorsPerSecond + frames;
}

std::string RootPath(char letter)
{
    return std::string {letter, ':', '\\'};
}

} // namespace

char FindCDDrive(std::string_view path, char start)
{
    if (path.size() >= 3 && path[1] == ':' && path[2] == '\\'
        && platform::GetDriveType(RootPath(path[0])) == platform::DRIVE_CDROM) {
        return path[0];
    }
    for (int i = 0; i < kLettersScanned; ++i) {
        const char letter = static_cast<char>(start + i);
        if (platform::GetDriveType(RootPath(letter)) == platform::DRIVE_CDROM) {
            return letter;
        }
        if (letter == 'Z' || letter == 'z') {
            break;
        }
    }
    return 0;
}

bool CDDAFile::OpenDevice(char letter)
{
    if (letter == 0) {
        letter = FindCDDrive({}, 'C');
    }
    // The new drive is opened before the old one is closed, so a failed open leaves the current
    // device and letter as they were.
    auto device = letter == 0 ? nullptr : platform::OpenCdDrive(letter);
    if (!device) {
        return false;
    }
    if (m_hDevice) {
        CloseDevice();
    }
    m_hDevice = std::move(device);
    m_hDevice->SetMediaRemoval(false); // the tray stays free
    m_driveLetter = letter;
    return true;
}

void CDDAFile::CloseDevice()
{
    if (m_hDevice) {
        m_hDevice->SetMediaRemoval(false);
    }
    m_hDevice.reset();
}

// Fetches a reply of unknown size in two requests: one for the two length bytes, one for the
// whole. The caller must have checked m_hDevice, as ReadTOC and ReadCDText do.
bool CDDAFile::ReadTocReply(const platform::TocRequest& request, std::vector<std::uint8_t>& reply)
{
    // The first two bytes tell the reply's length without themselves.
    std::array<std::uint8_t, 2> head {};
    std::size_t returned = 0;
    if (!m_hDevice->ReadToc(request, head, returned) || returned < head.size()) {
        return false;
    }
    // The big-endian length leaves out its own two bytes, hence the plus 2; the further 1 and the
    // mask round an odd total up to even. A length of 45 makes 47 and so 48; 46 makes 48 as well.
    const std::size_t size = ((std::size_t {head[0]} << 8 | head[1]) + 2 + 1) & ~std::size_t {1};
    reply.assign(size, 0);
    if (!m_hDevice->ReadToc(request, reply, returned)) {
        return false;
    }
    // Cuts off the zero filling that a short transfer leaves, so the parsers count only bytes the
    // drive returned.
    reply.resize(std::min(returned, size));
    return true;
}

bool CDDAFile::ReadTOC()
{
    if (!m_hDevice) {
        return false;
    }
    std::vector<std::uint8_t> reply;
    if (!ReadTocReply(kFullTocRequest, reply)) {
        return false;
    }
    TakeFullToc(reply);
    return true;
}

void CDDAFile::ClearTables()
{
    m_tracks.fill({});
    m_mcn.clear();
    m_sessionFirstTrack.fill(0);
    m_sessionStart.fill(0);
    m_leadOut = 0;
    m_firstTrack = 1;
    m_trackCount = 0;
    m_sessionCount = 0;
}

// Rebuilds the track and session tables in the order of the reply. That order matters: a track
// takes its provisional end from the latest lead-out seen, so a session's lead-out descriptor has
// to precede its tracks. Trailing bytes too few for a whole descriptor are ignored.
void CDDAFile::TakeFullToc(std::span<const std::uint8_t> reply)
{
    ClearTables();
    int sessionMarker = -1;
    const std::size_t count
        = reply.size() < kTocHeaderBytes ? 0 : (reply.size() - kTocHeaderBytes) / kTocDescriptorBytes;
    for (std::size_t i = 0; i < count; ++i) {
        const auto d = reply.subspan(kTocHeaderBytes + i * kTocDescriptorBytes, kTocDescriptorBytes);
        const std::uint8_t session = d[0];
        const std::uint8_t adr = d[1] >> 4;
        const std::uint8_t point = d[3];
        if (point == platform::kTocPointLeadOut) {
            m_leadOut = Address(d[8], d[9], d[10]);
            continue;
        }
        if (point < 1 || point > kMaxTrackNumber || adr != kAdrPosition) {
            continue; // A0, A1, B0, C0 and other modes of the Q channel
        }
        CDTrackEntry& track = m_tracks[point];
        track.control = d[1] & 0x0F;
        track.adr = adr;
        track.start = Address(d[8], d[9], d[10]);
        track.end = m_leadOut;
        track.session = session;
        // The previous track ends where this one starts, unless it already ends earlier. With a
        // lead-out of 300000, track 1 first ends there and is cut to 20000 when track 2 starts at
        // 20000. In a later session the earlier lead-out lies below the new start and stays.
        if (point > 1 && track.start < m_tracks[point - 1u].end) {
            m_tracks[point - 1u].end = track.start;
        }
        // A drive that repeats descriptors must not push the count past the table.
        if (m_trackCount < kMaxTrackNumber) {
            ++m_trackCount;
        }
        // Sessions above 98 have no place in the session table.
        if (session != sessionMarker && session >= 1 && session <= kMaxSessionNumber
            && m_sessionCount < kMaxSessionNumber) {
            ++m_sessionCount;
            m_sessionFirstTrack[session] = point;
            m_sessionStart[session] = track.start;
            sessionMarker = session;
        }
    }
}

bool CDDAFile::OpenDrive(char letter)
{
    if (m_hDevice) {
        CloseDevice();
    }
    CloseFile();
    ClearReadWindow();
    const char drive = FindCDDrive(RootPath(letter), 'C');
    if (drive == 0) {
        std::fprintf(stderr,
            "tolvane: cd drive: no CD-ROM drive to open (no disc image attached, no kernel CD drive)\n");
        return false;
    }
    if (!OpenDevice(drive)) {
        return false;
    }
    if (!ReadTOC()) {
        CloseDevice();
        return false;
    }
    // CD-Text is optional, so its result does not decide the open. It comes after ReadTOC because
    // the title table is sized by m_trackCount.
    ReadCDText(kCdTextAttempts);
    return true;
}

// Narrows the range 1 to m_trackCount by the first track of each session. With audio tracks 1 to
// 10 and a data track 11 opening session 2, session 1 leaves a at 1 and session 2 sets b to 10.
// Either pointer may be null.
bool CDDAFile::GetAudioTrackRange(std::uint32_t* first, std::uint32_t* last) const
{
    if (!m_hDevice) {
        return false;
    }
    std::uint32_t a = m_firstTrack;
    std::uint32_t b = m_trackCount;
    for (std::uint32_t s = 1; s <= m_sessionCount; ++s) {
        const std::uint32_t t = m_sessionFirstTrack[s];
        if (m_tracks[t].IsData() && t > a) {
            b = t - 1;
        } else {
            a = t;
        }
    }
    if (first != nullptr) {
        *first = a;
    }
    if (last != nullptr) {
        *last = b;
    }
    return true;
}

std::uint32_t CDDAFile::ReadSectors(std::uint8_t* buffer, std::uint32_t size, bool* failed)
{
    const std::uint32_t at = m_firstSector + m_sectorCursor;
    // A cursor past the window (a position beyond the track) leaves nothing to read.
    const std::uint32_t remaining = m_endSector > at ? m_endSector - at : 0;
    const std::uint32_t count = std::min(size / platform::kCdSectorBytes, remaining);
    // Returning here leaves failed untouched, which lets the caller tell the end of the track, or
    // a buffer smaller than one sector, from a read error.
    if (count == 0 || !m_hDevice) {
        return 0;
    }
    const auto out = std::span(buffer, size);
    const bool read = m_readPath.reader != nullptr ? m_readPath.reader->Read(at, count, out)
                                                   : cdaudio::ReadCddaWithRetry(*m_hDevice, at, count, out);
    if (!read) {
        if (failed != nullptr) {
            *failed = true;
        }
        return 0;
    }
    // Advances only after a successful read, so a failed one can be repeated from the same sector.
    m_sectorCursor += count;
    const auto bytes = out.first(std::size_t {count} * platform::kCdSectorBytes);
    // The sink gets the samples before any de-emphasis step runs on the buffer.
    if (m_readPath.sink != nullptr) {
        m_readPath.sink->Add(bytes);
    }
    if (m_readPath.deEmphasis != nullptr) {
        m_readPath.deEmphasis->ProcessStereo16(bytes);
    } else if (m_readPath.reader == nullptr && m_readPath.sink == nullptr) {
        DeEmphasizePlayback(at, count, bytes);
    }
    return count * platform::kCdSectorBytes;
}

void CDDAFile::DeEmphasizePlayback(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> bytes)
{
    if (!m_deEmphasize || !PreEmphasisAt(lba)) {
        return;
    }
    // A seek or another track starts the filter afresh; reads that follow on go on with it.
    if (lba != m_filterNext) {
        m_playbackFilter.Reset();
    }
    // Reading 10 sectors at 1000 sets this to 1010; the filter state carries over only if the next
    // filtered read starts there.
    m_filterNext = lba + count;
    m_playbackFilter.ProcessStereo16(bytes);
}

bool CDDAFile::IsDataTrack(std::uint32_t number) const
{
    return number >= 1 && number <= kMaxTrackNumber && m_tracks[number].adr == kAdrPosition
        && m_tracks[number].IsData();
}

bool CDDAFile::TogglePauseDisc()
{
    const bool paused = TogglePause();
    if (m_hDevice) {
        // Tested only after TogglePause has run, so the drive is told the state that holds after
        // the toggle.
        if (m_paused != 0) {
            m_hDevice->PauseAudio();
        } else {
            m_hDevice->ResumeAudio();
        }
    }
    return paused;
}

} // namespace cdaudio
