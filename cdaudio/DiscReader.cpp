#include "cdaudio/DiscReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace cdaudio {
namespace {

constexpr std::size_t kSector = platform::kCdSectorBytes;

} // namespace

DiscReader::DiscReader(platform::CdDevice& device, ReadMode mode, std::uint32_t readableEnd)
    : m_device(device)
    , m_mode(mode)
    , m_readableEnd(readableEnd)
    , m_farSector(kSector)
{
}

std::uint32_t DiscReader::TakeUnresolved()
{
    return std::exchange(m_unresolved, 0);
}

// A drive caches the sectors around its last read; one sector from the other half of the disc
// makes it go back to the disc for the next one. A failure here changes nothing for the data.
void DiscReader::DefeatCache(std::uint32_t lba)
{
    if (m_readableEnd < 2) {
        return;
    }
    const std::uint32_t far = lba < m_readableEnd / 2 ? m_readableEnd - 1 : 0;
    m_device.ReadCdda(far, 1, m_farSector);
}

bool DiscReader::Read(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out)
{
    const std::size_t bytes = std::size_t {count} * kSector;
    if (out.size() < bytes || !m_device.ReadCdda(lba, count, out)) {
        return false;
    }
    if (m_mode == ReadMode::Burst) {
        return true;
    }
    m_second.resize(bytes);
    DefeatCache(lba);
    if (!m_device.ReadCdda(lba, count, m_second)) {
        return false;
    }
    for (std::uint32_t s = 0; s < count; ++s) {
        const auto first = out.subspan(s * kSector, kSector);
        if (std::memcmp(first.data(), m_second.data() + s * kSector, kSector) == 0) {
            continue;
        }
        m_reads.assign(first.begin(), first.end());
        m_reads.insert(m_reads.end(), m_second.begin() + s * kSector, m_second.begin() + (s + 1) * kSector);
        if (!Settle(lba + s, first)) {
            return false;
        }
    }
    return true;
}

// Reads `lba` again until a read equals an earlier one (in m_reads), which then goes to `first`.
bool DiscReader::Settle(std::uint32_t lba, std::span<std::uint8_t> first)
{
    std::vector<std::uint8_t> again(kSector);
    for (int read = 3; read <= kMaxReads; ++read) {
        DefeatCache(lba);
        if (!m_device.ReadCdda(lba, 1, again)) {
            return false;
        }
        for (std::size_t at = 0; at < m_reads.size(); at += kSector) {
            if (std::memcmp(m_reads.data() + at, again.data(), kSector) == 0) {
                std::copy(again.begin(), again.end(), first.begin());
                return true;
            }
        }
        m_reads.insert(m_reads.end(), again.begin(), again.end());
    }
    ++m_unresolved;
    return true;
}

} // namespace cdaudio
