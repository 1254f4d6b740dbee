/*
 * Holds the defaults a source may override, and the test, shared by all sources, of whether one
 * can follow another without a break.
 */
#include "engine/PcmSource.h"

#include <cstring>

std::uint64_t PcmSource::DataBytes() const
{
    return LengthFrames() * Format().nBlockAlign;
}

std::string PcmSource::Title() const
{
    return {};
}

bool PcmSource::Damaged() const
{
    return false;
}

bool PcmSource::MayFollow(const PcmSource& previous) const
{
    return Family() == previous.Family()
        && std::memcmp(&Format(), &previous.Format(), sizeof(platform::WAVEFORMATEX)) == 0
        && LengthFrames() > 0;
}
