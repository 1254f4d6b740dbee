// The CD import end to end (command, lookup at a local CDDB server, picker, every track copied to
// WAV files with its CRC-32, the import log) of a 70-minute generated disc, against a plain copy
// of the image's bytes in the same run; the ratio of their throughputs is reported as "ratio"
// (1 = as fast as the copy). Also the import in secure mode against burst mode, and in smart mode
// against secure mode for a disc the checksum database knows, and the memory a smart FLAC import
// holds at its peak.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/encode/ReferenceEncoder.h"
#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdimport/CdImportJob.h"
#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/DriveTable.h"
#include "platform/ui/FolderPicker.h"
#include "platform/ui/Profile.h"
#include "platform/ui/qt/GuiCallQueue.h"
#include "platform/waveout/WaveOutLayer.h"
#include "rip/AccurateRipDisc.h"
#include "rip/DbarFile.h"
#include "rip/TrackChecksum.h"
#include "shell/CommandLineInfo.h"
#include "shell/FrameImportWindow.h"
#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"
#include "tests/encode/FlacReader.h"
#include "tests/support/LayoutToc.h"
#include "tests/support/MemoryProfile.h"
#include "tests/support/NullDialogs.h"
#include "tests/support/WavWriter.h"
#include "tools/cddbserver/CddbServer.h"
#include "tools/cddbserver/XmcdEntry.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

// The cores the measurement ran on and the machine's load, with every figure.
void CountMachine(benchmark::State& state, const bench::CorePinning& pinning)
{
    double load[1] = {0};
    ::getloadavg(load, 1);
    state.counters["cores"] = pinning.Cores();
    state.counters["load"] = load[0];
}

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

// What the benchmark sets up once: the disc as drive D:, its entry at a local CDDB server (which
// has no checksum database file for it), the application with its window.
struct Setup {
    fs::path root;
    std::string bin;
    std::string outFolder;
    std::unique_ptr<cddbserver::CddbServer> server;
    std::unique_ptr<CTolvaneApp> app;
    test::MemoryProfile* profile = nullptr; // owned by the application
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
        fs::create_directories(s.root / "accuraterip");
        s.server = std::make_unique<cddbserver::CddbServer>(s.root / "cddb", s.root / "accuraterip");
        s.server->Start();

        s.outFolder = (s.root / "out").string();
        fs::create_directories(s.outFolder);
        platform::SelectWaveOutput("null");
        auto profile = std::make_unique<test::MemoryProfile>();
        profile->values["AccurateRip/ServerUrl"] = s.server->Url(cddbserver::CddbServer::kAccurateRipPath);
        profile->values["MusicBrainz/Enabled"] = "false"; // the internet is not asked

