// What the import computes over every byte it copies, alone: the checksum database's track sums
// and the CRC-32 of the log (with zlib's for comparison), each over a 5-minute track held in memory. Next to
// a plain memory copy of the same bytes, they show what they add to a copy that runs at memory speed.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/Crc32.h"
#include "platform/cdrom/CdSector.h"
#include "rip/TrackChecksum.h"

namespace {

constexpr std::size_t kTrackSectors = 5 * platform::kCdSectorsPerMinute;
constexpr std::size_t kBlockBytes = 25 * platform::kCdSectorBytes; // what SaveAs reads at once

const std::vector<std::uint8_t>& Track()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(kTrackSectors * platform::kCdSectorBytes);
        std::mt19937 noise(5);
        for (auto& byte : b)
            byte = static_cast<std::uint8_t>(noise());
        return b;
    }();
    return bytes;
}

template <typename Step> void OverTheTrack(benchmark::State& state, Step step)
{
    const auto& track = Track();
    for (auto _ : state) {
        for (std::size_t at = 0; at < track.size(); at += kBlockBytes)
            step(std::span(track).subspan(at, std::min(kBlockBytes, track.size() - at)));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * track.size()));
}

void BM_MemoryCopy(benchmark::State& state)
{
    std::vector<std::uint8_t> to(kBlockBytes);
    OverTheTrack(state, [&](std::span<const std::uint8_t> block) {
        std::memcpy(to.data(), block.data(), block.size());
        benchmark::DoNotOptimize(to.data());
    });
}
BENCHMARK(BM_MemoryCopy);

void BM_TrackChecksum(benchmark::State& state)
{
    std::uint32_t v = 0;
    OverTheTrack(
        state, [&, sums = std::optional<rip::TrackChecksum>()](std::span<const std::uint8_t> block) mutable {
            if (block.data() == Track().data())
                sums.emplace(Track().size() / 4, true, true);
            sums->Add(block);
            v += sums->V2();
        });
    benchmark::DoNotOptimize(v);
}
BENCHMARK(BM_TrackChecksum);

// The CRC-32 the import uses, and zlib's own for comparison.
void BM_Crc32(benchmark::State& state)
{
    Crc32 crc;
    OverTheTrack(state, [&](std::span<const std::uint8_t> block) { crc.Add(block); });
    benchmark::DoNotOptimize(crc.Value());
}
BENCHMARK(BM_Crc32);

void BM_Crc32Zlib(benchmark::State& state)
{
    uLong crc = 0;
    OverTheTrack(state, [&](std::span<const std::uint8_t> block) {
        crc = crc32(crc, block.data(), static_cast<uInt>(block.size()));
    });
    benchmark::DoNotOptimize(crc);
}
BENCHMARK(BM_Crc32Zlib);

} // namespace

BENCHMARK_MAIN();
