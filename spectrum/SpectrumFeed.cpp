#include "spectrum/SpectrumFeed.h"

#include <algorithm>
#include <cstring>

namespace {
// Fills values 0 .. 4095 of one block from up to kBlockBytes bytes, zeros after the end.
void FillBlock(std::array<std::int16_t, SpectrumFeed::kBlockValues>& block, std::span<const std::byte> bytes)
{
    const std::size_t count = std::min(bytes.size(), SpectrumFeed::kBlockBytes);
    auto* target = reinterpret_cast<std::byte*>(block.data());
    if (count > 0)
        std::memcpy(target, bytes.data(), count);
    std::memset(target + count, 0, SpectrumFeed::kBlockBytes - count);
}
} // namespace

void SpectrumFeed::CopyFrom(std::span<const std::byte> buffer)
{
    const std::size_t firstSize = std::min(buffer.size(), kBlockBytes);
    FillBlock(firstBlock, buffer.first(firstSize));
    FillBlock(secondBlock, buffer.subspan(firstSize));
}
