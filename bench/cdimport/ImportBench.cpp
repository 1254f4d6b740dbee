// The CD import end to end (command, lookup at a local CDDB server, picker, every track copied to
// WAV files with its CRC-32, the import log) of a 70-minute generated disc, against a plain copy
// of the image's bytes in the same run; the ratio of their throughputs is reported as "ratio"
// (1 = as fast as the copy).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdimport/CdImportJob.h"
#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/DriveTable.h"
#include "platform/ui/FolderPicker.h"
#include "platform/waveout/WaveOutLayer.h"
#include "shell/CommandLineInfo.h"
#include "shell/FrameImportWindow.h"
#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"
#include "tests/support/NullDialogs.h"
#include "tests/support/NullProfile.h"
#include "tools/cddbserver/CddbServer.h"
#include "tools/cddbserver/XmcdEntry.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class FixedPicker final : public platform::FolderPicker {
public:
    explicit FixedPicker(std::string folder)
        : m_folder(std::move(folder))
    {
    }
    platform::FolderChoice Browse(const platform::FolderBrowseRequest&) override { return {true, m_folder}; }
    void SetSelection(const std::string&) override { }
    void SetStatusText(const std::string&) override { }
    void Beep() override { }

private:
    std::string m_folder;
};

// 14 tracks of 5 minutes: 70 minutes, 740 MB of samples.
discmaker::DiscSpec SeventyMinutes()
{
    return discmaker::AudioDisc({300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300, 300});
}

// What the benchmark sets up once: the disc as drive D:, its entry at a local CDDB server, the
// application with its window.
struct Setup {
    fs::path root;
    std::string bin;
    std::string outFolder;
    std::unique_ptr<cddbserver::CddbServer> server;
    std::unique_ptr<CTolvaneApp> app;
    std::uint64_t imageBytes = 0;
};

bool g_setupMade = false;

Setup& TheSetup()
{
    static Setup setup = [] {
        g_setupMade = true;
        Setup s;
        s.root = fs::temp_directory_path() / ("tolvane-bench-cdimport-" + std::to_string(::getpid()));
        fs::create_directories(s.root / "cddb");
        const discmaker::DiscSpec disc = SeventyMinutes();
        std::string error;
        const std::string cue = discmaker::WriteDisc(disc, s.root.string(), "disc", error);
        if (cue.empty() || !platform::AttachImage(cue)) {
            std::fprintf(stderr, "bench: cannot make the disc: %s\n", error.c_str());
            std::exit(1);
        }
        s.bin = (s.root / "disc.bin").string();
        s.imageBytes = fs::file_size(s.bin);

        const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
        cddbserver::XmcdEntry entry;
        entry.discId = cdaudio::DiscIdText(cdaudio::CddbDiscId(layout.trackStart, layout.trackEnd.back()));
        entry.frameOffsets = layout.trackStart;
        entry.discLengthSeconds = layout.trackEnd.back() / platform::kCdSectorsPerSecond;
        entry.dtitle = "Bench / Seventy Minutes";
        for (std::size_t i = 0; i < disc.tracks.size(); ++i)
            entry.ttitles.push_back("Track " + std::to_string(i + 1));
        cddbserver::WriteEntry(s.root / "cddb", "misc", entry);
        s.server = std::make_unique<cddbserver::CddbServer>(s.root / "cddb");
        s.server->Start();

        s.outFolder = (s.root / "out").string();
        fs::create_directories(s.outFolder);
        platform::SelectWaveOutput("null");
        s.app = std::make_unique<CTolvaneApp>(
            std::make_unique<test::NullDialogs>(), std::make_unique<test::NullProfile>());
        const std::vector<std::string> args {"--freedb-url", s.server->Url()};
        s.app->InitInstance(CCommandLineInfo::Parse(args));
        return s;
    }();
    return setup;
}

// A plain copy of the image's bytes, as a file copier reads and writes them.
void PlainCopy(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<char> buffer(128 * 1024);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n <= 0 || ::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
            break;
    }
    ::close(in);
    ::close(out);
}

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Empties the output folder, then copies the image's bytes into it; the copy's seconds.
double TimedPlainCopy(const Setup& s)
{
    fs::remove_all(s.outFolder);
    fs::create_directories(s.outFolder);
    const auto start = Clock::now();
    PlainCopy(s.bin, s.outFolder + "/copy.bin");
    const double seconds = Seconds(start);
    fs::remove(s.outFolder + "/copy.bin");
    return seconds;
}

void BM_ImportAgainstPlainCopy(benchmark::State& state)
{
    Setup& s = TheSetup();
    CMainFrame& frame = *s.app->GetMainFrame();
    double copySeconds = 0;
    double importSeconds = 0;
    for (auto _ : state) {
        copySeconds += TimedPlainCopy(s);

        frame.m_importJob = std::make_unique<CdImportJob>();
        frame.GetImportWindow().SetPicker(std::make_unique<FixedPicker>(s.outFolder));
        const auto importStart = Clock::now();
        frame.OnCdImport();
        // An event loop that sleeps between events, as the program's own does; the timer only
        // makes it look at the job's end in time.
        QTimer tick;
        tick.start(2);
        while (frame.m_importJob->IsRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        const double seconds = Seconds(importStart);
        importSeconds += seconds;
        state.SetIterationTime(seconds);
        std::ifstream log(s.outFolder + "/Bench - Seventy Minutes/import.log");
        std::stringstream text;
        text << log.rdbuf();
        if (text.str().find("  ok 14  ") == std::string::npos)
            state.SkipWithError("the import did not write every track and its log");
    }
    const double bytes = static_cast<double>(s.imageBytes) * static_cast<double>(state.iterations());
    state.counters["copy_MBps"] = bytes / copySeconds / 1e6;
    state.counters["import_MBps"] = bytes / importSeconds / 1e6;
    state.counters["ratio"] = copySeconds / importSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ImportAgainstPlainCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The copy alone, without the window, the lookup or the picker: every track's Open and SaveAs on
// a player of its own. What the import adds is the difference to the benchmark above.
void BM_TrackCopiesAgainstPlainCopy(benchmark::State& state)
{
    Setup& s = TheSetup();
    CDDAFile player(nullptr);
    double copySeconds = 0;
    double saveSeconds = 0;
    for (auto _ : state) {
        copySeconds += TimedPlainCopy(s);

        const auto saveStart = Clock::now();
        for (int n = 1; n <= 14; ++n) {
            char path[32];
            std::snprintf(path, sizeof path, "D:\\Track%02d.cdda", n);
            if (!player.Open(path) || !player.SaveAs(s.outFolder + "/" + std::to_string(n) + ".wav"))
                state.SkipWithError("a track could not be copied");
        }
        const double seconds = Seconds(saveStart);
        saveSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double bytes = static_cast<double>(s.imageBytes) * static_cast<double>(state.iterations());
    state.counters["copy_MBps"] = bytes / copySeconds / 1e6;
    state.counters["saveas_MBps"] = bytes / saveSeconds / 1e6;
    state.counters["ratio"] = copySeconds / saveSeconds;
}
BENCHMARK(BM_TrackCopiesAgainstPlainCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_setupMade) {
        Setup& s = TheSetup();
        s.app.reset();
        s.server->Stop();
        std::error_code error;
        fs::remove_all(s.root, error);
    }
    return 0;
}
