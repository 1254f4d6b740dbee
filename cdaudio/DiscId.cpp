/*
 * Computes the CDDB disc identifier from track addresses and builds the query command around it.
 * Addresses are reduced to whole seconds first, and both the identifier and the command's last
 * field rest on that same reduction.
 */
#include "cdaudio/DiscId.h"

#include <cstdio>
#include <vector>

#include "platform/cdrom/CdSector.h"

namespace cdaudio {
namespace {

// Adds the decimal digits: 200 gives 2, and 0 gives 0.
std::uint32_t DigitSum(std::uint32_t value)
{
    std::uint32_t sum = 0;
    for (; value > 0; value /= 10) {
        sum += value % 10;
    }
    return sum;
}

} // namespace

std::uint32_t CddbSeconds(std::uint32_t address)
{
    using platform::kCdSectorsPerMinute, platform::kCdSectorsPerSecond;
    const auto minutes = static_cast<std::uint8_t>(address / kCdSectorsPerMinute);
    const auto seconds
        = static_cast<std::uint8_t>((address - minutes * kCdSectorsPerMinute) / kCdSectorsPerSecond);
    return minutes * 60u + seconds;
}

std::uint32_t CddbDiscId(std::span<const std::uint32_t> trackStarts, std::uint32_t lastTrackEnd)
{
    std::uint32_t digitSum = 0;
    for (const std::uint32_t start : trackStarts) {
        digitSum += DigitSum(CddbSeconds(start));
    }
    const std::uint32_t firstSeconds = trackStarts.empty() ? 0 : CddbSeconds(trackStarts.front());
    // Unsigned arithmetic keeps the bit pattern of the 32-bit formula even for an end before the start.
    const std::uint32_t playingTime = CddbSeconds(lastTrackEnd) - firstSeconds;
    const auto count = static_cast<std::uint32_t>(trackStarts.size());
    // Digit sum modulo 255 in the top byte, playing time in the middle, track count in the lowest.
    // Starts 150 and 15000 with end 30000 are 2, 200 and 400 seconds: digit sum 4, time 398
    // (0x18e), two tracks, so 0x04018e02.
    return ((((digitSum % 255) << 16) | playingTime) << 8) | count;
}

std::uint32_t CddbDiscId(const DiscToc& toc)
{
    const std::vector<std::uint32_t> starts = toc.AudioStarts();
    return starts.empty() ? 0 : CddbDiscId(starts, toc.AudioEnd());
}

std::string DiscIdText(std::uint32_t discId)
{
    // Eight digits and the terminating null.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(discId));
    return text;
}

std::string CddbQueryCommand(std::span<const std::uint32_t> trackStarts, std::uint32_t lastTrackEnd)
{
    std::string command = "query+" + DiscIdText(CddbDiscId(trackStarts, lastTrackEnd));
    command += "+" + std::to_string(trackStarts.size());
    for (const std::uint32_t start : trackStarts) {
        command += "+" + std::to_string(start);
    }
    // The end in seconds, not the playing time: the same disc gives
    // "query+04018e02+2+150+15000+400".
    command += "+" + std::to_string(CddbSeconds(lastTrackEnd));
    return command;
}

} // namespace cdaudio
