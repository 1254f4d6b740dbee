/*
 * Places queued buffers on one running frame count and plays them into a sink from a worker
 * thread. Callers change the queue, pause and reset state under one mutex; the worker feeds the
 * sink, moves the played position on and returns each buffer whose end it has reached. After each
 * Advance, m_played <= m_handed <= m_queuedEnd, which the unsigned subtractions rely on. Callbacks
 * run with the mutex released, so they can queue the next buffer.
 */
#include "platform/waveout/PacedDevice.h"

#include <algorithm>
#include <cstring>

#include "platform/waveout/SoftwareVolume.h"
#include "platform/waveout/WaveOutBackend.h"

namespace platform {

namespace {

// Frames per hand-over: 10 ms, so a clocked sink is topped up in small steps.
constexpr std::uint32_t kChunksPerSecond = 100;
// How often a clocked sink is looked at while it plays.
constexpr auto kClockedPoll = std::chrono::milliseconds(5);
// Wake-up bounds while the wall clock paces.
constexpr auto kMinWake = std::chrono::milliseconds(1);
constexpr auto kMaxWake = std::chrono::milliseconds(100);
// Nothing to play: only a request wakes the thread, this is a safety net.
constexpr auto kIdleWake = std::chrono::seconds(1);

} // namespace

// The scratch buffer holds one hand-over: 44100 Hz with 4-byte frames gives 441 frames and 1764
// bytes. Below 100 Hz the division yields 0, so the minimum of one frame keeps HandFrames moving.
PacedDevice::PacedDevice(const WAVEFORMATEX& format, WaveOutDoneFn done, std::unique_ptr<PcmSink> sink)
    : m_format(format)
    , m_done(std::move(done))
    , m_sink(std::move(sink))
    , m_chunkFrames(std::max<std::uint32_t>(format.nSamplesPerSec / kChunksPerSecond, 1))
    , m_scratch(std::size_t {m_chunkFrames} * format.nBlockAlign)
    , m_clocked(m_sink->HasClock())
    , m_clockStart(Clock::now())
    , m_thread([this] { Run(); })
{
}

PacedDevice::~PacedDevice()
{
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PacedDevice::Write(WAVEHDR* header)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_queue.empty()) {
            // Idle until now: the clock starts with this buffer.
            m_clockBase = m_played;
            m_clockStart = Clock::now();
        }
        // Only whole frames count: 10 bytes of 4-byte frames queue 2 frames, and the last 2 bytes
        // are not played. A buffer shorter than a frame has start equal to end and is returned as
        // soon as the position gets there.
        const std::uint64_t frames = header->dwBufferLength / m_format.nBlockAlign;
        m_queue.push_back({header, m_queuedEnd, m_queuedEnd + frames});
        m_queuedEnd += frames;
    }
    m_wake.notify_all();
}

void PacedDevice::Pause()
{
    const std::lock_guard lock(m_mutex);
    if (m_paused)
        return;
    // Must be read before m_paused is set, because ClockPlayed returns the old base while paused.
    m_clockBase = ClockPlayed(Clock::now());
    m_paused = true;
    const std::uint64_t dropped = m_sink->Pause();
    // Frames the sink threw away are handed again after Restart, so m_handed steps back, but not
    // behind m_played. With 1000 handed, 700 played and 400 dropped, it returns to 700. The
    // headers concerned are still queued, since only played ones are removed.
    if (m_clocked)
        m_handed -= std::min(dropped, m_handed - m_played);
}

void PacedDevice::Restart()
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_paused)
            return;
        m_paused = false;
        m_clockStart = Clock::now();
        m_sink->Resume();
    }
    m_wake.notify_all();
}

void PacedDevice::Reset()
{
    std::unique_lock lock(m_mutex);
    // Each call takes a number and waits until the worker has served it, so one pass can release
    // several waiting callers.
    const std::uint64_t request = ++m_resetRequests;
    m_wake.notify_all();
    m_resetDone.wait(lock, [&] { return m_resetsDone >= request; });
}

std::size_t PacedDevice::Queued() const
{
    const std::lock_guard lock(m_mutex);
    return m_queue.size();
}

