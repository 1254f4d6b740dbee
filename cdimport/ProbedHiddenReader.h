#pragma once

#include <cstdint>
#include <span>

#include "cdaudio/SectorReader.h"
#include "cdimport/HiddenAudio.h"

namespace cdimport {

// The copy of the audio hidden before track 1 takes what its probe read from the probe: the
// silence before the first sound as zeros, the block that held the sound as it was read; every
// other request goes to `inner`, the reader the probe read through, which then goes on from where
// the probe stopped. Threads: those of `inner`.
class ProbedHiddenReader final : public cdaudio::SectorReader {
public:
    // `probe` must outlive the reader.
    ProbedHiddenReader(cdaudio::SectorReader& inner, const HiddenAudio& probe);

    bool Read(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override;

private:
    cdaudio::SectorReader& m_inner;
    const HiddenAudio& m_probe;
};

} // namespace cdimport
