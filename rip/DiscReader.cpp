#include "rip/DiscReader.h"

#include <algorithm>
#include <cstring>

#include "cdaudio/ReadCddaWithRetry.h"

namespace rip {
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

std::uint32_t DiscReader::Unresolved(std::uint32_t first, std::uint32_t end) const
{
    const auto from = m_unresolved.lower_bound(first);
    const auto to = m_unresolved.lower_bound(end);
    return static_cast<std::uint32_t>(std::distance(from, to));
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
    if (out.size() < bytes) {
        return false;
    }
    if (m_mode != ReadMode::Secure) {
        return cdaudio::ReadCddaWithRetry(m_device, lba, count, out);
    }
    const bool inRange
        = lba >= m_rangeStart && std::uint64_t {lba} + count <= std::uint64_t {m_rangeStart} + m_rangeCount;
    if (!inRange) {
        const std::uint32_t end = std::min(m_readableEnd, m_rangeEnd);
        const std::uint32_t room = lba < end ? end - lba : 0;
        const std::uint32_t wide
            = lba < m_narrowUntil ? count : std::max(count, std::min(kSecureRange, room));
        // A sector that fails in the wide range may lie outside the request: then only the request
        // is settled, and so are the next ones up to the end of that range, so that the bad sector
        // is not tried again for each block.
        if (!Settle(lba, wide)) {
            m_narrowUntil = lba + wide;
            if (wide == count || !Settle(lba, count)) {
                return false;
            }
        }
    }
    std::copy_n(
        m_range.begin() + static_cast<std::ptrdiff_t>((lba - m_rangeStart) * kSector), bytes, out.begin());
    return true;
}

// Reads [lba, lba + count) twice and settles every sector whose reads differ into m_range.
bool DiscReader::Settle(std::uint32_t lba, std::uint32_t count)
{
    m_rangeCount = 0;
    const std::size_t bytes = std::size_t {count} * kSector;
    m_range.resize(bytes);
    m_second.resize(bytes);
    if (!cdaudio::ReadCddaWithRetry(m_device, lba, count, m_range)) {
        return false;
    }
    DefeatCache(lba);
    if (!cdaudio::ReadCddaWithRetry(m_device, lba, count, m_second)) {
        return false;
    }
    for (std::uint32_t s = 0; s < count; ++s) {
        const auto first = std::span(m_range).subspan(s * kSector, kSector);
        const auto second = std::span(m_second).subspan(s * kSector, kSector);
        if (std::memcmp(first.data(), second.data(), kSector) == 0) {
            continue;
        }
        m_reads.assign(first.begin(), first.end());
        m_reads.insert(m_reads.end(), second.begin(), second.end());
        if (!SettleSector(lba + s, first)) {
            return false;
        }
    }
    m_rangeStart = lba;
    m_rangeCount = count;
    return true;
}

// Reads `lba` again until a read equals an earlier one (in m_reads), which then goes to `first`.
bool DiscReader::SettleSector(std::uint32_t lba, std::span<std::uint8_t> first)
{
    std::vector<std::uint8_t> again(kSector);
    for (int read = 3; read <= kMaxReads; ++read) {
        DefeatCache(lba);
        if (!cdaudio::ReadCddaWithRetry(m_device, lba, 1, again)) {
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
    m_unresolved.insert(lba);
    return true;
}

} // namespace rip
