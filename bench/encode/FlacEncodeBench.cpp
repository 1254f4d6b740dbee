// 14 five-minute tracks of CD audio (70 minutes) encoded to FLAC by the worker pool, against the
// reference command line encoder (`flac -5`) encoding the same tracks from WAV files once per core,
// in the same run and pinned to the same cores (4 unless TOLVANE_BENCH_CORES says otherwise).
// Reported: "time_ratio" (the pool's best seconds / flac's best seconds of three runs each) and
// "size_ratio" (pool bytes / flac bytes).
// Every file the pool writes is decoded again and compared with its samples.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/encode/ReferenceEncoder.h"
#include "encode/FlacEncodePool.h"
#include "tests/encode/FlacReader.h"
#include "tests/support/WavWriter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Compares the encoder pool with the command line encoder on the same synthetic audio. MusicLike
// makes the samples of each track, which stay in memory for the pool and are also written as WAV
// files for the other side. Each iteration times the pool from construction to destruction, then
// the shell command. After the loop the pool's files are decoded and checked against the samples
// in memory, and the folder sizes are summed before the whole working folder is removed.
constexpr int kTracks = 14;
// 13,230,000 frames of 4 bytes are about 53 MB a track, so the 14 tracks hold about 741 MB in
// memory.
constexpr std::uint32_t kTrackFrames = 44100 * 300;

// Something like music for the encoder's predictor: a few partials, slightly apart on the two
// channels, under a changing loudness, with a little noise; different on every track. Sines come
// from a table so that making 70 minutes takes seconds.
std::vector<std::uint8_t> MusicLike(int track)
{
    constexpr std::size_t kTable = 1 << 16;
    std::vector<double> sine(kTable);
    for (std::size_t i = 0; i < kTable; ++i)
        sine[i] = std::sin(2 * M_PI * static_cast<double>(i) / kTable);
    // Seeded with the track number, so a track gets the same noise in every run of the same build.
    std::mt19937 random(static_cast<unsigned>(track));
    std::normal_distribution<double> noise(0.0, 60.0);
    std::vector<std::uint8_t> data(std::size_t {kTrackFrames} * 4);
    const double base = 110.0 * (1.0 + track * 0.13);
    double phase[2][4] = {};
    double loudness = 0;
    for (std::uint32_t i = 0; i < kTrackFrames; ++i) {
        // Set every 10 ms, first at frame 0, before any sample uses it. It swings between 0.15 and
        // 0.95 over 7 + track seconds.
        if (i % 441 == 0)
            loudness = 0.55 + 0.4 * std::sin(2 * M_PI * (i / 44100.0) / (7.0 + track));
        for (int c = 0; c < 2; ++c) {
            double v = 0;
            for (int p = 0; p < 4; ++p) {
                // The phase counts cycles and is kept in [0, 1). For track 1, base is 124.3 Hz, so
                // the first partial on channel 0 moves on by 124.3 / 44100 = 0.0028 cycles a
                // frame, about 185 table entries.
                phase[c][p] += base * (p + 1) * (1.0 + 0.003 * c) / 44100.0;
                phase[c][p] -= std::floor(phase[c][p]);
                v += sine[static_cast<std::size_t>(phase[c][p] * kTable) % kTable] / (p + 1);
            }
            // The partials peak at 1 + 1/2 + 1/3 + 1/4 = 2.08, so the tone stays below 17,900. The
            // noise has no fixed bound, and the clamp keeps the sum within 16 bits.
            const double sample = std::clamp(loudness * 9000.0 * v + noise(random), -32768.0, 32767.0);
            // Unsigned, so that the shift below yields the plain high byte: -2 becomes 0xFFFE and
            // is stored low byte first as FE FF.
            const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(sample)));
            data[std::size_t {i} * 4 + 2 * c] = static_cast<std::uint8_t>(s & 0xFF);
            data[std::size_t {i} * 4 + 2 * c + 1] = static_cast<std::uint8_t>(s >> 8);
        }
    }
    return data;
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The extension matters in the reference folder, where flac leaves its output beside the WAV
// files.
std::uintmax_t FolderBytes(const fs::path& folder, const std::string& extension)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == extension)
            bytes += entry.file_size();
    return bytes;
}

