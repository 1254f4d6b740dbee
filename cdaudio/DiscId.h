#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cdaudio/DiscToc.h"

// The CDDB disc identifier, computed over the audio range of a disc: the start addresses of its
// tracks (absolute frames, lead-in offset included) and the end address of the last of them.
namespace cdaudio {

// Whole seconds of an absolute address as the identifier counts them: minutes and seconds each
// kept in 8 bits, so the value equals address / 75 only below 256 minutes.
std::uint32_t CddbSeconds(std::uint32_t address);

std::uint32_t CddbDiscId(std::span<const std::uint32_t> trackStarts, std::uint32_t lastTrackEnd);

// The identifier of the disc's audio range; 0 without one.
std::uint32_t CddbDiscId(const DiscToc& toc);

// Eight lowercase hex digits.
std::string DiscIdText(std::uint32_t discId);

// "query+<id>+<n>+<start>...+<seconds of the last track's end>".
std::string CddbQueryCommand(std::span<const std::uint32_t> trackStarts, std::uint32_t lastTrackEnd);

} // namespace cdaudio
