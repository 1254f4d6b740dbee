#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cdaudio/CDTrackEntry.h"
#include "cdaudio/CddbSettings.h"
#include "cdaudio/MusicBrainzSettings.h"
#include "cdaudio/TitleCandidate.h"
#include "cdaudio/TitleTable.h"
#include "cdaudio/TrackReadPath.h"
#include "engine/DeEmphasis.h"
#include "engine/WaveFile.h"
#include "platform/cdrom/CdDevice.h"
#include "platform/cdrom/CdSector.h"
#include "platform/mmio/MmioFile.h"

namespace cdaudio {

// The drive letter of a CD-ROM drive, or 0. A path of the form "X:\..." names drive X when X is
// a CD-ROM drive (returned in the case written); otherwise the letters from `start` up to 'Z' are
// tried. An empty path counts as no path.
char FindCDDrive(std::string_view path, char start);

// The player's one source: sound files (WAV, FLAC, Ogg, MP3) through CWaveFile, audio-CD tracks
// through raw sector reads, plus the drive access, the CD-Text reader and the CDDB settings behind
// the track and title tables.
//
// Threads: the operations that open, close or query the drive (Open, OpenDrive, OpenDevice,
// CloseDevice, ReadTOC, ReadCDText, GetAudioTrackRange) run on the controlling thread: the user-interface
// thread, or the import job while it runs (which stops the output first). ReadBlock and with it ReadSectors
// run on the engine's callback thread while playing and on the import thread in SaveAs, under m_lock. The
// tables are not locked: the import's rules keep their writers and readers apart. The read window is atomic
// because the time display reads the length while another thread may open a track.
class CDDAFile : public CWaveFile {
public:
    // The format of every CD track: PCM, 2 channels, 44100 Hz, 16 bits.
    static constexpr platform::WAVEFORMATEX kTrackFormat {1, 2, 44100, 176400, 4, 16, 18};
    // SaveAs copies a track in reads of 25 sectors.
    static constexpr std::uint32_t kCopyBlockBytes = 25 * platform::kCdSectorBytes;
    // Track numbers 1 to 99 are filled; the table has room for 1 to 100, indexed by number.
    static constexpr std::size_t kTrackSlots = 101;
    // Sessions 1 to 98 have a place in the session table, indexed by number.
    static constexpr std::size_t kSessionSlots = 99;
    // Attempts of the CD-Text read that OpenDrive makes.
    static constexpr int kCdTextAttempts = 5;

    explicit CDDAFile(platform::MessageOwner* owner);
    ~CDDAFile() override;

    // --- Track source -------------------------------------------------------------------------
    // kCdSectorBytes while a device is open, else 0.
    std::uint32_t GetBufferGranularity() const override;
    // A device or a file is open.
    bool IsOpen() const override;
    // A CD track ("X:\Track05.cdda" or a ".cda" track file) or a WAVE, FLAC, Ogg or MP3 file; an
    // empty path opens nothing. A CD track opens when the drive and track exist and the track is
    // audio; UM_SET_PROGRESS (track bytes, 0) is posted to the owner then.
    bool Open(const std::string& path) override;
    // Whole sectors from the sector holding frame *position; advances *position. A sector that
    // cannot be read after the retries fails the read.
    SourceRead ReadBlock(std::uint8_t* buffer, std::uint32_t length, std::uint64_t* position) override;
    // The open track's sector count * 1000 / 75, truncated; the base's without a track.
    std::uint32_t GetLengthMs() const override;
    // Length of the audio track that a CD path names on the open disc, from its table of contents
    // (as GetLengthMs counts it); 0 for anything else.
    std::uint32_t TrackLengthMs(std::string_view path) const;
    // Always kCopyBlockBytes.
    std::uint32_t GetCopyBlockSize() const override;
    // The copy of the open track (SaveAs) and a read of it (ReadBlock) along `path` for this one
    // call: the import's verified reading and checksums.
    using CWaveFile::SaveAs;
    SaveResult SaveAs(const std::string& target, const std::atomic<bool>* stop, cdaudio::TrackReadPath path);
    SourceRead ReadBlock(
        std::uint8_t* buffer, std::uint32_t length, std::uint64_t* position, cdaudio::TrackReadPath path);
    // Gapless: while a CD track plays, another audio track of the same disc (a ".cdda" name) is
    // queued, and the drive reads on into it when the playing one ends; while a file plays, the
    // base's queue. A CD track never follows a file, nor a file a CD track.
    bool QueueNext(const std::string& path) override;
    void ClearQueued() override;
    bool HasQueued() const override;
    bool TakeNextSource() override;
    // m_hDevice is set.
    virtual bool IsDeviceOpen() const;
    // The track a CD path names: the number after "Track" (any case) in the file name, read as
    // "%d" reads it, else 1.
    static long TrackNumberOf(std::string_view path);
    // The path names a CD track (".cdda" or ".cda"), not a WAVE file.
    static bool IsTrackName(std::string_view path);
    // True when the file is a RIFF "CDDA" file whose "fmt " chunk holds at least 24 bytes.
    bool ParseCdaFile(platform::MmioFile& file);

