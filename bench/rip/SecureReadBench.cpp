// Reading a 70-minute disc image for an import, secure against burst: every track through the
// offset reader (offset +6) in blocks of 25 sectors, its checksums summed. Both modes run in every
// iteration, in alternating order; "ratio" is secure time / burst time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/cdrom/DiscImage.h"
#include "platform/cdrom/ImageDevice.h"
#include "rip/DiscReader.h"
#include "rip/OffsetTrackReader.h"
#include "rip/TrackChecksum.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

constexpr int kTracks = 14;
// 22500 sectors, which is exactly 900 blocks of 25, so no track ends in a short block.
constexpr std::uint32_t kTrackSectors = 5 * 60 * 75; // 14 tracks of 5 minutes
constexpr std::uint32_t kBlockSectors = 25;

// The environment's folder wins; next comes /dev/shm, which is held in memory and so keeps disk
// speed out of the timings. The error_code overload makes a missing /dev/shm a plain false instead
// of an exception.
std::filesystem::path BaseFolder()
{
    if (const char* dir = std::getenv("TOLVANE_BENCH_DIR"))
        return dir;
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Owns the image's folder and the device that reads it. The process id in the folder name keeps
// two runs at once apart.
class Disc {
public:
    Disc()
    {
        m_folder = BaseFolder() / ("tolvane-bench-secure-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        discmaker::DiscSpec disc;
        disc.tracks.resize(kTracks);
        for (auto& track : disc.tracks)
            track.sectors = kTrackSectors;
        std::string error;
        const std::string cue = discmaker::WriteDisc(disc, m_folder.string(), "disc", error);
        // A failed step hands a null on to the next, so the one check of m_device below covers
        // writing, loading and opening.
        const auto image = cue.empty() ? nullptr : platform::DiscImage::Load(cue, error);
        m_device = image ? platform::ImageDevice::Open(image) : nullptr;
        if (!m_device) {
            std::fprintf(stderr, "bench: no disc image: %s\n", error.c_str());
            std::abort();
        }
    }
    ~Disc() { std::filesystem::remove_all(m_folder); }

    platform::CdDevice& Device() { return *m_device; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<platform::ImageDevice> m_device;
};

std::uint32_t ReadDisc(platform::CdDevice& device, rip::ReadMode mode)
{
    // Made anew on each call, so nothing this reader holds carries over from one pass to the next.
    rip::DiscReader disc(device, mode, kTracks * kTrackSectors);
    rip::OffsetTrackReader reader(disc, 6);
    std::vector<std::uint8_t> block(kBlockSectors * platform::kCdSectorBytes);
    std::uint32_t sums = 0;
    for (int t = 0; t < kTracks; ++t) {
        // A sector's 2352 bytes are 588 stereo samples of 4 bytes, giving 13,230,000 for a track.
        // The flags are true for the disc's first and last track.
        rip::TrackChecksum checksum(std::uint64_t {kTrackSectors} * 588, t == 0, t == kTracks - 1);
        const std::uint32_t start = static_cast<std::uint32_t>(t) * kTrackSectors;
        for (std::uint32_t at = 0; at < kTrackSectors; at += kBlockSectors) {
            if (!reader.Read(start + at, kBlockSectors, block))
                std::abort();
            checksum.Add(block);
        }
        // Returning the sums gives the caller a value to keep alive, so the checksum work can't be
        // optimised away. Unsigned wraparound does no harm here.
        sums += checksum.V1() + checksum.V2();
    }
    return sums;
}

void BM_SecureAgainstBurst(benchmark::State& state)
{
    // Built before the loop, so writing and loading the image is not timed.
    Disc disc;
    double secure = 0;
    double burst = 0;
    bool secureFirst = false;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            // With secureFirst false, pass 0 gives true == false, so burst runs first and secure
            // second; flipping the flag swaps them.
            const bool isSecure = (pass == 0) == secureFirst;
            const auto begin = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(
                ReadDisc(disc.Device(), isSecure ? rip::ReadMode::Secure : rip::ReadMode::Burst));
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
            (isSecure ? secure : burst) += took.count();
        }
        secureFirst = !secureFirst;
    }
    state.counters["secure_s"] = secure / static_cast<double>(state.iterations());
    state.counters["burst_s"] = burst / static_cast<double>(state.iterations());
    state.counters["ratio"] = burst > 0 ? secure / burst : 0;
}
// An even number of iterations lets each mode go first twice.
BENCHMARK(BM_SecureAgainstBurst)->Unit(benchmark::kMillisecond)->Iterations(4)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
