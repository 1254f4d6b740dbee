/*
 * Measures how long the main window takes to handle one finished playback buffer, as a whole and
 * in parts. RunWithWindow makes a real application and window, passes the chord buffer through
 * OnWaveOutDone once untimed, then times the chosen Step in the benchmark loop. The partial steps
 * call the view directly and leave the handler out. The window needs a live QApplication, so main
 * makes one before it runs the benchmarks.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/waveout/WaveHeader.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandLineInfo.h"
#include "shell/MainFrame.h"
#include "shell/PlayerState.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/support/NullDialogs.h"
#include "tests/support/NullProfile.h"

namespace {

// 100 ms of 44100 Hz 16-bit stereo, the engine's buffer for a CD-quality source: a chord of three
// tones, so that many bands and peaks are drawn.
std::vector<std::uint8_t> ChordBuffer()
{
    constexpr int kFrames = 4410;
    std::vector<std::uint8_t> bytes(kFrames * 4);
    for (int i = 0; i < kFrames; ++i) {
        const double t = i / 44100.0;
        const double v = 6000
            * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 1250 * t) + std::sin(2 * M_PI * 5000 * t));
        // The three sines add up to at most 3 in size, so the value stays within 18000 and fits 16
        // bits.
        const auto s = static_cast<std::int16_t>(v);
        for (int c = 0; c < 2; ++c) {
            // Low byte first, the same sample in both channels: 6000 is 0x1770 and is stored as
            // 0x70, 0x17.
            bytes[i * 4 + c * 2] = static_cast<std::uint8_t>(s & 0xFF);
            bytes[i * 4 + c * 2 + 1] = static_cast<std::uint8_t>((s >> 8) & 0xFF);
        }
    }
    return bytes;
}

enum class Step { WholeHandler, AnalysisOnly, RedrawOnly, LabelBarsOnly };

void RunWithWindow(benchmark::State& state, int width, int height, Step step = Step::WholeHandler)
{
    // Chosen before the application is made, so that start-up already finds this output selected.
    platform::SelectWaveOutput("null");
    CTolvaneApp app(std::make_unique<test::NullDialogs>(), std::make_unique<test::NullProfile>());
    if (!app.InitInstance(CCommandLineInfo {})) {
        state.SkipWithError("the main window could not be made");
        return;
    }
    CMainFrame& frame = *app.GetMainFrame();
    frame.resize(width, height);
    // Lets the pending resize and layout events run now, so that they do not fall into the timed
    // loop.
    QCoreApplication::processEvents();
    frame.SetPlayerState(PlayerState::Playing);

    std::vector<std::uint8_t> buffer = ChordBuffer();
    platform::WAVEHDR header;
    header.lpData = buffer.data();
    header.dwBufferLength = static_cast<std::uint32_t>(buffer.size());
    CTolvaneView& view = *frame.GetActiveView();
    // A deep copy, so that the label bars are drawn on an image apart from the view's own.
    QImage bars = view.Composite().copy();
    // One untimed pass keeps first-call work out of the figures and gives the partial steps a
    // window that has already handled a buffer.
    frame.OnWaveOutDone(0, reinterpret_cast<platform::LParam>(&header));
    for (auto _ : state) {
        switch (step) {
        case Step::WholeHandler:
            frame.OnWaveOutDone(0, reinterpret_cast<platform::LParam>(&header));
            break;
        case Step::AnalysisOnly:
            view.AnalyseFeed();
            break;
        case Step::RedrawOnly:
            view.RedrawSpectrum();
            break;
        case Step::LabelBarsOnly:
            view.DrawLabelBars(bars);
            break;
        }
        benchmark::ClobberMemory();
    }
    // The view's size is reported because it, not the outer window's size given as argument, is
    // the area drawn.
    const QSize client = frame.GetActiveView()->size();
    state.counters["client_w"] = client.width();
    state.counters["client_h"] = client.height();
    frame.SetPlayerState(PlayerState::Stopped);
}

// The window at its start-up size, then a large one (the stretch grows with the window).
void BM_OnWaveOutDone(benchmark::State& state)
{
    RunWithWindow(state, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
}
BENCHMARK(BM_OnWaveOutDone)->Args({1000, 500})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

// Its parts at the start-up size: the analysis, the redraw (composite, stretch, label bars), and
// the label bars alone.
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
