#pragma once

#include <functional>
#include <memory>

#include "platform/waveout/WaveOut.h"

// What stands behind the wave output operations: a backend opens devices, a device plays the
// headers it is given. The layer (WaveOut.h) checks handles and header flags and calls the
// callback; a backend only plays. Tests install a backend of their own to drive completions.
namespace platform {

// Called by a device when it hands a header back (played, or returned by Reset). The layer sets
// WHDR_DONE, clears WHDR_INQUEUE and calls the client's WOM_DONE callback. A device calls it on a
// thread of its own, never while holding a lock that Write takes, one header at a time.
using WaveOutDoneFn = std::function<void(WAVEHDR* header)>;

class WaveOutDevice {
public:
    virtual ~WaveOutDevice() = default; // closes; nothing is queued by then

    // Queues the header behind those already queued. Must not block: it is called from inside
    // the done callback.
    virtual void Write(WAVEHDR* header) = 0;
    virtual void Pause() = 0;
    virtual void Restart() = 0;
    // Stops at once; every queued header has been handed to the done function before it returns.
    virtual void Reset() = 0;
    // The number of headers queued and not yet handed back.
    virtual std::size_t Queued() const = 0;
};

class WaveOutBackend {
public:
    virtual ~WaveOutBackend() = default;

    // Opens a device for `format` (already checked for consistency by the layer). On success sets
    // `device` and returns MMSYSERR_NOERROR; otherwise WAVERR_BADFORMAT or MMSYSERR_ERROR.
    virtual MMRESULT Open(
        const WAVEFORMATEX& format, WaveOutDoneFn done, std::unique_ptr<WaveOutDevice>& device)
        = 0;
};

// Replaces the process-wide backend (null restores the one SelectWaveOutput chose, or the
// default). For tests; no device may be open. Returns the backend that was installed before.
std::shared_ptr<WaveOutBackend> InstallWaveOutBackend(std::shared_ptr<WaveOutBackend> backend);

// The process-wide volume as the backends apply it (see waveOutGetVolume).
std::uint32_t CurrentWaveOutVolume();

} // namespace platform
