#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "platform/waveout/WaveHeader.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandLineInfo.h"
#include "shell/MainFrame.h"
#include "shell/PlayerState.h"
#include "shell/ReturnedBufferFeed.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "spectrum/SpectrumFeed.h"
#include "tests/support/NullDialogs.h"
#include "tests/support/NullProfile.h"

namespace {

constexpr int kRate = 44100;
constexpr int kBufferFrames = 4410; // 100 ms, the engine's buffer for a CD-quality source
constexpr int kBuffers = 40;

// Four seconds of 16-bit stereo cut into returned buffers, so that the display changes from one
// buffer to the next as it does with music: a bass note and a tune of short notes that rise and
// fade, a different tune on the right, and some noise.
std::vector<std::vector<std::uint8_t>> MusicBuffers()
{
    constexpr double kTune[] = {440, 523.25, 659.25, 783.99, 880, 659.25, 587.33, 493.88};
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(-300, 300);
    std::vector<std::vector<std::uint8_t>> buffers(kBuffers);
    for (int b = 0; b < kBuffers; ++b) {
        std::vector<std::uint8_t>& bytes = buffers[static_cast<std::size_t>(b)];
        bytes.resize(kBufferFrames * 4);
        for (int i = 0; i < kBufferFrames; ++i) {
            const double t = static_cast<double>(b * kBufferFrames + i) / kRate;
            const int note = static_cast<int>(t / 0.25);
            const double since = t - note * 0.25;
            const double envelope = std::exp(-since * 8);
            const double bass
                = 4000 * std::sin(2 * M_PI * 110 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 0.7 * t));
            const double left
                = bass + 9000 * envelope * std::sin(2 * M_PI * kTune[note % 8] * t) + noise(rng);
            const double right
                = bass + 7000 * envelope * std::sin(2 * M_PI * 2 * kTune[(note + 3) % 8] * t) + noise(rng);
            for (const auto& [c, v] : {std::pair {0, left}, std::pair {1, right}}) {
                const auto s = static_cast<std::int16_t>(std::clamp(v, -32767.0, 32767.0));
                bytes[static_cast<std::size_t>(i * 4 + c * 2)] = static_cast<std::uint8_t>(s & 0xFF);
                bytes[static_cast<std::size_t>(i * 4 + c * 2 + 1)]
                    = static_cast<std::uint8_t>((s >> 8) & 0xFF);
            }
        }
    }
    return buffers;
}

enum class Step { WholeHandler, HandlerAndPaint, AnalysisOnly, RedrawOnly, LabelBarsOnly };

void RunWithWindow(benchmark::State& state, int width, int height, Step step = Step::WholeHandler)
{
    platform::SelectWaveOutput("null");
    CTolvaneApp app(std::make_unique<test::NullDialogs>(), std::make_unique<test::NullProfile>());
    if (!app.InitInstance(CCommandLineInfo {})) {
        state.SkipWithError("the main window could not be made");
        return;
    }
    CMainFrame& frame = *app.GetMainFrame();
    frame.resize(width, height);
    QCoreApplication::processEvents();
    frame.SetPlayerState(PlayerState::Playing);

    std::vector<std::vector<std::uint8_t>> buffers = MusicBuffers();
    std::vector<platform::WAVEHDR> headers(buffers.size());
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        headers[i].lpData = buffers[i].data();
        headers[i].dwBufferLength = static_cast<std::uint32_t>(buffers[i].size());
    }
    const auto returned = [&headers](std::size_t n) {
        return reinterpret_cast<platform::LParam>(&headers[n % headers.size()]);
    };
    CTolvaneView& view = *frame.GetActiveView();
    QImage bars = view.Composite().copy();
    // One round of the buffers first: the sine tables, the stretch tables and the time text's form.
    for (std::size_t n = 0; n < headers.size(); ++n) {
        frame.OnWaveOutDone(0, returned(n));
        QCoreApplication::sendPostedEvents(&frame, QEvent::UpdateRequest);
    }
    std::size_t n = 0;
    for (auto _ : state) {
        switch (step) {
        case Step::WholeHandler:
            frame.OnWaveOutDone(0, returned(n++));
            break;
        case Step::HandlerAndPaint:
            frame.OnWaveOutDone(0, returned(n++));
            // The paint of the parts that changed, into the window's backing store and out to the
            // platform, as the event loop would do it next.
            QCoreApplication::sendPostedEvents(&frame, QEvent::UpdateRequest);
            break;
        case Step::AnalysisOnly:
            shell::FeedReturnedBuffer(*frame.m_player, headers[n++ % headers.size()], *frame.m_feed);
            view.AnalyseFeed();
            break;
        case Step::RedrawOnly:
            state.PauseTiming();
            shell::FeedReturnedBuffer(*frame.m_player, headers[n++ % headers.size()], *frame.m_feed);
            view.AnalyseFeed();
            state.ResumeTiming();
            view.RedrawSpectrum();
            break;
        case Step::LabelBarsOnly:
            view.DrawLabelBars(bars);
            break;
        }
        benchmark::ClobberMemory();
    }
    const QSize client = frame.GetActiveView()->size();
    state.counters["client_w"] = client.width();
    state.counters["client_h"] = client.height();
    frame.SetPlayerState(PlayerState::Stopped);
}

// The window at its start-up size, then a large one (the stretch grows with the window): the
// frame's handler (copy into the feed, analysis, composite, stretch of what changed, label bars),
// then the same with the paint that follows it.
void BM_OnWaveOutDone(benchmark::State& state)
{
    RunWithWindow(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_OnWaveOutDone)->Args({1000, 500})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

void BM_OnWaveOutDoneAndPaint(benchmark::State& state)
{
    RunWithWindow(
        state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), Step::HandlerAndPaint);
}
BENCHMARK(BM_OnWaveOutDoneAndPaint)->Args({1000, 500})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// Its parts at the start-up size: the copy into the feed with the analysis, the redraw (composite,
// stretch of what changed, label bars), and the label bars alone.
void BM_AnalyseFeed(benchmark::State& state)
{
    RunWithWindow(state, 1000, 500, Step::AnalysisOnly);
}
BENCHMARK(BM_AnalyseFeed)->Unit(benchmark::kMicrosecond);

void BM_RedrawSpectrum(benchmark::State& state)
{
    RunWithWindow(state, 1000, 500, Step::RedrawOnly);
}
BENCHMARK(BM_RedrawSpectrum)->Unit(benchmark::kMicrosecond);

void BM_DrawLabelBars(benchmark::State& state)
{
    RunWithWindow(state, 1000, 500, Step::LabelBarsOnly);
}
BENCHMARK(BM_DrawLabelBars)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which reads it; a platform the user has
    // chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // QApplication takes the options it knows out of argc and argv, and the benchmark library
    // parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