    // --- Drive access -------------------------------------------------------------------------
    // Opens the drive of `letter` (0: the first CD-ROM drive from C); a device open before is
    // closed only when the new one opened.
    bool OpenDevice(char letter);
    // Frees the tray and closes the device; m_hDevice is null afterwards.
    void CloseDevice();
    // Reads the full table of contents of the open device into the track and session tables.
    bool ReadTOC();
    // Takes a full-TOC reply (4-byte header, 11-byte descriptors) into the tables: steps 5 to 8 of
    // ReadTOC, on bytes.
    void TakeFullToc(std::span<const std::uint8_t> reply);
    // Closes what is open, opens the drive of `letter` (or the first CD-ROM drive), reads its table
    // of contents and its CD-Text.
    bool OpenDrive(char letter);
    // The disc's audio tracks, first and last (either pointer may be null); false without device.
    bool GetAudioTrackRange(std::uint32_t* first, std::uint32_t* last) const;
    // Whole sectors of the read window into buffer, at most size bytes; 0 at its end or on failure,
    // which sets *failed when given. A failed request is tried again (ReadCddaWithRetry).
    std::uint32_t ReadSectors(std::uint8_t* buffer, std::uint32_t size, bool* failed = nullptr);
    // Track n (1 to 99) is in the table of contents as a data track: the import skips it.
    bool IsDataTrack(std::uint32_t number) const;
    // Pauses or resumes the output and tells the drive; the new paused flag.
    bool TogglePauseDisc();

    // --- CD-Text ------------------------------------------------------------------------------
    // Asks the drive for CD-Text up to `attempts` times and fills m_titles; false (rows empty) when
    // every attempt failed, false (table untouched) without a device.
    bool ReadCDText(int attempts);
    // Fills m_titles (rows sized to m_trackCount + 1) from a CD-Text reply (4-byte header, 18-byte
    // packs): steps 4 and 5 of ReadCDText, on bytes.
    void TakeCdText(std::span<const std::uint8_t> reply);

    // --- Titles -------------------------------------------------------------------------------
    // The CDDB disc identifier of the audio range.
    std::uint32_t GetDiscId() const;
    // Row 0 of m_titles has an entry (a CD-Text read or a title lookup filled the table).
    bool HasTitles() const;

    // --- Drive and tables ---------------------------------------------------------------------
    std::atomic<char> m_driveLetter {0};
    std::unique_ptr<platform::CdDevice> m_hDevice; // the open drive, null when none

    std::uint8_t m_firstTrack = 0;
    std::uint8_t m_trackCount = 0;
    std::array<CDTrackEntry, kTrackSlots> m_tracks {}; // m_tracks[n] is track n
    std::uint32_t m_leadOut = 0; // absolute address of the last lead-out read
    std::uint8_t m_sessionCount = 0;
    std::array<std::uint8_t, kSessionSlots> m_sessionFirstTrack {}; // by session number
    std::array<std::uint32_t, kSessionSlots> m_sessionStart {}; // by session number
    std::string m_mcn; // the disc's catalogue number from the sub-channel; empty when none or not read