        s.profile = profile.get();
        s.app = std::make_unique<CTolvaneApp>(std::make_unique<test::NullDialogs>(), std::move(profile));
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

// User and system seconds of this process (RUSAGE_SELF) or of its children waited for.
double CpuSeconds(int who)
{
    rusage usage {};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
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

// One whole import in `mode` into the output folder; its seconds, or a negative number when the
// log does not say that every track was written.
double TimedImport(Setup& s, const char* mode, std::unique_ptr<platform::FolderPicker> picker = nullptr)
{
    CMainFrame& frame = *s.app->GetMainFrame();
    s.profile->values["Import/Mode"] = mode;
    frame.m_importJob = std::make_unique<CdImportJob>(std::make_unique<platform::GuiCallQueue>());
    frame.GetImportWindow().SetPicker(
        picker ? std::move(picker) : std::make_unique<FixedPicker>(s.outFolder));
    const auto importStart = Clock::now();
    frame.OnCdImport();
    // An event loop that sleeps between events, as the program's own does; the timer only
    // makes it look at the job's end in time.
    QTimer tick;
    tick.start(2);
    while (frame.m_importJob->IsRunning())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const double seconds = Seconds(importStart);
    std::ifstream log(s.outFolder + "/Bench - Seventy Minutes/import.log");
    std::stringstream text;
    text << log.rdbuf();
    return text.str().find("  ok 14  ") == std::string::npos ? -1 : seconds;
}

void BM_ImportAgainstPlainCopy(benchmark::State& state)
{
    Setup& s = TheSetup();
    double copySeconds = 0;
    double importSeconds = 0;
    for (auto _ : state) {
        copySeconds += TimedPlainCopy(s);
        const double seconds = TimedImport(s, "secure");
        if (seconds < 0)
            state.SkipWithError("the import did not write every track and its log");
        importSeconds += seconds;
        state.SetIterationTime(seconds);
    }
    const double bytes = static_cast<double>(s.imageBytes) * static_cast<double>(state.iterations());
    state.counters["copy_MBps"] = bytes / copySeconds / 1e6;
    state.counters["import_MBps"] = bytes / importSeconds / 1e6;
    state.counters["ratio"] = copySeconds / importSeconds;
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_ImportAgainstPlainCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The import to FLAC against the reference encoder (`flac -5`) encoding the same tracks from WAV
// files once per core, in the same run and pinned to the same cores (4 unless TOLVANE_BENCH_CORES
// says otherwise): "time_ratio" is the import's best seconds / flac's best seconds over the
// iterations, the two taking turns at going first (on a shared machine the best run is the one
// least disturbed); "load" the machine's load average when it ended, "import_cpu_s" and
// "flac_cpu_s" the CPU seconds each spent on average. "size_ratio" is the bytes of
// the import's files / the encoder's. Every file is decoded again and compared with its track.
void BM_FlacImportAgainstReferenceEncoder(benchmark::State& state)
{
    if (!bench::ReferenceEncoderInstalled()) {
        state.SkipWithError("the reference encoder `flac` is not installed");
        return;
    }
    // Before the import's threads start: they, and the encoders, inherit the cores.
    const bench::CorePinning pinning(4);
    Setup& s = TheSetup();
    CMainFrame& frame = *s.app->GetMainFrame();
    const discmaker::DiscSpec disc = SeventyMinutes();
    const fs::path reference = s.root / "reference";
    fs::create_directories(reference);
    for (int n = 1; n <= 14; ++n)
        test::WriteWavFile(
            (reference / (std::to_string(n) + ".wav")).string(), {}, discmaker::TrackPcm(disc, n));
    frame.SetImportFormat(ImportFormat::Flac);
    double importSeconds = 1e9;
    double referenceSeconds = 1e9;
    double importCpu = 0;
    double referenceCpu = 0;
    int iteration = 0;
    for (auto _ : state) {
        const auto timeImport = [&] {
            fs::remove_all(s.outFolder);
            fs::create_directories(s.outFolder);
            const double cpu = CpuSeconds(RUSAGE_SELF);
            const double seconds = TimedImport(s, "secure");
            importCpu += CpuSeconds(RUSAGE_SELF) - cpu;
            if (seconds < 0)
                state.SkipWithError("the import did not write every track and its log");
            return std::max(seconds, 0.0);
        };
        const auto timeReference = [&] {
            const double cpu = CpuSeconds(RUSAGE_CHILDREN);
            const auto referenceStart = Clock::now();
            if (!bench::EncodePerCore(reference.string(), pinning.Cores()))
                state.SkipWithError("flac failed");
            const double seconds = Seconds(referenceStart);
            referenceCpu += CpuSeconds(RUSAGE_CHILDREN) - cpu;
            return seconds;
        };
        double seconds = 0;
        if (iteration++ % 2 == 0) {
            seconds = timeImport();
            referenceSeconds = std::min(referenceSeconds, timeReference());
        } else {
            referenceSeconds = std::min(referenceSeconds, timeReference());
            seconds = timeImport();
        }
        importSeconds = std::min(importSeconds, seconds);
        state.SetIterationTime(seconds);
    }
    frame.SetImportFormat(ImportFormat::Wav);
    std::uintmax_t importBytes = 0;
    std::uintmax_t referenceBytes = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(s.outFolder) / "Bench - Seventy Minutes")) {
        if (entry.path().extension() != ".flac")
            continue;
        importBytes += entry.file_size();
        const int n = std::stoi(entry.path().filename().string());
        const auto decoded = test::ReadFlac(entry.path().string());
        if (!decoded || decoded->samples != discmaker::TrackPcm(disc, n))
            state.SkipWithError("a file does not decode to its track's bytes");
    }
    for (const auto& entry : fs::directory_iterator(reference))
        if (entry.path().extension() == ".flac")
            referenceBytes += entry.file_size();
    CountMachine(state, pinning);
    state.counters["import_s"] = importSeconds;
    state.counters["flac_s"] = referenceSeconds;
    state.counters["time_ratio"] = importSeconds / referenceSeconds;
    const double runs = static_cast<double>(state.iterations());
    state.counters["import_cpu_s"] = importCpu / runs;
    state.counters["flac_cpu_s"] = referenceCpu / runs;
    state.counters["import_MB"] = static_cast<double>(importBytes) / 1e6;
    state.counters["flac_MB"] = static_cast<double>(referenceBytes) / 1e6;
    state.counters["size_ratio"] = static_cast<double>(importBytes) / static_cast<double>(referenceBytes);
    fs::remove_all(reference);
}
BENCHMARK(BM_FlacImportAgainstReferenceEncoder)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);

