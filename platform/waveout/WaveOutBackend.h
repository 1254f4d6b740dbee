#pragma once

#include <memory>

#include "platform/waveout/WaveOutDevice.h"
#include "platform/waveout/WaveOutLayer.h"
#include "platform/waveout/WaveOutOpenError.h"

// What stands behind the wave output operations: a backend opens devices (WaveOutDevice.h),
// which play the headers they are given. The layer (WaveOutLayer.h) checks handles and header
// flags and calls the callback; a backend only plays. Tests install a backend of their own to
// drive completions.
namespace platform {

class WaveOutBackend {
public:
    virtual ~WaveOutBackend() = default;

    // Opens a device for `format` (already checked for consistency by the layer). On success sets
    // `device` and returns MMSYSERR_NOERROR; otherwise WAVERR_BADFORMAT or MMSYSERR_ERROR, and
    // `error` says what was asked and answered (its format is the layer's to fill).
    virtual MMRESULT Open(const WAVEFORMATEX& format, WaveOutDoneFn done,
        std::unique_ptr<WaveOutDevice>& device, WaveOutOpenError& error)
        = 0;
};

// Replaces the process-wide backend (null restores the one SelectWaveOutput chose, or the
// default). For tests; no device may be open. Returns the backend that was installed before.
std::shared_ptr<WaveOutBackend> InstallWaveOutBackend(std::shared_ptr<WaveOutBackend> backend);

// The process-wide volume as the backends apply it (see waveOutGetVolume).
std::uint32_t CurrentWaveOutVolume();

} // namespace platform
