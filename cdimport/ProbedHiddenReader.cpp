/*
 * Answers a read from the probe's result when the whole request lies in the silence or in the kept
 * block, and passes any other request undivided to the inner reader, even one that straddles a
 * boundary.
 */
#include "cdimport/ProbedHiddenReader.h"

#include <algorithm>

#include "platform/cdrom/CdSector.h"

namespace cdimport {

ProbedHiddenReader::ProbedHiddenReader(cdaudio::SectorReader& inner, const HiddenAudio& probe)
    : m_inner(inner)
    , m_probe(probe)
{
}

bool ProbedHiddenReader::Read(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out)
{
    const std::size_t bytes = std::size_t {count} * platform::kCdSectorBytes;
    if (out.size() < bytes)
        return false;
    // Summed in 64 bits, so a request near the top of the 32-bit range cannot wrap round and seem
    // to lie inside the silence.
    const std::uint64_t end = std::uint64_t {lba} + count;
    if (lba >= m_probe.first && end <= m_probe.soundFrom) {
        std::fill_n(out.begin(), bytes, std::uint8_t {0});
        return true;
    }
    const std::uint64_t soundEnd = m_probe.soundFrom + m_probe.soundBlock.size() / platform::kCdSectorBytes;
    if (lba >= m_probe.soundFrom && end <= soundEnd) {
        // The check above keeps the subtraction from going below zero.
        const std::size_t at = std::size_t {lba - m_probe.soundFrom} * platform::kCdSectorBytes;
        std::copy_n(m_probe.soundBlock.begin() + static_cast<std::ptrdiff_t>(at), bytes, out.begin());
        return true;
    }
    return m_inner.Read(lba, count, out);
}

} // namespace cdimport