void BM_PoolAgainstReferenceEncoder(benchmark::State& state)
{
    if (!bench::ReferenceEncoderInstalled()) {
        state.SkipWithError("the reference encoder `flac` is not installed");
        return;
    }
    const fs::path root = fs::temp_directory_path() / ("tolvane-bench-encode-" + std::to_string(::getpid()));
    fs::create_directories(root / "pool");
    fs::create_directories(root / "reference");
    std::vector<std::vector<std::uint8_t>> tracks;
    for (int n = 1; n <= kTracks; ++n) {
        tracks.push_back(MusicLike(n));
        test::WriteWavFile((root / "reference" / (std::to_string(n) + ".wav")).string(), {}, tracks.back());
    }

    const bench::CorePinning pinning(4);
    // The best of each over the iterations, the two taking turns at going first: on a shared
    // machine the best run is the one least disturbed.
    double poolSeconds = 1e9;
    double referenceSeconds = 1e9;
    int iteration = 0;
    for (auto _ : state) {
        // The tracks are in memory before the clock starts, as the reference's WAV files are on disk.
        std::vector<FlacEncodePool::Track> work;
        for (int n = 1; n <= kTracks; ++n)
            work.push_back(
                {static_cast<std::size_t>(n), (root / "pool" / (std::to_string(n) + ".flac")).string(),
                    tracks[static_cast<std::size_t>(n - 1)], {}, {}});
        const auto timePool = [&] {
            const auto start = Clock::now();
            FlacEncodePool pool(test::FormatOf({}), nullptr);
            for (FlacEncodePool::Track& track : work)
                pool.Submit(std::move(track));
            for (const FlacEncodePool::Outcome& o : pool.Finish())
                if (o.result != EncodeResult::Written)
                    state.SkipWithError("a track was not written");
            return Seconds(start);
        };
        const auto timeReference = [&] {
            const auto start = Clock::now();
            if (!bench::EncodePerCore((root / "reference").string(), pinning.Cores()))
                state.SkipWithError("flac failed");
            return Seconds(start);
        };
        double pool = 0;
        if (iteration++ % 2 == 0) {
            pool = timePool();
            referenceSeconds = std::min(referenceSeconds, timeReference());
        } else {
            referenceSeconds = std::min(referenceSeconds, timeReference());
            pool = timePool();
        }
        poolSeconds = std::min(poolSeconds, pool);
        state.SetIterationTime(pool);
    }
    for (int n = 1; n <= kTracks; ++n) {
        const auto decoded = test::ReadFlac((root / "pool" / (std::to_string(n) + ".flac")).string());
        if (!decoded || decoded->samples != tracks[static_cast<std::size_t>(n - 1)])
            state.SkipWithError("a file does not decode to its track's samples");
    }
    const double poolBytes = static_cast<double>(FolderBytes(root / "pool", ".flac"));
    const double referenceBytes = static_cast<double>(FolderBytes(root / "reference", ".flac"));
    state.counters["cores"] = pinning.Cores();
    state.counters["workers"] = FlacEncodePool::DefaultWorkerCount();
    state.counters["pool_s"] = poolSeconds;
    state.counters["flac_s"] = referenceSeconds;
    state.counters["time_ratio"] = poolSeconds / referenceSeconds;
    state.counters["pool_MB"] = poolBytes / 1e6;
    state.counters["flac_MB"] = referenceBytes / 1e6;
    state.counters["size_ratio"] = poolBytes / referenceBytes;
    fs::remove_all(root);
}
BENCHMARK(BM_PoolAgainstReferenceEncoder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