// The import in secure mode (every range read twice, a far read in between) against burst mode,
// alternating which goes first; "ratio" is secure time / burst time.
void BM_ImportSecureAgainstBurst(benchmark::State& state)
{
    Setup& s = TheSetup();
    double secureSeconds = 0;
    double burstSeconds = 0;
    bool secureFirst = true;
    for (auto _ : state) {
        double secureRun = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool secure = (pass == 0) == secureFirst;
            const double seconds = TimedImport(s, secure ? "secure" : "burst");
            if (seconds < 0)
                state.SkipWithError("the import did not write every track and its log");
            (secure ? secureSeconds : burstSeconds) += seconds;
            secureRun = secure ? seconds : secureRun;
        }
        secureFirst = !secureFirst;
        state.SetIterationTime(secureRun);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["secure_s"] = secureSeconds / runs;
    state.counters["burst_s"] = burstSeconds / runs;
    state.counters["ratio"] = burstSeconds > 0 ? secureSeconds / burstSeconds : 0;
}
BENCHMARK(BM_ImportSecureAgainstBurst)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

// The copy alone, without the window, the lookup or the picker: every track's Open and SaveAs on
// a player of its own. What the import adds is the difference to the benchmark above.
void BM_TrackCopiesAgainstPlainCopy(benchmark::State& state)
{
    Setup& s = TheSetup();
    cdaudio::CDDAFile player(nullptr);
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

// The player's drive, counting the sectors read (on the import's thread; read once it has ended).
class CountingDevice final : public platform::CdDevice {
public:
    CountingDevice(std::unique_ptr<platform::CdDevice> inner, std::atomic<std::uint64_t>& sectors)
        : m_inner(std::move(inner))
        , m_sectors(sectors)
    {
    }
    bool ReadToc(
        const platform::TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned) override
    {
        return m_inner->ReadToc(request, reply, returned);
    }
    bool ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override
    {
        m_sectors += count;
        return m_inner->ReadCdda(lba, count, out);
    }
    bool SetMediaRemoval(bool prevent) override { return m_inner->SetMediaRemoval(prevent); }
    bool PauseAudio() override { return m_inner->PauseAudio(); }
    bool ResumeAudio() override { return m_inner->ResumeAudio(); }
    bool StopAudio() override { return m_inner->StopAudio(); }
    std::string DriveName() const override { return m_inner->DriveName(); }

private:
    std::unique_ptr<platform::CdDevice> m_inner;
    std::atomic<std::uint64_t>& m_sectors;
};

// The picker that, when asked, puts the counting drive in front of the player's.
class CountingPicker final : public platform::FolderPicker {
public:
    CountingPicker(std::string folder, cdaudio::CDDAFile& player, std::atomic<std::uint64_t>& sectors)
        : m_folder(std::move(folder))
        , m_player(player)
        , m_sectors(sectors)
    {
    }
    platform::FolderChoice Browse(const platform::FolderBrowseRequest&) override
    {
        m_player.m_hDevice = std::make_unique<CountingDevice>(std::move(m_player.m_hDevice), m_sectors);
        return {true, m_folder};
    }
    void SetSelection(const std::string&) override { }
    void SetStatusText(const std::string&) override { }
    void Beep() override { }

private:
    std::string m_folder;
    cdaudio::CDDAFile& m_player;
    std::atomic<std::uint64_t>& m_sectors;
};

// The database's file for the 70-minute disc: every track confirmed by two people.
fs::path WriteConfirmingDatabase(const Setup& s)
{
    const discmaker::DiscSpec disc = SeventyMinutes();
    const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
    const rip::AccurateRipIds ids = rip::AccurateRipIdsOf(test::TocOfLayout(layout));
    rip::DbarChunk chunk {ids, {}};
    for (std::size_t t = 0; t < disc.tracks.size(); ++t) {
        const auto pcm = discmaker::TrackPcm(disc, static_cast<int>(t + 1));
        rip::TrackChecksum sums(pcm.size() / 4, t == 0, t + 1 == disc.tracks.size());
        sums.Add(pcm);
        chunk.tracks.push_back({2, sums.V1(), sums.Frame450().value_or(0)});
    }
    const fs::path file = s.root / "accuraterip" / rip::DbarPath(ids);
    fs::create_directories(file.parent_path());
    const auto bytes = rip::EncodeDbar(std::vector {chunk});
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

// Smart mode against secure mode for a disc whose every track the database confirms, alternating
// which goes first: "ratio" is smart time / secure time, "sectors_ratio" the sectors each asked the
// drive for (what a real drive's time follows; on an image, reading costs little).
void BM_ImportSmartAgainstSecure(benchmark::State& state)
{
    Setup& s = TheSetup();
    const fs::path database = WriteConfirmingDatabase(s);
    CMainFrame& frame = *s.app->GetMainFrame();
    double seconds[2] = {};
    std::uint64_t sectors[2] = {};
    bool smartFirst = true;
    for (auto _ : state) {
        double smartRun = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const bool smart = (pass == 0) == smartFirst;
            std::atomic<std::uint64_t> read {0};
            const double run = TimedImport(s, smart ? "smart" : "secure",
                std::make_unique<CountingPicker>(s.outFolder, *frame.m_player, read));
            if (run < 0)
                state.SkipWithError("the import did not write every track and its log");
            seconds[smart ? 0 : 1] += run;
            sectors[smart ? 0 : 1] += read;
            smartRun = smart ? run : smartRun;
        }
        smartFirst = !smartFirst;
        state.SetIterationTime(smartRun);
    }
    fs::remove(database);
    const double runs = static_cast<double>(state.iterations());
    state.counters["smart_s"] = seconds[0] / runs;
    state.counters["secure_s"] = seconds[1] / runs;
    state.counters["ratio"] = seconds[1] > 0 ? seconds[0] / seconds[1] : 0;
    state.counters["sectors_ratio"]
        = sectors[1] > 0 ? static_cast<double>(sectors[0]) / static_cast<double>(sectors[1]) : 0;
}
BENCHMARK(BM_ImportSmartAgainstSecure)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// A value of /proc/self/status in kB ("VmRSS", "VmHWM"), 0 when it cannot be read.
double StatusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(key + ":"))
            return std::strtod(line.c_str() + key.size() + 1, nullptr);
    return 0;
}

