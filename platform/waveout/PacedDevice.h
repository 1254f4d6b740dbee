#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/waveout/PcmSink.h"
#include "platform/waveout/WaveOutDevice.h"

// A wave output device that plays its queue into a sink on a thread of its own. A header is handed
// back once all its frames have been played: by the sink's own clock when it keeps one (ALSA's
// delay), otherwise by the wall clock. The process-wide volume is applied to a copy of the frames
// on their way to the sink.
namespace platform {

class PacedDevice final : public WaveOutDevice {
public:
    PacedDevice(const WAVEFORMATEX& format, WaveOutDoneFn done, std::unique_ptr<PcmSink> sink);
    ~PacedDevice() override;

    void Write(WAVEHDR* header) override;
    void Pause() override;
    void Restart() override;
    void Reset() override;
    std::size_t Queued() const override;

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        WAVEHDR* header;
        std::uint64_t start; // first frame, counted from the device's open
        std::uint64_t end;
    };

    void Run();
    // Hands the sink what it may take now and updates m_played.
    void Advance();
    std::uint64_t ClockPlayed(Clock::time_point now) const;
    void HandFrames(std::uint64_t upTo);
    Clock::duration NextWake() const;

    const WAVEFORMATEX m_format;
    const WaveOutDoneFn m_done;
    const std::unique_ptr<PcmSink> m_sink;
    const std::uint32_t m_chunkFrames; // at most this many frames per hand-over
    std::vector<std::uint8_t> m_scratch; // the frames with the volume applied

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_resetDone;
    std::deque<Entry> m_queue;
    std::uint64_t m_queuedEnd = 0; // frames queued so far
    std::uint64_t m_handed = 0; // frames handed to the sink
    std::uint64_t m_played = 0; // frames played
    bool m_clocked; // the sink's clock paces, until it says it keeps none
    // The wall clock: m_clockBase frames had been played at m_clockStart.
    std::uint64_t m_clockBase = 0;
    Clock::time_point m_clockStart;
    bool m_paused = false;
    bool m_quit = false;
    std::uint64_t m_resetRequests = 0;
    std::uint64_t m_resetsDone = 0;
    std::thread m_thread; // last: starts after everything above is set
};

} // namespace platform