    // The sectors of an audio track, in logical sectors.
    struct TrackWindow {
        std::uint32_t first = 0;
        std::uint32_t end = 0; // the sector after its last
    };
    // The window of the audio track a CD path names on the open disc; nothing for a data track, a
    // number the table does not list or a track that starts in the lead-in.
    // Track 0 ("Track00.cdda") is the audio hidden before track 1, once the import has found
    // track 1's INDEX 00 (ReadDiscSubchannel).
    std::optional<TrackWindow> AudioTrackWindow(std::string_view path) const;
    // The control nibble's bits of a track mastered with pre-emphasis, and of one that may be copied.
    static constexpr std::uint8_t kControlPreEmphasis = 0x1;
    static constexpr std::uint8_t kControlCopyPermitted = 0x2;
    // Whether the track (or the gap before it) that holds logical sector lba has pre-emphasis.
    bool PreEmphasisAt(std::uint32_t lba) const;
    // Playback de-emphasises CD tracks with pre-emphasis while this is set (設定 > 再生). An
    // import's copy is filtered only as its read path says.
    std::atomic<bool> m_deEmphasize {true};
    // Read window of the open track, in logical sectors.
    std::atomic<std::uint32_t> m_firstSector {0};
    std::atomic<std::uint32_t> m_endSector {0};
    std::atomic<std::uint32_t> m_sectorCursor {0}; // sectors read, from m_firstSector
    std::atomic<std::uint32_t> m_sectorCount {0};
    std::uint64_t m_bytesToEnd = 0; // bytes of the open track: the read window's
    std::optional<TrackWindow> m_nextTrack; // the queued track, under m_lock

    // --- CDDB settings ------------------------------------------------------------------------
    std::string m_serverUrl {cdaudio::kDefaultServerUrl};
    std::string m_helloUser {cdaudio::kDefaultHelloUser};
    std::string m_helloHost {cdaudio::kDefaultHelloHost};
    std::string m_clientName {cdaudio::kClientName};
    std::string m_clientVersion {cdaudio::kClientVersion};
    int m_protoLevel = cdaudio::kDefaultProtoLevel;
    // When set, an HTTP exchange of the lookup is abandoned once it is true: how the CD import
    // ends a lookup that waits for a slow server. Set by the import thread while it looks up.
    const std::atomic<bool>* m_cancelLookup = nullptr;

    // The title table (see TitleTable.h), decoded by the rule of the source that filled it (the
    // CD-Text block's character code, the CDDB protocol level).
    cdaudio::TitleTable m_titles;
    // The disc's year as the title entry found gave it (a CDDB entry's DYEAR), UTF-8; CD-Text has
    // no pack for it, so every other way of filling the table empties it.
    std::string m_discYear;
    // The release the music database named the disc by (its set, ids, label); every other way of
    // filling the table empties it.
    std::optional<cdaudio::TitleRelease> m_release;
    // The music database's settings for the next lookup, set as the CDDB settings are.
    cdaudio::MusicBrainzSettings m_musicBrainz;

private:
    // The read path of the copy under way; plain reads otherwise.
    class ReadPathScope;
    cdaudio::TrackReadPath m_readPath;

    std::optional<TrackWindow> HiddenTrackWindow() const;
    // Playback's de-emphasis of the sectors read, ReadSectors on its thread under m_lock.
    void DeEmphasizePlayback(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> bytes);
    DeEmphasis m_playbackFilter;
    std::uint32_t m_filterNext = 0; // the sector after those the filter saw last

    void ClearReadWindow();
    void ClearTables();
    // Two-step READ TOC of the open device (length first, then the whole reply).
    bool ReadTocReply(const platform::TocRequest& request, std::vector<std::uint8_t>& reply);
};

} // namespace cdaudio
