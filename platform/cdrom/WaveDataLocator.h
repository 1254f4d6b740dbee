#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Finds the sample data of a WAVE file that a CUE sheet names: it must hold 44.1 kHz 16-bit
// stereo PCM, the CD's own format. offset is where the samples start, bytes how many the file
// really holds (a data chunk that declares more than the file has counts only what is there).
bool LocateWaveData(
    const std::string& path, std::uint64_t& offset, std::uint64_t& bytes, std::string& problem);

} // namespace platform
