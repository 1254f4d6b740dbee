/*
 * Reads a run of sectors as a whole, up to six times, and after that one sector at a time,
 * stopping at the first that fails.
 */
#include "cdaudio/ReadCddaWithRetry.h"

#include <cstdio>

namespace cdaudio {

bool ReadCddaWithRetry(
    platform::CdDevice& device, std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out)
{
    for (int attempt = 0; attempt <= kReadRetries; ++attempt) {
        if (device.ReadCdda(lba, count, out))
            return true;
    }
    // Splitting a single sector would only repeat the same request.
    if (count == 1) {
        std::fprintf(
            stderr, "tolvane: cd: sector %u could not be read in %d attempts\n", lba, kReadRetries + 1);
        return false;
    }
    // A drive fails a whole request for one bad sector; alone, the others may still read.
    for (std::uint32_t i = 0; i < count; ++i) {
        // Sector i goes to byte i * kCdSectorBytes of out. Each gets one attempt, so 10 sectors
        // cost at most 16 requests.
        const auto sector = out.subspan(std::size_t {i} * platform::kCdSectorBytes, platform::kCdSectorBytes);
        if (!device.ReadCdda(lba + i, 1, sector)) {
            std::fprintf(stderr,
                "tolvane: cd: sector %u could not be read (read of %u sectors at %u failed %d times)\n",
                lba + i, count, lba, kReadRetries + 1);
            return false;
        }
    }
    return true;
}

} // namespace cdaudio
