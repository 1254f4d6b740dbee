/*
 * Chooses the reader for each pass over a track. A burst and a secure DiscReader share the device,
 * each behind an OffsetTrackReader with the same offset. A caller reads with what FirstRead
 * returns, sums the bytes, and hands reader and sums to SecondRead, which gives the secure reader
 * when a smart import needs another pass and null otherwise.
 */
#include "rip/TrackReaders.h"

#include "rip/AccurateRipMatch.h"

namespace rip {

TrackReaders::TrackReaders(platform::CdDevice& device, const RipSettings& settings, std::uint32_t readableEnd,
    std::span<const DbarChunk> chunks, const AccurateRipIds& ids)
    : m_mode(settings.mode)
    , m_chunks(chunks.begin(), chunks.end())
    , m_ids(ids)
    , m_burstDisc(device, ReadMode::Burst, readableEnd)
    , m_secureDisc(device, ReadMode::Secure, readableEnd)
    , m_burst(m_burstDisc, settings.readOffset)
    , m_secure(m_secureDisc, settings.readOffset)
{
}

OffsetTrackReader& TrackReaders::FirstRead(std::size_t index)
{
    switch (m_mode) {
    case ReadMode::Secure:
        return m_secure;
    case ReadMode::Burst:
        return m_burst;
    case ReadMode::Smart:
        break;
    }
    // A burst read is worth trying only if the database could confirm it; otherwise the track is
    // read securely at once.
    return CanConfirm(m_chunks, m_ids, index) ? m_burst : m_secure;
}

OffsetTrackReader* TrackReaders::SecondRead(
    std::size_t index, const OffsetTrackReader& first, const TrackChecksum& sums)
{
    // Compares addresses, so `first` must be the very reader FirstRead returned; a track already
    // read securely gets no second pass.
    if (m_mode != ReadMode::Smart || &first != &m_burst
        || Confirms(MatchTrack(m_chunks, m_ids, index, sums))) {
        return nullptr;
    }
    return &m_secure;
}

std::optional<std::uint32_t> TrackReaders::Unresolved(
    const OffsetTrackReader& reader, std::uint32_t first, std::uint32_t end) const
{
    // Nothing, unlike 0, tells the caller that no reads were compared.
    if (!ReadsSecurely(reader)) {
        return std::nullopt;
    }
    return m_secureDisc.Unresolved(first, end);
}

void TrackReaders::SetRangeEnd(std::uint32_t end)
{
    m_burstDisc.SetRangeEnd(end);
    m_secureDisc.SetRangeEnd(end);
}

} // namespace rip
