#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/ui/MessageOwner.h"
#include "platform/waveout/WaveOutLayer.h"

// Plays a stream of PCM bytes on the wave output with two buffers that take turns. A derived class
// supplies the bytes through Read. Each time the device hands a buffer back, the engine refills it
// on the device's callback thread, queues it again and posts MM_WOM_DONE to its owner; when the
// buffer that held the last data comes back it posts UM_SOURCE_END once. A block shorter than the
// buffer (the last of a source) is played as it is, with nothing after it.
//
// Gapless: when a refill meets the end of the source and the source has a next one ready
// (TakeNextSource), the rest of the buffer is filled from that one, and once that buffer has been
// played UM_SOURCE_END is posted with wparam kNextSourcePlays: the next source is being heard.
//
// UM_SOURCE_END's lparam is the number of the Start whose playback ended (PlayNumber): an end
// posted just before the next Start is handled after it, and the owner tells the two apart.
//
// Threads: Start, CloseOutput, TogglePause and the destructor are called from one controlling
// thread at a time (the user-interface thread, or the import job while it runs). OnWaveOutMessage
// runs on the device's callback thread, and with it FillBuffer and Read. Notices are posted, never
// sent.
//
// MM_WOM_DONE carries wparam = the device and lparam = a WAVEHDR* whose lpData holds a copy of the
// first (up to kNoticeBytes) bytes of the block just queued (all silence when the buffer was not
// refilled). The copy belongs to the engine and stays readable and unchanged until kNoticeSlots
// later notices have been posted, across Start and CloseOutput, for the engine's whole life:
// the owner reads it while handling the notice and keeps no pointer.
class CWaveOut {
public:
    // Notices the owner may read after they were posted.
    static constexpr std::size_t kNoticeSlots = 8;
    // The spectrum display reads the first 4096 frames of a returned block: 16384 bytes of 16-bit
    // stereo, and up to kNoticeCapacity of larger frames.
    static constexpr std::uint32_t kNoticeFrames = 4096;
    static constexpr std::uint32_t kNoticeBytes = 16384;
    static constexpr std::uint32_t kNoticeCapacity = kNoticeFrames * 8 * 8; // 8 channels of 64 bits
    // UM_SOURCE_END's wparam when the source moved on to its next one without a gap.
    static constexpr platform::WParam kNextSourcePlays = 1;
    // A buffer duration outside 1..9999 ms keeps the one set before.
    static constexpr std::uint32_t kDefaultBufferMs = 100;
    static constexpr std::uint32_t kMaxBufferMs = 9999;

    explicit CWaveOut(platform::MessageOwner* owner);
    virtual ~CWaveOut();
    CWaveOut(const CWaveOut&) = delete;
    CWaveOut& operator=(const CWaveOut&) = delete;

    // The next sample bytes, at most `length`, written to `buffer`; 0 at the end of the source or
    // when it cannot be read. Called on the callback thread while playing.
    virtual std::uint32_t Read(std::uint8_t* buffer, std::uint32_t length);
    // Buffer lengths are cut down to a multiple of this (0: no constraint).
    virtual std::uint32_t GetBufferGranularity() const;
    // Moves the source on to its next one, when it has one ready in the same format; Read then
    // continues with that one's first bytes. Called on the callback thread. The engine's: false.
    virtual bool TakeNextSource();
    // One callback message of the device.
    virtual void OnWaveOutMessage(
        platform::HWAVEOUT device, std::uint32_t message, std::uintptr_t param1, std::uintptr_t param2);

    // Opens the device for `format` (a record with the mark 18 in cbSize) and starts playback from
    // the source's current position with buffers of `bufferMs`. False, with no device open, when
    // the record has no mark (nothing changes), when a buffer of that duration would not hold one
    // whole frame, when the device refuses the format, or when the source has no data. An open
    // device is closed first. No notice is posted for a failed Start.
    bool Start(const platform::WAVEFORMATEX& format, std::uint32_t bufferMs);
    // Counts the calls of Start; what UM_SOURCE_END carries as lparam. Any thread.
    std::uint32_t PlayNumber() const { return m_playNumber.load(); }
    // Why the last Start found no device: what the output was asked and what the system
    // answered. Empty when it opened one, or failed before the output was asked. The
    // controlling thread's, as Start.
    const std::optional<platform::WaveOutOpenError>& OpenError() const { return m_openError; }
    // Stops playback and closes the device; safe without one.
    void CloseOutput();
    // Pauses a running device or restarts a paused one; the new value of m_paused.
    bool TogglePause();
    // Refills one buffer from Read (and the sources after it); a short block shortens the
    // header's dwBufferLength to it. False when Read gave nothing.
    bool FillBuffer(platform::WAVEHDR& header);
    // Forgets the device: null handle, zero format and headers, flags cleared (m_busy kept).
    void ClearOutputState();
    // Bytes of each buffer while a device is open (a header's own length is the callback thread's:
    // it shortens for a last block).
    std::uint32_t BufferLength() const { return m_bufferLength; }

    static void WaveOutCallback(platform::HWAVEOUT device, std::uint32_t message, std::uintptr_t instance,
        std::uintptr_t param1, std::uintptr_t param2);

    // Output format: Start's record (kept when the device refused it); all zero after CloseOutput.
    platform::WAVEFORMATEX m_format {};
    platform::MessageOwner* m_owner = nullptr;
    platform::HWAVEOUT m_hWaveOut = nullptr;
    std::uint32_t m_bufferMs = kDefaultBufferMs;
    std::array<std::vector<std::uint8_t>, 2> m_buffers;
    std::array<platform::WAVEHDR, 2> m_headers {};
    // Set while CloseOutput takes the device down: a returned buffer is not refilled.
    std::atomic<int> m_stopping {0};
    std::atomic<int> m_paused {0};
    // Set while OnWaveOutMessage runs; admits one handler at a time.
    std::atomic<int> m_busy {0};
    std::atomic<std::uint32_t> m_playNumber {0};

    // Lets the owner read a notice's copy (read(data, length)) while the engine writes none. An
    // owner that falls kNoticeSlots notices behind reads a newer copy, but never a half-written one.
    template <typename Read> void ReadNotice(const platform::WAVEHDR& header, Read&& read) const
    {
        const std::lock_guard lock(m_noticeLock);
        read(header.lpData, header.dwBufferLength);
    }

private:
    struct NoticeSlot;

    void PostBufferDone(platform::HWAVEOUT device, platform::WAVEHDR& header, bool requeue);
    void Post(platform::MessageId message, platform::WParam wparam, platform::LParam lparam);
    int HeaderIndex(const platform::WAVEHDR* header) const;

    // Which headers are queued holding data: the last of them to come back ends the source.
    std::array<std::atomic<bool>, 2> m_holdsData {};
    // How often each buffer's block moved on to a next source; touched by the one running handler,
    // and by Start before the device runs.
    std::array<std::uint32_t, 2> m_sourceChanges {};
    std::uint32_t m_bufferLength = 0; // of both buffers while a device is open
    std::optional<platform::WaveOutOpenError> m_openError;
    std::unique_ptr<std::array<NoticeSlot, kNoticeSlots>> m_notices;
    std::size_t m_nextNotice = 0; // touched by the one running handler only
    mutable std::mutex m_noticeLock; // over the copies' contents and lengths
};
