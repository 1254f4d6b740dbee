#pragma once

#include <cstddef>
#include <functional>

#include "platform/waveout/WaveOutLayer.h"

// An open output device as a backend makes it (WaveOutBackend.h): it plays the headers it is
// given, in order, and hands each back when its samples have left the output.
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

} // namespace platform
