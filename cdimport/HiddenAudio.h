#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace cdaudio {
class CDDAFile;
class SectorReader;
} // namespace cdaudio

// Audio hidden before track 1: the range from track 1's INDEX 00 to its INDEX 01, once the
// disc's sub-channel was read for the import (cdaudio::ReadDiscSubchannel). It becomes track 0
// of the import when it holds sound.
namespace cdimport {

// Less than a second is a lead-in click, not a track.
inline constexpr std::uint32_t kMinHiddenSectors = 75;

struct HiddenAudio {
    enum class Kind {
        None, // track 1 starts where discs start: nothing is hidden
        TooShort, // fewer than kMinHiddenSectors
        Silent, // every sample is zero
        Unreadable, // the drive refused to read there
        Stopped, // a stop was asked while it was read
        Sound,
    };
    Kind kind = Kind::None;
    std::uint32_t sectors = 0;
    // What the probe read of a range with sound, for its copy: every sample of [first, soundFrom)
    // is zero, and `soundBlock` holds the sectors read from soundFrom on.
    std::uint32_t first = 0;
    std::uint32_t soundFrom = 0;
    std::vector<std::uint8_t> soundBlock;
};

// Reads the range until a sample that is not zero; a silent range is read whole. It reads
// through `reader` (the drive's plain reads when null) in the blocks a copy of the range reads,
// so that the copy can take those sectors from what the probe found (ProbedHiddenReader) instead
// of reading them again. Stderr names a sector the drive refuses (the caller's log names the
// range).
HiddenAudio ProbeHiddenAudio(
    cdaudio::CDDAFile& player, cdaudio::SectorReader* reader, const std::atomic<bool>& stop);

// The log's word for a range that is not kept: "too-short", "silent", "read-error", "stopped".
const char* HiddenSkipWord(HiddenAudio::Kind kind);

} // namespace cdimport