void PacedDevice::Run()
{
    std::vector<WAVEHDR*> finished;
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (m_resetsDone < m_resetRequests) {
            std::deque<Entry> returned;
            returned.swap(m_queue);
            m_sink->Drop();
            m_queuedEnd = m_handed = m_played = m_clockBase = 0;
            m_clockStart = Clock::now();
            // Read before the lock is released: a Reset arriving during the callbacks gets a
            // higher number and thus a pass of its own, which also returns buffers queued
            // meanwhile.
            const std::uint64_t request = m_resetRequests;
            lock.unlock();
            for (const Entry& entry : returned)
                m_done(entry.header);
            lock.lock();
            m_resetsDone = request;
            m_resetDone.notify_all();
            continue;
        }
        if (!m_paused && !m_queue.empty()) {
            Advance();
            while (!m_queue.empty() && m_queue.front().end <= m_played) {
                finished.push_back(m_queue.front().header);
                m_queue.pop_front();
            }
        }
        if (!finished.empty()) {
            // The callback may queue again: it runs without the lock.
            lock.unlock();
            for (WAVEHDR* header : finished)
                m_done(header);
            finished.clear();
            lock.lock();
            // A notification sent while the callbacks ran found nobody waiting, so quit, reset and
            // the queue are checked again before sleeping.
            continue;
        }
        m_wake.wait_for(lock, NextWake());
    }
}

void PacedDevice::Advance()
{
    if (m_clocked) {
        HandFrames(m_queuedEnd);
        const std::optional<std::uint64_t> pending = m_clocked ? m_sink->Pending() : std::nullopt;
        if (pending) {
            // With 1000 frames handed and 300 pending, 700 have been played. The maximum below
            // keeps the position from moving back if the sink's figure wavers.
            const std::uint64_t played = m_handed - std::min(*pending, m_handed);
            m_played = std::max(m_played, played);
            return;
        }
        // A sink without a clock of its own (ALSA's null and file PCMs), or one that failed: the
        // wall clock paces from what had been played by now.
        m_clocked = false;
        m_clockBase = m_played;
        m_clockStart = Clock::now();
    }
    m_played = std::max(m_played, ClockPlayed(Clock::now()));
    HandFrames(m_played);
}

std::uint64_t PacedDevice::ClockPlayed(Clock::time_point now) const
{
    if (m_paused)
        return m_clockBase;
    const double seconds = std::chrono::duration<double>(now - m_clockStart).count();
    const auto frames = static_cast<std::uint64_t>(std::max(seconds, 0.0) * m_format.nSamplesPerSec);
    // The cap stops the clock at the end of the queue: base 1000 plus half a second at 44100 Hz
    // gives 23050, but only 20000 if no more is queued.
    return std::min(m_clockBase + frames, m_queuedEnd);
}

void PacedDevice::HandFrames(std::uint64_t upTo)
{
    const std::uint32_t align = m_format.nBlockAlign;
    while (m_handed < upTo) {
        const std::uint64_t room = m_clocked ? m_sink->Room() : UINT64_MAX;
        if (room == 0)
            return;
        const std::uint64_t count = std::min({upTo - m_handed, room, std::uint64_t {m_chunkFrames}});
        // Gather [m_handed, m_handed + count) from the queued headers.
        std::uint64_t frame = m_handed;
        std::size_t out = 0;
        // A hand-over may span headers: from frame 300 with count 441, headers [0, 400) and [400,
        // 1000) supply 100 and 341 frames.
        for (const Entry& entry : m_queue) {
            if (frame >= m_handed + count)
                break;
            if (entry.end <= frame)
                continue;
            const std::uint64_t n = std::min(entry.end, m_handed + count) - frame;
            std::memcpy(m_scratch.data() + out, entry.header->lpData + (frame - entry.start) * align,
                static_cast<std::size_t>(n * align));
            out += static_cast<std::size_t>(n * align);
            frame += n;
        }
        const std::span<std::uint8_t> frames(m_scratch.data(), out);
        ApplySoftwareVolume(frames, m_format, CurrentWaveOutVolume());
        if (!m_sink->Take(frames))
            m_clocked = false; // a failed sink: play on by the clock rather than stall
        m_handed += count;
    }
}

PacedDevice::Clock::duration PacedDevice::NextWake() const
{
    if (m_paused || m_queue.empty())
        return kIdleWake;
    if (m_clocked)
        return kClockedPoll;
    const std::uint64_t left = m_queue.front().end - std::min(m_queue.front().end, m_played);
    // Sleeps until the front buffer should end: 2205 frames left at 44100 Hz give 50 ms.
    const auto wait = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(left) / m_format.nSamplesPerSec));
    return std::clamp<Clock::duration>(wait, kMinWake, kMaxWake);
}

} // namespace platform
