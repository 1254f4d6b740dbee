#include "engine/WaveOut.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>

namespace {

// How long a thread waits before it looks at the busy flag again.
constexpr auto kBusyPoll = std::chrono::milliseconds(10);

} // namespace

// A copy of a returned block that the owner reads while it handles MM_WOM_DONE.
// Its data is left unfilled: a notice is read only as far as it was written, and the pages of a
// slot that holds 16-bit stereo (16 KB of the 256 KB made for 8 channels of 64 bits) are never
// touched, so they cost no memory.
struct CWaveOut::NoticeSlot {
    platform::WAVEHDR header {};
    std::array<std::uint8_t, kNoticeCapacity> data;
};

CWaveOut::CWaveOut(platform::MessageOwner* owner)
    : m_owner(owner)
    , m_notices(std::make_unique_for_overwrite<std::array<NoticeSlot, kNoticeSlots>>())
{
    for (NoticeSlot& slot : *m_notices)
        slot.header.lpData = slot.data.data();
    ClearOutputState();
}

CWaveOut::~CWaveOut()
{
    CloseOutput();
}

std::uint32_t CWaveOut::Read(std::uint8_t*, std::uint32_t)
{
    return 0;
}

std::uint32_t CWaveOut::GetBufferGranularity() const
{
    return 0;
}

bool CWaveOut::TakeNextSource()
{
    return false;
}

bool CWaveOut::Start(const platform::WAVEFORMATEX& format, std::uint32_t bufferMs)
{
    if (format.cbSize != platform::kFormatRecordMark)
        return false;
    m_openError.reset();
    CloseOutput();
    // The old device is closed: its ends carry the old number from here on.
    m_playNumber.fetch_add(1);
    m_format = format;
    if (bufferMs >= 1 && bufferMs <= kMaxBufferMs)
        m_bufferMs = bufferMs;

    // Whole frames: the device plays frames, and a buffer that ended inside one would shift every
    // later sample by the part left over.
    std::uint64_t length = std::uint64_t {m_bufferMs} * m_format.nAvgBytesPerSec / 1000;
    if (m_format.nBlockAlign != 0)
        length -= length % m_format.nBlockAlign;
    if (const std::uint32_t granularity = GetBufferGranularity(); granularity != 0)
        length -= length % granularity;
    // A buffer without one whole frame (a rate of a few hertz) would never move the source on.
    if (m_format.nBlockAlign == 0 || length < m_format.nBlockAlign) {
        std::fprintf(stderr, "tolvane: engine: %u ms of %u bytes a second hold no whole frame of %u bytes\n",
            m_bufferMs, m_format.nAvgBytesPerSec, m_format.nBlockAlign);
        return false;
    }

    // The device checks the format before the buffers are sized, so a record with absurd numbers
    // never decides an allocation.
    platform::WaveOutOpenError refusal;
    if (platform::waveOutOpen(&m_hWaveOut, platform::WAVE_MAPPER, &m_format, &CWaveOut::WaveOutCallback,
            reinterpret_cast<std::uintptr_t>(this), platform::CALLBACK_FUNCTION, &refusal)
        != platform::MMSYSERR_NOERROR) {
        m_hWaveOut = nullptr;
        // Only a backend that asked the system has something to tell.
        if (!refusal.output.empty())
            m_openError = std::move(refusal);
        return false;
    }
    m_bufferLength = static_cast<std::uint32_t>(length);
    for (std::size_t i = 0; i < m_buffers.size(); ++i) {
        m_buffers[i].resize(static_cast<std::size_t>(length));
        platform::WAVEHDR& header = m_headers[i];
        header = {};
        header.lpData = m_buffers[i].data();
        header.dwBufferLength = static_cast<std::uint32_t>(length);
        header.dwLoops = 1;
        header.dwFlags = platform::WHDR_BEGINLOOP | platform::WHDR_ENDLOOP;
        platform::waveOutPrepareHeader(m_hWaveOut, &header, platform::kWaveHeaderSize);
    }

    if (!FillBuffer(m_headers[0])) {
        // Nothing to play: the caller moves on; no device is left open without a notice to come.
        CloseOutput();
        return false;
    }
    const bool second = FillBuffer(m_headers[1]);
    // Set before the first write: its completion may run before the second is queued.
    m_holdsData[0] = true;
    m_holdsData[1] = second;
    platform::waveOutWrite(m_hWaveOut, &m_headers[0], platform::kWaveHeaderSize);
    if (second)
        platform::waveOutWrite(m_hWaveOut, &m_headers[1], platform::kWaveHeaderSize);
    return true;
}

void CWaveOut::CloseOutput()
{
    if (m_hWaveOut)
        m_stopping = 1;
    // Not taking m_busy: the completions that the reset causes must run while this waits.
    while (m_busy.load() != 0)
        std::this_thread::sleep_for(kBusyPoll);
    if (m_hWaveOut) {
        platform::waveOutReset(m_hWaveOut);
        platform::waveOutUnprepareHeader(m_hWaveOut, &m_headers[0], platform::kWaveHeaderSize);
        platform::waveOutUnprepareHeader(m_hWaveOut, &m_headers[1], platform::kWaveHeaderSize);
        platform::waveOutClose(m_hWaveOut);
    }
    ClearOutputState();
}

