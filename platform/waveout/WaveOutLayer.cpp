// The wave output operations over the process-wide backend: handle and header bookkeeping here,
// playing in the backend's devices.
#include "platform/waveout/WaveOutLayer.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/waveout/BackendChoice.h"
#include "platform/waveout/WaveOutBackend.h"

namespace platform {

// What waveOutOpen hands out: the device and the client's callback.
class WaveOutHandle {
public:
    WaveOutHandle(WaveOutProc callback, std::uintptr_t instance)
        : m_callback(callback)
        , m_instance(instance)
    {
    }

    void Notify(std::uint32_t message, std::uintptr_t param1)
    {
        if (m_callback)
            m_callback(this, message, m_instance, param1, 0);
    }

    // Runs on the device's thread. The flags change before the callback is told, so that the
    // callback can unprepare the header or write it again at once: 0x12 (prepared, in queue)
    // becomes 0x03 (prepared, done).
    void Done(WAVEHDR* header)
    {
        header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        Notify(WOM_DONE, reinterpret_cast<std::uintptr_t>(header));
    }

    // Filled by the backend's Open, which needs the handle's address for the done function first.
    // It is null again while WOM_CLOSE is being sent.
    std::unique_ptr<WaveOutDevice> m_device;

private:
    WaveOutProc m_callback;
    std::uintptr_t m_instance;
};

namespace {

bool IsPlayableFormat(const WAVEFORMATEX& f)
{
    const bool pcm = f.wFormatTag == WAVE_FORMAT_PCM
        && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16 || f.wBitsPerSample == 24
            || f.wBitsPerSample == 32);
    const bool real
        = f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && (f.wBitsPerSample == 32 || f.wBitsPerSample == 64);
    if (!pcm && !real)
        return false;
    if (f.nChannels == 0 || f.nSamplesPerSec == 0)
        return false;
    // 2 channels of 16 bits give 4 bytes a frame, so 44100 Hz must come with 176400 bytes a
    // second. The product is taken in 64 bits, so that a huge rate cannot wrap round to a matching
    // value.
    const std::uint32_t align = std::uint32_t {f.nChannels} * f.wBitsPerSample / 8;
    return f.nBlockAlign == align
        && std::uint64_t {f.nAvgBytesPerSec} == std::uint64_t {f.nSamplesPerSec} * align;
}

} // namespace

MMRESULT waveOutOpen(HWAVEOUT* device, std::uint32_t deviceId, const WAVEFORMATEX* format,
    WaveOutProc callback, std::uintptr_t instance, std::uint32_t flags, WaveOutOpenError* error)
{
    // These early refusals leave *device as it was; every later failure leaves it null.
    if (!device || !format || (deviceId != WAVE_MAPPER && deviceId != 0))
        return MMSYSERR_INVALPARAM;
    if (flags != CALLBACK_FUNCTION && flags != 0)
        return MMSYSERR_INVALPARAM;
    *device = nullptr;
    if (!IsPlayableFormat(*format)) {
        std::fprintf(stderr,
            "tolvane: audio output: cannot play format tag 0x%04X, %u channels, %u Hz, %u bits, %u bytes a "
            "frame, "
            "%u bytes a second\n",
            format->wFormatTag, format->nChannels, format->nSamplesPerSec, format->wBitsPerSample,
            format->nBlockAlign, format->nAvgBytesPerSec);
        return WAVERR_BADFORMAT;
    }
    // On the heap because the done function keeps this address: it stays the same when ownership
    // passes to the caller, and a failed open still frees the handle.
    auto handle = std::make_unique<WaveOutHandle>(callback, instance);
    WaveOutHandle* raw = handle.get();
    WaveOutOpenError refusal;
    const MMRESULT result = CurrentWaveOutBackend()->Open(
        *format, [raw](WAVEHDR* header) { raw->Done(header); }, handle->m_device, refusal);
    if (result != MMSYSERR_NOERROR) {
        if (error != nullptr) {
            refusal.format = *format;
            *error = std::move(refusal);
        }
        return result;
    }
    // The other operations use m_device without checking it, so a success without a device counts
    // as a failure.
    if (!handle->m_device)
        return MMSYSERR_ERROR;
    *device = handle.release();
    // Sent after *device is set, so the callback can already find the handle in the caller's
    // variable.
    raw->Notify(WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!header || !header->lpData)
        return MMSYSERR_INVALPARAM;
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, std::uint32_t)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!header)
        return MMSYSERR_INVALPARAM;
    // Only a queued header is refused; one that was never prepared passes and stays unprepared.
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, std::uint32_t)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (!header || !header->lpData)
        return MMSYSERR_INVALPARAM;
    if (!(header->dwFlags & WHDR_PREPARED))
        return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE)
        return WAVERR_STILLPLAYING;
    // Must come before Write: the device may hand the header back on its own thread before Write
    // returns, and flags set afterwards would mark a finished buffer as queued.
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    device->m_device->Write(header);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    device->m_device->Pause();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    device->m_device->Restart();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    // Each queued header goes through Done on the way, which is how a caller empties the queue
    // that waveOutClose insists on.
    device->m_device->Reset();
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device)
{
    if (!device)
        return MMSYSERR_INVALHANDLE;
    if (device->m_device->Queued() != 0)
        return WAVERR_STILLPLAYING;
    // The device is closed before the message goes out, while the handle lives until the return:
    // the callback gets a valid pointer, but must not operate on it any more.
    std::unique_ptr<WaveOutHandle> owned(device); // made by waveOutOpen, released to the caller
    owned->m_device.reset();
    owned->Notify(WOM_CLOSE, 0);
    return MMSYSERR_NOERROR;
}

} // namespace platform
