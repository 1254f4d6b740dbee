#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Where a PacedDevice sends the frames it plays: ALSA, a WAV file, or nowhere.
// Called only from the device's own thread, with the device's lock held.
namespace platform {

class PcmSink {
public:
    virtual ~PcmSink() = default;

    // Whether the sink may keep a clock of its own (it can still give that up through Pending).
    // Frames are handed to a sink without one only as the wall clock plays them.
    virtual bool HasClock() const = 0;
    // Frames a clocked sink takes now without blocking.
    virtual std::uint64_t Room() = 0;
    // Takes whole frames; false when the sink failed (the device then plays on by the clock).
    virtual bool Take(std::span<const std::uint8_t> frames) = 0;
    // Frames taken and not yet played, or nothing when the sink keeps no clock or has failed (then
    // the device paces by the wall clock).
    virtual std::optional<std::uint64_t> Pending() = 0;
    // Halts output; returns how many taken frames were thrown away (to be handed again).
    virtual std::uint64_t Pause() { return 0; }
    virtual void Resume() { }
    // Throws away every frame taken and not yet played.
    virtual void Drop() { }
};

} // namespace platform
