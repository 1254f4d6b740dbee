#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/waveout/WaveOutBackend.h"

namespace test {

class FakeWaveOutBackend;

// A wave device whose completions the test triggers one at a time. Completions run on the thread
// that calls Complete (so a test drives the engine's callback synchronously); Reset returns every
// queued header on the calling thread. Thread-safe.
class FakeWaveDevice final : public platform::WaveOutDevice {
public:
    FakeWaveDevice(std::shared_ptr<FakeWaveOutBackend> backend, const platform::WAVEFORMATEX& format,
        platform::WaveOutDoneFn done, bool recordPlayed = true);
    ~FakeWaveDevice() override;

    void Write(platform::WAVEHDR* header) override;
    void Pause() override;
    void Restart() override;
    void Reset() override;
    std::size_t Queued() const override;

    // Hands back the oldest queued header as played: its bytes are appended to Played() and the
    // done function runs on this thread. False when nothing is queued or the device is paused.
    bool Complete();
    // Complete() up to `count` times; how many were completed.
    std::size_t CompleteAll(std::size_t count = SIZE_MAX);

    const platform::WAVEFORMATEX& Format() const { return m_format; }
    bool Paused() const;
    // Everything "heard": the bytes of every completed header, in order.
    std::vector<std::uint8_t> Played() const;
    // The headers queued now, oldest first.
    std::vector<platform::WAVEHDR*> QueuedHeaders() const;
    // The operations called on the device, in order: "write", "pause", "restart", "reset".
    std::vector<std::string> Calls() const;
    std::size_t Writes() const;

private:
    std::shared_ptr<FakeWaveOutBackend> m_backend; // outlives its devices
    platform::WAVEFORMATEX m_format;
    platform::WaveOutDoneFn m_done;
    mutable std::mutex m_mutex;
    std::deque<platform::WAVEHDR*> m_queue;
    std::vector<std::uint8_t> m_played;
    std::vector<std::string> m_calls;
    std::size_t m_writes = 0;
    bool m_paused = false;
    bool m_recordPlayed;
};

// The backend that makes FakeWaveDevices. Install it with ScopedFakeWaveOut (or
// platform::InstallWaveOutBackend); it keeps track of the device open now.
class FakeWaveOutBackend final : public platform::WaveOutBackend,
                                 public std::enable_shared_from_this<FakeWaveOutBackend> {
public:
    platform::MMRESULT Open(const platform::WAVEFORMATEX& format, platform::WaveOutDoneFn done,
        std::unique_ptr<platform::WaveOutDevice>& device, platform::WaveOutOpenError& error) override;

    // Later opens fail with WAVERR_BADFORMAT (like a device refusing the format) while set.
    void RefuseFormats(bool refuse);
    // Later opens fail with MMSYSERR_ERROR, as an output that is not there, while set: the
    // refusal names the output "fake" and answers `answer`.
    void FailOpens(bool fail, std::string answer = "No such device");
    // Whether devices opened later keep what they played for Played() (on by default; off for
    // long runs such as benchmarks).
    void RecordPlayed(bool record);
    // The device open now (null when none); valid until it is closed.
    FakeWaveDevice* Device() const;
    // How many opens succeeded so far.
    std::size_t Opens() const;

private:
    friend class FakeWaveDevice;
    void Closed(FakeWaveDevice* device);

    mutable std::mutex m_mutex;
    FakeWaveDevice* m_device = nullptr;
    std::size_t m_opens = 0;
    bool m_refuse = false;
    bool m_fail = false;
    std::string m_answer;
    bool m_recordPlayed = true;
};

// Installs a FakeWaveOutBackend for its lifetime and restores the previous backend after.
class ScopedFakeWaveOut {
public:
    ScopedFakeWaveOut();
    ~ScopedFakeWaveOut();
    ScopedFakeWaveOut(const ScopedFakeWaveOut&) = delete;
    ScopedFakeWaveOut& operator=(const ScopedFakeWaveOut&) = delete;

    FakeWaveOutBackend& Backend() { return *m_backend; }
    // The device open now; null when none.
    FakeWaveDevice* Device() const { return m_backend->Device(); }

private:
    std::shared_ptr<FakeWaveOutBackend> m_backend;
    std::shared_ptr<platform::WaveOutBackend> m_previous;
};

} // namespace test
