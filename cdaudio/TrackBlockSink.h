#pragma once

#include <cstdint>
#include <span>

namespace cdaudio {

// What sees every block of a track copied, in order: how the import sums its checksums while the
// bytes go by.
class TrackBlockSink {
public:
    virtual ~TrackBlockSink() = default;

    virtual void Add(std::span<const std::uint8_t> bytes) = 0;
};

} // namespace cdaudio