bool CWaveOut::TogglePause()
{
    if (m_paused == 0) {
        platform::waveOutPause(m_hWaveOut);
        m_paused = 1;
        return true;
    }
    platform::waveOutRestart(m_hWaveOut);
    m_paused = 0;
    return false;
}

bool CWaveOut::FillBuffer(platform::WAVEHDR& header)
{
    const int index = HeaderIndex(&header);
    const std::uint32_t length = m_bufferLength;
    std::uint32_t filled = Read(header.lpData, length);
    // Topped up from the next source rather than padded: the two play back to back.
    while (filled < length && TakeNextSource()) {
        if (index >= 0)
            ++m_sourceChanges[static_cast<std::size_t>(index)];
        filled += Read(header.lpData + filled, length - filled);
    }
    if (filled == 0) {
        // Not queued again; the notice of its return shows silence.
        std::memset(header.lpData, platform::SilenceByte(m_format), length);
        header.dwBufferLength = length;
        return false;
    }
    // A last, short block plays as it is: silence after it would be heard between two items.
    header.dwBufferLength = filled;
    return true;
}

void CWaveOut::ClearOutputState()
{
    m_hWaveOut = nullptr;
    m_format = {};
    m_headers = {};
    m_stopping = 0;
    m_paused = 0;
    m_holdsData[0] = false;
    m_holdsData[1] = false;
    m_sourceChanges = {};
    m_bufferLength = 0;
}

void CWaveOut::WaveOutCallback(platform::HWAVEOUT device, std::uint32_t message, std::uintptr_t instance,
    std::uintptr_t param1, std::uintptr_t param2)
{
    reinterpret_cast<CWaveOut*>(instance)->OnWaveOutMessage(device, message, param1, param2);
}

void CWaveOut::OnWaveOutMessage(
    platform::HWAVEOUT device, std::uint32_t message, std::uintptr_t param1, std::uintptr_t)
{
    while (m_busy.exchange(1) != 0)
        std::this_thread::sleep_for(kBusyPoll);
    auto* header = reinterpret_cast<platform::WAVEHDR*>(param1);
    const int index = HeaderIndex(header);
    if (message == platform::WOM_DONE && m_stopping == 0 && index >= 0) {
        // The block just heard is where the sources changed.
        const std::uint32_t changes = std::exchange(m_sourceChanges[static_cast<std::size_t>(index)], 0);
        if (FillBuffer(*header)) {
            PostBufferDone(device, *header, true);
            for (std::uint32_t i = 0; i < changes; ++i)
                Post(platform::UM_SOURCE_END, kNextSourcePlays, PlayNumber());
        } else {
            m_holdsData[index] = false;
            PostBufferDone(device, *header, false);
            for (std::uint32_t i = 0; i < changes; ++i)
                Post(platform::UM_SOURCE_END, kNextSourcePlays, PlayNumber());
            // The source ends when the last buffer that held data has been played.
            if (!m_holdsData[1 - index])
                Post(platform::UM_SOURCE_END, 0, PlayNumber());
        }
    }
    m_busy = 0;
}

void CWaveOut::PostBufferDone(platform::HWAVEOUT device, platform::WAVEHDR& header, bool requeue)
{
    NoticeSlot& slot = (*m_notices)[m_nextNotice];
    m_nextNotice = (m_nextNotice + 1) % kNoticeSlots;
    {
        const std::lock_guard lock(m_noticeLock);
        const std::uint32_t frames = kNoticeCapacity / std::max<std::uint32_t>(m_format.nBlockAlign, 1);
        const std::uint32_t most
            = std::min(frames, kNoticeFrames) * std::max<std::uint32_t>(m_format.nBlockAlign, 1);
        const std::uint32_t length = std::min(header.dwBufferLength, most);
        std::memcpy(slot.data.data(), header.lpData, length);
        slot.header.dwBufferLength = length;
        slot.header.dwFlags = header.dwFlags;
    }
    // Copied first: once queued, the buffer belongs to the device.
    if (requeue)
        platform::waveOutWrite(device, &header, platform::kWaveHeaderSize);
    Post(platform::MM_WOM_DONE, reinterpret_cast<platform::WParam>(device),
        reinterpret_cast<platform::LParam>(&slot.header));
}

void CWaveOut::Post(platform::MessageId message, platform::WParam wparam, platform::LParam lparam)
{
    if (m_owner)
        m_owner->PostMessage(message, wparam, lparam);
}

int CWaveOut::HeaderIndex(const platform::WAVEHDR* header) const
{
    for (std::size_t i = 0; i < m_headers.size(); ++i) {
        if (header == &m_headers[i])
            return static_cast<int>(i);
    }
    return -1;
}
