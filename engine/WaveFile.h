#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/PcmSource.h"
#include "engine/SaveResult.h"
#include "engine/SourceRange.h"
#include "engine/SourceRead.h"
#include "engine/WaveOut.h"
#include "platform/mmio/MmioFile.h"

// The engine's source for sound files: opens a file as a PcmSource (a WAV file read as it is, or
// a FLAC, Ogg or MP3 file decoded), and hands its sample bytes to the engine from a position in
// sample frames. Also writes any source, from its first frame to its end, as a new WAV file
// (SaveAs).
//
// Threads: Open, CloseFile, Stop and SaveAs run on the controlling thread (the user-interface
// thread or the import job). ReadAt runs on the engine's callback thread while playing and on the
// import thread inside WriteWave (both through ReadBlock); m_lock makes each seek-and-read one
// step, and a derived source takes it around its own reads. The user-interface thread reads
// m_position, m_dataLength and m_sourceFormat without the lock for the time display.
//
// Gapless playback: QueueNext opens the file that follows while this one plays; when a refill
// meets the end of the data, the engine takes the queued file (TakeNextSource, on the callback
// thread, under m_lock) and fills the rest of the buffer from it. Only a source that may follow
// the playing one (PcmSource::MayFollow: same family and format) is queued, so m_sourceFormat
// never changes while playing.
//
// A derived source stops the output in its own destructor (Stop or CloseOutput): when ~CWaveFile
// runs, the derived overrides of Read and ReadAt that the callback thread calls are gone.
class CWaveFile : public CWaveOut {
public:
    explicit CWaveFile(platform::MessageOwner* owner);
    ~CWaveFile() override;

    std::uint32_t Read(std::uint8_t* buffer, std::uint32_t length) override;

    bool TakeNextSource() override;

    // A source is open.
    virtual bool IsOpen() const;
    // Opens a sound file by path (closing what was open); the play position is 0 after it. False,
    // with nothing open and what is wrong with the file on stderr, when it cannot be read, is a
    // WAV file that cannot be played or is no FLAC, Ogg or MP3 file that can be decoded. A
    // problem already told by this player is not told again.
    virtual bool Open(const std::string& path);
    // Opens `range` of the sound file at `path` as the source (a track of a single-file album):
    // positions, the length and the end are the range's. Open's answer; false too, told on stderr,
    // when the range holds no frame of the file.
    bool OpenPart(const std::string& path, SourceRange range);
    // Reads whole frames, at most `length` bytes, at frame `*position` and advances it; no bytes at
    // the end or with nothing open, and no bytes with `failed` set when the source could not be read.
    virtual SourceRead ReadBlock(std::uint8_t* buffer, std::uint32_t length, std::uint64_t* position);
    // ReadBlock's bytes, for readers to whom a failure is the end (the engine).
    std::uint32_t ReadAt(std::uint8_t* buffer, std::uint32_t length, std::uint64_t* position);
    // Stops the output, keeping the play position.
    virtual void Stop();
    // Length of the source in milliseconds (rounded).
    virtual std::uint32_t GetLengthMs() const;
    // Bytes WriteWave asks for per read: a tenth of a second of the output format while a device is
    // open, of the source's own format otherwise (whole frames, at least one).
    virtual std::uint32_t GetCopyBlockSize() const;

    // Play position in milliseconds (rounded).
    std::uint32_t GetPositionMs() const;
    // Moves the play position to `ms` (at most the end of the data); what is already queued on the
    // device still plays. False with nothing open.
    bool SeekMs(std::uint32_t ms);
    // Stops the output, closes the file and forgets it.
    virtual void CloseFile();
    // Zeroes every member but the lock.
    void ClearFileState();
    // Takes the WAV data of an opened file (memory, for parsers under test) as the source, on
    // success the file with it; on failure the caller keeps it. `name` names it in messages.
    bool ParseWave(std::unique_ptr<platform::MmioFile>& file, std::string_view name = "WAV data");
    // Opens `path` to play straight after the open file, replacing one queued before. False
    // (nothing queued, nothing said) when no file is open, or `path` cannot be opened or may not
    // follow the open file (PcmSource::MayFollow).
    virtual bool QueueNext(const std::string& path);
    // QueueNext for `range` of `path`. When the open source is a range of the same file, the two
    // share one stream: the next track goes on where this one ends, with nothing opened again.
    bool QueueNextPart(const std::string& path, SourceRange range);
    // Forgets a queued file.
    virtual void ClearQueued();
    // A file is queued and not yet taken.
    virtual bool HasQueued() const;
    // Writes the whole source into a file opened for writing, ending at the first failure, and
    // before a block once `stop` (when given) is set. The file is not closed.
    SaveResult WriteWave(platform::MmioFile& file, const std::atomic<bool>* stop);
    // Writes the whole source as a WAV file at `path`, through a temporary file beside it that
    // replaces `path` only when everything was written; a failure or a stop removes it and leaves
    // `path` as it was. `stop` is looked at before every block: how the CD import stops.
    SaveResult SaveAs(const std::string& path, const std::atomic<bool>* stop = nullptr);

    // The length in milliseconds of the sound file at `path`, without making it the source; 0
    // when it cannot be opened. Says nothing: the player tells a problem when it opens the file.
    static std::uint32_t LengthMsOf(const std::string& path);
    // LengthMsOf and the file's title tag from one look at the file; false when it cannot be read.
    static bool ReadLengthAndTitle(const std::string& path, std::uint32_t& lengthMs, std::string& title);
    // The open file's title tag as UTF-8; empty when it has none (a WAV file) or none is open.
    const std::string& GetTitle() const { return m_title; }
    // The open source; the controlling thread's while the output is stopped (the callback thread
    // moves on to a queued one while playing).
    const PcmSource* Source() const { return m_source.get(); }
    // Whether the item whose end the owner has just been told of (UM_SOURCE_END; `movedOn` when
    // its wparam is kNextSourcePlays) could not be played whole (PcmSource::Damaged). Asked once
    // per notice, on the owner's thread.
    bool TakePartlyPlayed(bool movedOn);

    platform::WAVEFORMATEX m_sourceFormat {}; // cbSize 18 once read
    std::atomic<std::uint64_t> m_position {0}; // play position in frames, ahead of what is heard
    std::atomic<std::uint64_t> m_dataLength {0}; // bytes of sample data
    mutable std::mutex m_lock;

private:
    // Makes `source` the open one from its first frame.
    void Adopt(std::unique_ptr<PcmSource> source);
    // Tells a problem of a file on stderr unless this player told it before.
    void Tell(const std::string& problem);

    std::unique_ptr<PcmSource> m_source; // swapped under m_lock
    std::unique_ptr<PcmSource> m_next; // the queued file, under m_lock
    std::string m_title;
    // Whether each source the engine moved on from was damaged, oldest first, until the owner asks;
    // under m_lock.
    std::deque<bool> m_endedDamaged;
    // Problems told lately, so that opening the same bad file again says nothing new.
    std::deque<std::string> m_told;
};
