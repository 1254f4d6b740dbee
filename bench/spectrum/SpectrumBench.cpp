// Times the sine transform against FFTW's RODFT10 (the same sums, up to a factor 2) on the same
// input in one run and prints the ratio, then times one whole analysis of a returned buffer.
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

void BM_AnalyseFeed(benchmark::State& state)
{
    auto analyser = std::make_unique<SpectrumAnalyser>();
    auto feed = std::make_unique<SpectrumFeed>();
    // A 1 kHz tone with some noise, 44100 Hz 16-bit stereo, as a returned buffer would hold it.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-300, 300);
    std::vector<std::int16_t> buffer(SpectrumFeed::kCopyBytes / 2);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double t = static_cast<double>(i / 2) / 44100.0;
        buffer[i] = static_cast<std::int16_t>(12000 * std::sin(2 * std::numbers::pi * 1000 * t) + noise(rng));
    }
    feed->CopyFrom(buffer.data(), buffer.size() * sizeof(std::int16_t));
    analyser->AnalyseFeed(*feed); // builds the sine tables
    for (auto _ : state) {
        analyser->AnalyseFeed(*feed);
        benchmark::DoNotOptimize(analyser->Images().Pixels(0).data());
        benchmark::ClobberMemory();
    }
}

// Other work on the machine only ever adds time, so the fastest of the repetitions is the figure
// that compares best; the median is shown beside it.
double Fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(BM_SineTransform)->Arg(1024)->Arg(4096)->Repetitions(15)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_FftwRodft10)->Arg(1024)->Arg(4096)->Repetitions(15)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_AnalyseFeed)->Unit(benchmark::kMicrosecond)->Repetitions(15)->ComputeStatistics("min", Fastest);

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
        for (const char* n : {"1024", "4096"})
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
