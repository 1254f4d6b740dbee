// The start with 2000 files named on the command line, on a real X server (Xvfb, started here when
// no display is set): the time until the window is mapped and until the last row is listed with
// its length. Goals: mapped within 0.1 s; listed within 0.3 s for WAV files, 0.5 s for FLAC files.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandLineInfo.h"
#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"
#include "tests/support/NullDialogs.h"
#include "tests/support/NullProfile.h"
#include "tests/support/SoundFileWriter.h"
#include "tests/support/WavWriter.h"

namespace {

constexpr int kFiles = 2000;
using Clock = std::chrono::steady_clock;

// An Xvfb of our own for the run, when none is given: the window's mapping is the X server's.
class XvfbServer {
public:
    XvfbServer()
    {
        // A DISPLAY that is already set, or a missing Xvfb, leaves m_pid at 0, which tells the
        // destructor that there is nothing to stop.
        if (!qEnvironmentVariableIsEmpty("DISPLAY") || ::access("/usr/bin/Xvfb", X_OK) != 0)
            return;
        // The process id picks a display from :90 to :589, so that two runs at once seldom
        // collide: process 1234 gives 90 + 234, display :324.
        const std::string display = ":" + std::to_string(90 + ::getpid() % 500);
        std::vector<std::string> args
            = {"/usr/bin/Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must neither change nor go away
        // before the spawn; the null at the end closes the list.
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // posix_spawn returns the error number itself, and m_pid need not hold anything meaningful
        // after a failure, hence the reset to 0.
        if (::posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            m_pid = 0;
            return;
        }
        // The server is up once its socket is there.
        const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
        // Polls every 10 ms and gives up after ten seconds, so a server that never comes up cannot
        // hang the program.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(socket) && Clock::now() < deadline)
            ::usleep(10'000);
        qputenv("DISPLAY", display.c_str());
    }
    ~XvfbServer()
    {
        // The test matters beyond saving work: kill with process id 0 would signal this program's
        // whole process group. A server that was started is also waited for, so that it leaves no
        // zombie.
        if (m_pid == 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    // A copy would stop and wait for the same process a second time.
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

private:
    pid_t m_pid = 0;
};

// kFiles one-second files of one kind, made once per kind.
const std::vector<std::string>& Files(bool flac)
{
    // Both statics live until the program ends, so later benchmarks and repeated calls get the
    // files already written. Slot 0 holds the WAV names, slot 1 the FLAC names.
    static test::TempDir folder;
    static std::vector<std::string> files[2];
    std::vector<std::string>& made = files[flac ? 1 : 0];
    if (!made.empty())
        return made;
    const test::WavLayout layout;
    const std::vector<std::uint8_t> samples = test::ToneSamples(layout, 44100);
    for (int i = 0; i < kFiles; ++i) {
        // Counting from 10000 keeps the names equally long, 10000.wav to 11999.wav, so that
        // sorting by name is also sorting by number.
        const std::string path = folder.File(std::to_string(10000 + i) + (flac ? ".flac" : ".wav"));
        const bool written = flac
            ? test::WriteSoundFile(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, samples)
            : test::WriteWavFile(path, layout, samples);
        // A failed write hands back a list that is too short; BM_StartWithNamedFiles notices this
        // by comparing its size with kFiles.
        if (!written)
            return made;
        made.push_back(path);
    }
    return made;
}

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_StartWithNamedFiles(benchmark::State& state)
{
    const bool flac = state.range(0) != 0;
    const std::vector<std::string>& files = Files(flac);
    if (files.size() != kFiles) {
        state.SkipWithError("the files could not be made");
        return;
    }
    platform::SelectWaveOutput("null");
    // Parsed before the loop, so the time of parsing 2000 names is not part of the figures.
    const CCommandLineInfo commandLine = CCommandLineInfo::Parse(files);
    double mapped = 0;
    double listed = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto app = std::make_unique<CTolvaneApp>(
            std::make_unique<test::NullDialogs>(), std::make_unique<test::NullProfile>());
        if (!app->InitInstance(commandLine)) {
            state.SkipWithError("the program did not start");
            return;
        }
        CMainFrame& frame = *app->GetMainFrame();
        CTolvaneView& view = *frame.GetActiveView();
        double mappedAt = -1;
        // Ends when the window has been exposed, no row waits for its details and all rows are
        // there. The row count is needed because nothing is pending either while rows have yet to
        // be added.
        while (mappedAt < 0 || view.PendingRowInfo() > 0 || view.GetPlaylist().Count() < kFiles) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            // The window handle is null until the native window exists. The first pass that finds
            // it exposed fixes the time, and mappedAt is no longer negative after that.
            if (mappedAt < 0 && frame.windowHandle() && frame.windowHandle()->isExposed())
                mappedAt = Since(start);
        }
        const double listedAt = Since(start);
        // The time is handed over before the program is torn down, so destroying it and draining
        // its last events stay out of the measurement.
        state.SetIterationTime(listedAt);
        mapped += mappedAt;
        listed += listedAt;
        app.reset();
        QCoreApplication::processEvents();
    }
    // kAvgIterations divides the sum by the number of iterations: five starts of 0.08 s add up to
    // 0.4 s, which is shown as 400 / 5 = 80 ms.
    state.counters["mapped_ms"] = benchmark::Counter(mapped * 1000, benchmark::Counter::kAvgIterations);
    state.counters["listed_ms"] = benchmark::Counter(listed * 1000, benchmark::Counter::kAvgIterations);
    state.SetLabel(std::string(flac ? "2000 FLAC" : "2000 WAV") + " on "
        + QGuiApplication::platformName().toStdString());
}
BENCHMARK(BM_StartWithNamedFiles)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The start with the kept playlist of 2000 rows whose files are unchanged since they were listed
// (the goal: at most 30 ms more than an empty start), and the empty start it is measured against.
void StartWithKeptRows(benchmark::State& state, bool kept)
{
    const std::vector<std::string>& files = Files(false);
    static test::TempDir profileFolder;
    const std::string playlist = profileFolder.File("playlist.m3u8");
    platform::SelectWaveOutput("null");
    // Untimed preparation, skipped once the playlist file exists: a first start lists the files,
    // waits until no row is pending and exits.
    if (kept && !std::filesystem::exists(playlist)) {
        CTolvaneApp first(
            std::make_unique<test::NullDialogs>(), std::make_unique<test::NullProfile>(), playlist);
        first.InitInstance(CCommandLineInfo::Parse(files));
        while (first.GetMainFrame()->GetActiveView()->PendingRowInfo() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        first.ExitInstance();
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        auto app = std::make_unique<CTolvaneApp>(std::make_unique<test::NullDialogs>(),
            std::make_unique<test::NullProfile>(), kept ? playlist : std::string());
        // No file is named here, so rows can come from the kept playlist alone.
        app->InitInstance(CCommandLineInfo {});
        CTolvaneView& view = *app->GetMainFrame()->GetActiveView();
        while (view.PendingRowInfo() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.SetIterationTime(Since(start));
        // Without this check a start that lost its rows would count as a very fast one.
        if (kept && view.GetPlaylist().Count() != kFiles) {
            state.SkipWithError("the kept rows were not listed");
            return;
        }
        app.reset();
        QCoreApplication::processEvents();
    }
}

void BM_StartWithKeptPlaylist(benchmark::State& state)
{
    StartWithKeptRows(state, true);
}
BENCHMARK(BM_StartWithKeptPlaylist)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StartEmpty(benchmark::State& state)
{
    StartWithKeptRows(state, false);
}
BENCHMARK(BM_StartEmpty)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // Must come before the platform is chosen, since it may set DISPLAY, and must outlive the
    // QApplication in the block below, whose connection needs the server.
    const XvfbServer xvfb;
    // A platform chosen by the user stays; otherwise a display, given or just started, means xcb,
    // and none means offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    int code = 0;
    {
        // Qt takes the options it knows out of argc and argv first, and the benchmark library then
        // parses what is left.
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return code;
}
