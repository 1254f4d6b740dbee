// Copying every track of a 70-minute disc image to WAV files with SaveAs, against a plain copy of
// the image's bytes in blocks of the same size. Both run in every iteration, one after the other,
// in alternating order, so that the ratio compares them under the same load; "ratio" is SaveAs
// throughput / copy throughput.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/DriveTable.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

constexpr int kTracks = 14;
constexpr std::uint32_t kTrackSectors = 5 * platform::kCdSectorsPerMinute; // 14 tracks of 5 minutes

// Memory-backed files when there are (TOLVANE_BENCH_DIR chooses another place): the disk's
// writeback would otherwise weigh on whichever side runs while it throttles.
std::filesystem::path BaseFolder()
{
    if (const char* dir = std::getenv("TOLVANE_BENCH_DIR")) {
        return dir;
    }
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path();
}

class Disc {
public:
    Disc()
    {
        m_folder = BaseFolder() / ("tolvane-bench-cd-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        discmaker::DiscSpec disc;
        disc.tracks.resize(kTracks);
        for (auto& track : disc.tracks) {
            track.sectors = kTrackSectors;
        }
        std::string error;
        const std::string cue = discmaker::WriteDisc(disc, m_folder.string(), "disc", error);
        if (cue.empty() || !platform::AttachImage(cue)) {
            std::fprintf(stderr, "bench: no disc image: %s\n", error.c_str());
            std::abort();
        }
        m_image = (m_folder / "disc.bin").string();
    }
    ~Disc() { std::filesystem::remove_all(m_folder); }

    const std::filesystem::path& Folder() const { return m_folder; }
    const std::string& Image() const { return m_image; }

private:
    std::filesystem::path m_folder;
    std::string m_image;
};

Disc& TheDisc()
{
    static Disc disc;
    return disc;
}

std::uint64_t SaveAllTracks(cdaudio::CDDAFile& player, const std::filesystem::path& folder)
{
    std::uint64_t bytes = 0;
    for (int t = 1; t <= kTracks; ++t) {
        char path[32];
        std::snprintf(path, sizeof path, "D:\\Track%02d.cdda", t);
        const std::string out = (folder / ("track" + std::to_string(t) + ".wav")).string();
        if (!player.Open(path) || !player.SaveAs(out)) {
            std::fprintf(stderr, "bench: SaveAs of %s failed\n", path);
            std::abort();
        }
        bytes += player.m_dataLength;
    }
    return bytes;
}

std::uint64_t PlainCopy(const std::string& from, const std::filesystem::path& to)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(from.c_str(), "rb"), std::fclose);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(to.c_str(), "wb"), std::fclose);
    std::vector<char> block(cdaudio::CDDAFile::kCopyBlockBytes);
    std::uint64_t bytes = 0;
    for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), in.get())) > 0; bytes += n) {
        std::fwrite(block.data(), 1, n, out.get());
    }
    return bytes;
}

void BM_SaveAsAgainstPlainCopy(benchmark::State& state)
{
    Disc& disc = TheDisc();
    cdaudio::CDDAFile player(nullptr);
    double saveSeconds = 0;
    double copySeconds = 0;
    std::uint64_t bytes = 0;
    bool copyFirst = true;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        // Alternating the order keeps the page cache's state from favouring one side.
        auto copy = [&] {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(PlainCopy(disc.Image(), disc.Folder() / "copy.bin"));
            copySeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        };
        auto save = [&] {
            const auto t0 = Clock::now();
            bytes = SaveAllTracks(player, disc.Folder());
            saveSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        };
        if (copyFirst) {
            copy();
            save();
        } else {
            save();
            copy();
        }
        copyFirst = !copyFirst;
    }
    const double mb = static_cast<double>(bytes) / 1e6 * static_cast<double>(state.iterations());
    state.counters["saveas_MBps"] = mb / saveSeconds;
    state.counters["copy_MBps"] = mb / copySeconds;
    state.counters["ratio"] = copySeconds / saveSeconds;
}

BENCHMARK(BM_SaveAsAgainstPlainCopy)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

BENCHMARK_MAIN();
