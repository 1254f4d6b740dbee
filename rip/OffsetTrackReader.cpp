/*
 * Shifts each read by the drive's offset: the sectors asked for become a run of samples, the run
 * is widened to the whole sectors that hold it, those that exist are read through the DiscReader,
 * and the wanted bytes are cut out.
 */
#include "rip/OffsetTrackReader.h"

#include <algorithm>

namespace rip {
namespace {

constexpr std::int64_t kSector = platform::kCdSectorBytes;

// Floor division for sample positions before the disc's start.
std::int64_t FloorDiv(std::int64_t value, std::int64_t by)
{
    // Plain division rounds toward zero and would put sample -10 in sector 0; with 588 samples per
    // sector this gives -(597 / 588), sector -1.
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

} // namespace

OffsetTrackReader::OffsetTrackReader(DiscReader& reader, std::int32_t offsetSamples)
    : m_reader(reader)
    , m_offset(offsetSamples)
{
}

bool OffsetTrackReader::Read(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out)
{
    const std::int64_t bytes = std::int64_t {count} * kSector;
    if (static_cast<std::int64_t>(out.size()) < bytes) {
        return false;
    }
    const std::int64_t end = m_reader.ReadableEnd();
    const std::int64_t firstSample = std::int64_t {lba} * kSamplesPerSector + m_offset;
    const std::int64_t firstSector = FloorDiv(firstSample, kSamplesPerSector);
    const std::int64_t lastSector
        = FloorDiv(firstSample + bytes / std::int64_t {kSampleBytes} - 1, kSamplesPerSector);
    if (m_offset == 0 && lastSector < end) {
        return m_reader.Read(lba, count, out);
    }
    const std::int64_t spanned = lastSector - firstSector + 1;
    // Zeroed anew on each call, so that sectors before 0 or past the end, which the read below
    // leaves out, come out as silence.
    m_sectors.assign(static_cast<std::size_t>(spanned * kSector), 0);
    const std::int64_t readFrom = std::max<std::int64_t>(firstSector, 0);
    const std::int64_t readTo = std::min<std::int64_t>(lastSector + 1, end);
    if (readFrom < readTo
        && !m_reader.Read(static_cast<std::uint32_t>(readFrom), static_cast<std::uint32_t>(readTo - readFrom),
            std::span(m_sectors).subspan(static_cast<std::size_t>((readFrom - firstSector) * kSector)))) {
        return false;
    }
    // Sector 0 at offset -10 spans sectors -1 and 0, so the copy starts at sample 578 of the
    // buffer, byte 2312.
    const std::int64_t skip = (firstSample - firstSector * kSamplesPerSector) * std::int64_t {kSampleBytes};
    std::copy_n(m_sectors.begin() + skip, bytes, out.begin());
    return true;
}

} // namespace rip
