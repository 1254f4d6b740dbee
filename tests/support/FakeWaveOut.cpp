/*
 * Stands in for wave output in memory, so that a test decides when each buffer counts as played.
 * The backend's Open makes a device and remembers it; Write queues headers on it, and Complete or
 * Reset hands them back through the done function. Backend and device each guard their state with
 * their own mutex. The done function runs with the device's mutex released, so it may call the
 * device again.
 */
#include "tests/support/FakeWaveOut.h"

#include <algorithm>
#include <utility>

namespace test {

FakeWaveDevice::FakeWaveDevice(std::shared_ptr<FakeWaveOutBackend> backend,
    const platform::WAVEFORMATEX& format, platform::WaveOutDoneFn done, bool recordPlayed)
    : m_backend(std::move(backend))
    , m_format(format)
    , m_done(std::move(done))
    , m_recordPlayed(recordPlayed)
{
}

FakeWaveDevice::~FakeWaveDevice()
{
    // Takes the device out of the backend, so that Device() does not return a pointer to a
    // destroyed one.
    m_backend->Closed(this);
}

void FakeWaveDevice::Write(platform::WAVEHDR* header)
{
    const std::lock_guard lock(m_mutex);
    // Only the pointer is queued, so the header and its data must stay valid until the done
    // function gets it.
    m_queue.push_back(header);
    m_calls.emplace_back("write");
    ++m_writes;
}

void FakeWaveDevice::Pause()
{
    const std::lock_guard lock(m_mutex);
    m_paused = true;
    m_calls.emplace_back("pause");
}

void FakeWaveDevice::Restart()
{
    const std::lock_guard lock(m_mutex);
    m_paused = false;
    m_calls.emplace_back("restart");
}

void FakeWaveDevice::Reset()
{
    // The queue is emptied under the lock and the headers returned after it: a done function that
    // writes again would otherwise lock the same mutex twice. What it writes then stays queued.
    std::deque<platform::WAVEHDR*> returned;
    {
        const std::lock_guard lock(m_mutex);
        returned.swap(m_queue);
        m_paused = false;
        m_calls.emplace_back("reset");
    }
    for (platform::WAVEHDR* header : returned)
        m_done(header);
}

std::size_t FakeWaveDevice::Queued() const
{
    const std::lock_guard lock(m_mutex);
    return m_queue.size();
}

bool FakeWaveDevice::Complete()
{
    platform::WAVEHDR* header = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (m_queue.empty() || m_paused)
            return false;
        header = m_queue.front();
        m_queue.pop_front();
        // The bytes are copied before the done function runs, since its owner may refill the
        // buffer from then on.
        if (m_recordPlayed)
            m_played.insert(m_played.end(), header->lpData, header->lpData + header->dwBufferLength);
    }
    m_done(header);
    return true;
}

std::size_t FakeWaveDevice::CompleteAll(std::size_t count)
{
    std::size_t done = 0;
    // A done function that queues another header keeps this going, so without a count it ends only
    // when the queue runs dry or the device is paused.
    while (done < count && Complete())
        ++done;
    return done;
}

bool FakeWaveDevice::Paused() const
{
    const std::lock_guard lock(m_mutex);
    return m_paused;
}

std::vector<std::uint8_t> FakeWaveDevice::Played() const
{
    const std::lock_guard lock(m_mutex);
    return m_played;
}

std::vector<platform::WAVEHDR*> FakeWaveDevice::QueuedHeaders() const
{
    const std::lock_guard lock(m_mutex);
    return {m_queue.begin(), m_queue.end()};
}

std::vector<std::string> FakeWaveDevice::Calls() const
{
    const std::lock_guard lock(m_mutex);
    return m_calls;
}

std::size_t FakeWaveDevice::Writes() const
{
    const std::lock_guard lock(m_mutex);
    return m_writes;
}

platform::MMRESULT FakeWaveOutBackend::Open(const platform::WAVEFORMATEX& format,
    platform::WaveOutDoneFn done, std::unique_ptr<platform::WaveOutDevice>& device,
    platform::WaveOutOpenError& error)
{
    const std::lock_guard lock(m_mutex);
    // A failing open wins over a refused format. Neither touches `device` nor counts as an open.
    if (m_fail) {
        error.output = "fake";
        error.request = "open";
        error.answer = m_answer;
        return platform::MMSYSERR_ERROR;
    }
    if (m_refuse)
        return platform::WAVERR_BADFORMAT;
    // The recording choice is fixed here for the life of the device; RecordPlayed affects later
    // opens only.
    auto fake = std::make_unique<FakeWaveDevice>(shared_from_this(), format, std::move(done), m_recordPlayed);
    m_device = fake.get();
    ++m_opens;
    device = std::move(fake);
    return platform::MMSYSERR_NOERROR;
}

void FakeWaveOutBackend::RecordPlayed(bool record)
{
    const std::lock_guard lock(m_mutex);
    m_recordPlayed = record;
}

void FakeWaveOutBackend::RefuseFormats(bool refuse)
{
    const std::lock_guard lock(m_mutex);
    m_refuse = refuse;
}

void FakeWaveOutBackend::FailOpens(bool fail, std::string answer)
{
    const std::lock_guard lock(m_mutex);
    m_fail = fail;
    m_answer = std::move(answer);
}

FakeWaveDevice* FakeWaveOutBackend::Device() const
{
    const std::lock_guard lock(m_mutex);
    return m_device;
}

std::size_t FakeWaveOutBackend::Opens() const
{
    const std::lock_guard lock(m_mutex);
    return m_opens;
}

void FakeWaveOutBackend::Closed(FakeWaveDevice* device)
{
    const std::lock_guard lock(m_mutex);
    // A second device may be opened before the first is closed. Closing the first must then leave
    // the second as the current one.
    if (m_device == device)
        m_device = nullptr;
}

ScopedFakeWaveOut::ScopedFakeWaveOut()
    : m_backend(std::make_shared<FakeWaveOutBackend>())
    , m_previous(platform::InstallWaveOutBackend(m_backend))
{
}

ScopedFakeWaveOut::~ScopedFakeWaveOut()
{
    // Puts the earlier backend back; a device still open keeps the fake one alive through its
    // shared pointer.
    platform::InstallWaveOutBackend(m_previous);
}

} // namespace test