// Restarts the process's peak resident set (VmHWM) from what it holds now.
void ResetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The FLAC import in smart mode of the disc whose every track the database confirms, pinned as the
// FLAC benchmark is: "peak_rss_MB" the process's peak resident set during the import, "rise_MB"
// that peak above what it held before, "cpu_s" the import's CPU seconds, "load" the machine's load.
void BM_SmartFlacImportMemory(benchmark::State& state)
{
    const bench::CorePinning pinning(4);
    Setup& s = TheSetup();
    const fs::path database = WriteConfirmingDatabase(s);
    CMainFrame& frame = *s.app->GetMainFrame();
    frame.SetImportFormat(ImportFormat::Flac);
    double peak = 0;
    double rise = 0;
    double cpu = 0;
    for (auto _ : state) {
        fs::remove_all(s.outFolder);
        fs::create_directories(s.outFolder);
        ResetPeakResident();
        const double before = StatusKilobytes("VmRSS");
        const double cpuBefore = CpuSeconds(RUSAGE_SELF);
        const double run = TimedImport(s, "smart");
        cpu += CpuSeconds(RUSAGE_SELF) - cpuBefore;
        const double high = StatusKilobytes("VmHWM");
        if (run < 0)
            state.SkipWithError("the import did not write every track and its log");
        peak = std::max(peak, high / 1024);
        rise = std::max(rise, (high - before) / 1024);
        state.SetIterationTime(std::max(run, 0.0));
    }
    frame.SetImportFormat(ImportFormat::Wav);
    fs::remove(database);
    CountMachine(state, pinning);
    state.counters["peak_rss_MB"] = peak;
    state.counters["rise_MB"] = rise;
    state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SmartFlacImportMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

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
