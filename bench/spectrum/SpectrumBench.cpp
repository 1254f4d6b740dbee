// Times the sine transform against FFTW's RODFT10 (the same sums, up to a factor 2) on the same
// input in one run at the lengths the display uses and prints the ratios, then times one whole
// analysis of a returned buffer at several rates and the copy into the feed.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "spectrum/SineTransform.h"
#include "spectrum/SpectrumAnalyser.h"
#include "spectrum/SpectrumFeed.h"

namespace {

std::vector<double> NoiseInput(int n)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (double& v : x)
        v = value(rng);
    return x;
}

void BM_SineTransform(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> input = NoiseInput(n);
    std::vector<double> data = input;
    std::vector<std::int32_t> work(SineTransformWorkSize(n), 0);
    std::vector<double> table(SineTransformTableSize(n));
    SineTransform(n, data, work, table); // builds the tables
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), data.begin());
        SineTransform(n, data, work, table);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
}

struct FftwPlan {
    fftw_plan plan;
    ~FftwPlan() { fftw_destroy_plan(plan); }
};

struct FftwBuffer {
    double* data;
    explicit FftwBuffer(int n)
        : data(fftw_alloc_real(static_cast<std::size_t>(n)))
    {
    }
    ~FftwBuffer() { fftw_free(data); }
};

void BM_FftwRodft10(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> input = NoiseInput(n);
    FftwBuffer buffer(n);
    // In place, like the sine transform; planning with MEASURE overwrites the buffer.
    const FftwPlan plan {fftw_plan_r2r_1d(n, buffer.data, buffer.data, FFTW_RODFT10, FFTW_MEASURE)};
    for (auto _ : state) {
        std::copy(input.begin(), input.end(), buffer.data);
        fftw_execute(plan.plan);
        benchmark::DoNotOptimize(buffer.data);
        benchmark::ClobberMemory();
    }
}

// One whole analysis of a returned buffer, both displays with their images: a 1 kHz tone on the
// left and 3 kHz on the right with some noise, 100 ms of 16-bit stereo at the rate given.
void BM_AnalyseFeed(benchmark::State& state)
{
    const auto rate = static_cast<std::uint32_t>(state.range(0));
    auto analyser = std::make_unique<SpectrumAnalyser>();
    auto feed = std::make_unique<SpectrumFeed>();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-300, 300);
    std::vector<std::int16_t> buffer(2 * static_cast<std::size_t>(rate / 10));
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double t = static_cast<double>(i / 2) / rate;
        const double hz = i % 2 == 0 ? 1000 : 3000;
        buffer[i] = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * hz * t) + noise(rng));
    }
    const SampleFormat format {1, 2, 16, 4, rate};
    for (int i = 0; i < 4; ++i)
        feed->CopyFrom(std::as_bytes(std::span(buffer)), format);
    analyser->AnalyseFeed(*feed); // builds the sine tables
    for (auto _ : state) {
        analyser->AnalyseFeed(*feed);
        benchmark::DoNotOptimize(analyser->Images().Pixels(0).data());
        benchmark::ClobberMemory();
    }
    state.counters["length"] = static_cast<double>(SpectrumFeed::FramesKept(rate));
}

// Filling the feed from one returned buffer of 100 ms, 24-bit stereo at 96 kHz.
void BM_CopyFrom(benchmark::State& state)
{
    auto feed = std::make_unique<SpectrumFeed>();
    const SampleFormat format {1, 2, 24, 6, 96000};
    std::vector<std::byte> buffer(9600 * 6, std::byte {0x21});
    for (auto _ : state) {
        feed->CopyFrom(buffer, format);
        benchmark::ClobberMemory();
    }
}

// Other work on the machine only ever adds time, so the fastest of the repetitions is the figure
// that compares best; the median is shown beside it.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

// The lengths the display uses: 4096 up to 48 kHz, 8192 at 88.2 and 96, 16384 at 176.4 and 192,
// 32768 above.
BENCHMARK(BM_SineTransform)
    ->RangeMultiplier(2)
    ->Range(4096, 32768)
    ->Repetitions(15)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_FftwRodft10)
    ->RangeMultiplier(2)
    ->Range(4096, 32768)
    ->Repetitions(15)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_AnalyseFeed)
    ->Arg(44100)
    ->Arg(48000)
    ->Arg(96000)
    ->Arg(192000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_CopyFrom)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ComputeStatistics("min", Fastest);

// Remembers each run's time per iteration so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate)
                m_times[run.run_name.function_name + "/" + run.run_name.args + "/" + run.aggregate_name]
                    = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const
    {
        for (const char* n : {"4096", "8192", "16384", "32768"})
            for (const char* statistic : {"min", "median"}) {
                const auto ours = m_times.find(std::string("BM_SineTransform/") + n + "/" + statistic);
                const auto fftw = m_times.find(std::string("BM_FftwRodft10/") + n + "/" + statistic);
                if (ours == m_times.end() || fftw == m_times.end())
                    continue;
                std::printf("SineTransform / FFTW RODFT10 at n = %s (%s): %.0f ns / %.0f ns = %.2f\n", n,
                    statistic, ours->second, fftw->second, ours->second / fftw->second);
            }
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    // Repetitions of the two transforms run interleaved in random order, so that a change of the
    // machine's load during the run weighs on both sides alike; later arguments may override this.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
