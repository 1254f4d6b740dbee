#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CDDAFile;

namespace cdaudio {

// What a title source is given of the disc: its table of contents. Addresses are absolute frames.
struct DiscToc {
    std::vector<std::uint32_t> audioStarts; // the tracks of the audio range, in order
    std::uint32_t audioEnd = 0; // the end of the last of them
    std::vector<std::uint32_t> allStarts; // every track of the disc, data and later sessions too
    std::uint32_t leadOut = 0; // the lead-out of the last session
    std::uint32_t sessions = 0;
    std::size_t trackCount = 0;
};

// The table of contents of the disc open in the player; empty without a disc.
DiscToc TocOf(const CDDAFile& player);

} // namespace cdaudio
