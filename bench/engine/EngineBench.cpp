// SaveAs against a plain copy of the same 50 MB WAV file, and the time the engine's callback
// handler takes to refill and requeue one buffer.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/WaveFile.h"
#include "tests/support/FakeWaveOut.h"
#include "tests/support/WavWriter.h"

namespace {

constexpr std::uint32_t kFrames = 50'000'000 / 4; // 50 MB of 44.1 kHz 16-bit stereo
constexpr std::size_t kCopyBuffer = 64 * 1024;

// The fixture file, made once for the whole run.
struct Fixture {
    test::TempDir dir;
    std::string source = dir.File("source.wav");
    std::string target = dir.File("target.wav");
    std::int64_t bytes = 0;

    Fixture()
    {
        const test::WavLayout layout;
        const auto samples = test::ToneSamples(layout, kFrames, 440.0);
        test::WriteWavFile(source, layout, samples);
        bytes = static_cast<std::int64_t>(test::ReadFile(source).size());
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// What `cp` does at its plainest: read and write through one buffer.
bool PlainCopy(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::vector<char> buffer(kCopyBuffer);
    bool ok = in >= 0 && out >= 0;
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = ::write(out, buffer.data(), static_cast<std::size_t>(n)) == n;
    }
    if (in >= 0)
        ::close(in);
    if (out >= 0)
        ok = ::close(out) == 0 && ok;
    return ok;
}

bool SaveAs(const std::string& from, const std::string& to)
{
    CWaveFile file(nullptr);
    return file.Open(from) && file.SaveAs(to);
}

void BM_PlainCopy(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        if (!PlainCopy(f.source, f.target))
            state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

void BM_SaveAs(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        if (!SaveAs(f.source, f.target))
            state.SkipWithError("SaveAs failed");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes);
}
BENCHMARK(BM_SaveAs)->Unit(benchmark::kMillisecond);

// Both in turn, each iteration and in alternating order, into names that do not exist yet, so
// that the ratio compares the same conditions of one run.
void BM_SaveAsToCopyRatio(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const std::string copied = f.dir.File("copied.wav");
    const std::string saved = f.dir.File("saved.wav");
    using Clock = std::chrono::steady_clock;
    Clock::duration copying {};
    Clock::duration saving {};
    bool copyFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(copied.c_str());
        std::remove(saved.c_str());
        state.ResumeTiming();
        for (int turn = 0; turn < 2; ++turn) {
            const bool copy = (turn == 0) == copyFirst;
            const auto start = Clock::now();
            const bool ok = copy ? PlainCopy(f.source, copied) : SaveAs(f.source, saved);
            (copy ? copying : saving) += Clock::now() - start;
            if (!ok)
                state.SkipWithError("copy or SaveAs failed");
        }
        copyFirst = !copyFirst;
    }
    const double copySeconds = std::chrono::duration<double>(copying).count();
    const double saveSeconds = std::chrono::duration<double>(saving).count();
    const double megabytes = static_cast<double>(f.bytes) * static_cast<double>(state.iterations()) / 1e6;
    state.counters["copy_MBps"] = megabytes / copySeconds;
    state.counters["saveas_MBps"] = megabytes / saveSeconds;
    // SaveAs throughput as a share of the copy's.
    state.counters["ratio"] = copySeconds / saveSeconds;
}
BENCHMARK(BM_SaveAsToCopyRatio)->Unit(benchmark::kMillisecond)->Iterations(20);

// An owner that only counts, so the handler's own work is measured.
class CountingOwner final : public platform::MessageOwner {
public:
    bool PostMessage(platform::MessageId, platform::WParam, platform::LParam) override
    {
        ++posted;
        return true;
    }
    platform::LResult SendMessage(platform::MessageId, platform::WParam, platform::LParam) override
    {
        return 0;
    }
    std::size_t posted = 0;
};

// One returned buffer: the handler refills it from the file (seek and read under the lock),
// copies the notice, requeues it and posts MM_WOM_DONE.
void BM_CallbackPerBuffer(benchmark::State& state)
{
    Fixture& f = TheFixture();
    test::ScopedFakeWaveOut fake;
    fake.Backend().RecordPlayed(false);
    CountingOwner owner;
    CWaveFile file(&owner);
    if (!file.Open(f.source) || !file.Start(file.m_sourceFormat, 100)) {
        state.SkipWithError("start failed");
        return;
    }
    for (auto _ : state) {
        if (fake.Device()->Queued() < 2) {
            state.PauseTiming();
            file.m_position = 0;
            file.Start(file.m_sourceFormat, 100);
            state.ResumeTiming();
        }
        fake.Device()->Complete();
    }
    state.SetBytesProcessed(state.iterations() * file.m_headers[0].dwBufferLength);
}
BENCHMARK(BM_CallbackPerBuffer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
