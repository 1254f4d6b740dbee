#include "cdaudio/TrackGaps.h"

#include <array>

#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/SubChannel.h"

namespace cdaudio {
namespace {

// Catalogue and ISRC frames stand at most once in ten sectors; a few more cover a damaged Q.
constexpr std::uint32_t kPositionLookAhead = 12;

// Whether sector `lba` already belongs to `track` (its gap or its body); nothing when the drive
// gives no position there.
std::optional<bool> InTrack(platform::CdDevice& device, std::uint8_t track, std::uint32_t lba)
{
    std::array<std::uint8_t, platform::kFormattedQBytes> q {};
    for (std::uint32_t at = lba; at < lba + kPositionLookAhead; ++at) {
        if (!device.ReadSubQ(at, q))
            return std::nullopt;
        if (const auto position = platform::PositionOfQAt(q, at + platform::kCdLeadInSectors))
            return position->track >= track;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint32_t> FindGapStart(
    platform::CdDevice& device, std::uint8_t track, std::uint32_t previousStart, std::uint32_t start)
{
    if (start <= previousStart + 1)
        return start;
    const auto last = InTrack(device, track, start - 1);
    if (!last)
        return std::nullopt;
    if (!*last)
        return start;
    // Steps back doubling from INDEX 01 until a sector of the previous track, then halves the
    // step between the two: short gaps, the usual ones, take few reads and no long seeks.
    std::uint32_t inside = start - 1; // known to be in the track
    std::uint32_t outside = previousStart; // known to be before it
    for (std::uint32_t step = 2; inside - outside > 1; step *= 2) {
        const std::uint32_t probe = start > outside + step ? start - step : outside;
        if (probe <= outside)
            break;
        const auto in = InTrack(device, track, probe);
        if (!in)
            return std::nullopt;
        if (!*in) {
            outside = probe;
            break;
        }
        inside = probe;
    }
    while (inside - outside > 1) {
        const std::uint32_t middle = outside + (inside - outside) / 2;
        const auto in = InTrack(device, track, middle);
        if (!in)
            return std::nullopt;
        (*in ? inside : outside) = middle;
    }
    return inside;
}

} // namespace cdaudio
