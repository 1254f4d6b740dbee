#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/SaveResult.h"
#include "engine/SourceRead.h"
#include "engine/WaveData.h"
#include "engine/WaveOut.h"
#include "platform/mmio/MmioFile.h"

// The engine's source for RIFF WAVE files: opens a file, finds its format and sample data and hands
// sample bytes to the engine from a position in sample frames. Also writes any source, from its
// first frame to its end, as a new WAV file (SaveAs).
//
// Threads: Open, CloseFile, Stop and SaveAs run on the controlling thread (the user-interface
// thread or the import job). ReadAt runs on the engine's callback thread while playing and on the
// import thread inside WriteWave (both through ReadBlock); m_lock makes each seek-and-read one step, and a
// derived source takes it around its own reads. The user-interface thread reads m_position, m_dataLength and
// m_sourceFormat without the lock for the time display.
//
// Gapless playback: QueueNext opens the file that follows while this one plays; when a refill meets
// the end of the data, the engine takes the queued file (TakeNextSource, on the callback thread,
// under m_lock) and fills the rest of the buffer from it. Only a file of the same format is
// queued, so m_sourceFormat never changes while playing.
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
    // Opens a WAV file by path (closing what was open); the play position is 0 after it. False,
    // with nothing open, when the file cannot be read or is not a usable RIFF WAVE file.
    virtual bool Open(const std::string& path);
    // Reads whole frames, at most `length` bytes, at frame `*position` and advances it; no bytes at
    // the end or with nothing open, and no bytes with `failed` set when the source could not be read.
    virtual SourceRead ReadBlock(std::uint8_t* buffer, std::uint32_t length, std::uint32_t* position);
    // ReadBlock's bytes, for readers to whom a failure is the end (the engine).
    std::uint32_t ReadAt(std::uint8_t* buffer, std::uint32_t length, std::uint32_t* position);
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
    // Finds the chunks of an opened file and takes it on success (m_hmmio); on failure the caller
    // keeps it. Any format is accepted except one with nBlockAlign or nSamplesPerSec 0; the
    // extensible form is taken by its sub-format (see ReadFormatChunk).
    bool ParseWave(std::unique_ptr<platform::MmioFile>& file);
    // Opens `path` to play straight after the open WAV file, replacing one queued before. False
    // (nothing queued) when no WAV file is open, or `path` cannot be opened, holds no whole frame
    // or has another format.
    virtual bool QueueNext(const std::string& path);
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

    std::unique_ptr<platform::MmioFile> m_hmmio;
    platform::MMCKINFO m_riffChunk {};
    platform::MMCKINFO m_dataChunk {};
    std::uint32_t m_dataStart = 0; // file offset of the first sample byte
    platform::WAVEFORMATEX m_sourceFormat {}; // cbSize 18 once read
    std::atomic<std::uint32_t> m_position {0}; // play position in frames, ahead of what is heard
    std::atomic<std::uint32_t> m_dataLength {0}; // bytes of sample data
    std::uint32_t m_bytesToEnd = 0; // bytes from m_dataStart to the end of the file
    mutable std::mutex m_lock;

private:
    // The chunk walk of ParseWave into `found`; the file stays with the caller on failure.
    static bool FindWaveData(std::unique_ptr<platform::MmioFile>& file, WaveData& found);
    // Makes `found` the open file from its first frame (the format only when `withFormat`).
    void Adopt(WaveData& found, bool withFormat);

    std::unique_ptr<WaveData> m_next; // the queued file, under m_lock
};
