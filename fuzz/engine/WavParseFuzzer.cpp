// WAV parsing from bytes: the chunk walk, the format record, and reads and a copy of what it found.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/WaveFile.h"
#include "platform/mmio/MmioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto file = platform::MmioFile::OpenMemory({data, size});
    CWaveFile source(nullptr);
    if (!source.ParseWave(file))
        return 0;
    (void)source.GetLengthMs();
    (void)source.GetPositionMs();
    // Read the whole source in copy-sized blocks, as SaveAs does (held to 64 KiB: a record with a
    // huge rate would otherwise spend the run zeroing memory).
    constexpr std::uint32_t kMaxBlock = 64 * 1024;
    std::vector<std::uint8_t> block(std::min(source.GetCopyBlockSize(), kMaxBlock) + 1);
    std::uint32_t position = 0;
    std::uint32_t previous = 0;
    while (source.ReadAt(block.data(), static_cast<std::uint32_t>(block.size()), &position) != 0) {
        if (position <= previous)
            __builtin_trap(); // a read that does not advance would never end
        previous = position;
    }
    return 0;
}
