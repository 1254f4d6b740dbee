#pragma once

#include <cstdint>
#include <string>

#include "platform/cdrom/DiscFormat.h"

namespace cdaudio {

// One track of the disc's table of contents. Addresses are absolute CD frames (minutes * 4500 +
// seconds * 75 + frames), so logical sector 0 is address 150.
struct CDTrackEntry {
    std::uint32_t start = 0; // first frame of the track
    std::uint32_t end = 0; // frame after its last one
    std::uint8_t control = 0; // Q-channel control nibble; kControlData set marks a data track
    std::uint8_t adr = 0; // Q-channel ADR nibble
    std::uint8_t session = 0;
    // What the Q sub-channel adds when a disc is opened for import (ReadDiscSubchannel): INDEX 00
    // (0 when there is no gap or it is not known) and the track's ISRC (empty when none).
    std::uint32_t index00 = 0;
    std::string isrc;

    bool IsData() const { return (control & platform::kControlData) != 0; }
};

} // namespace cdaudio
