// The process-wide wave output backend and the device-0 volume.
#include "platform/waveout/BackendChoice.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

namespace {

// The default output when nothing was chosen.
constexpr const char* kDefaultAlsaPcm = "default";
constexpr std::uint32_t kFullVolume = 0xFFFFFFFFu;

// The mutex guards both pointers. An installed backend hides the selected one without clearing it,
// so uninstalling brings the earlier selection back.
struct Choice {
    std::mutex mutex;
    std::shared_ptr<WaveOutBackend> selected;
    std::shared_ptr<WaveOutBackend> installed;
};

Choice& TheChoice()
{
    // Built on first use, which C++ makes thread-safe, so callers do not depend on the order of
    // static initialisation.
    static Choice choice;
    return choice;
}

// Set by waveOutSetVolume, read by every device thread as it plays: hence atomic.
std::atomic<std::uint32_t>& TheVolume()
{
    static std::atomic<std::uint32_t> volume {kFullVolume};
    return volume;
}

} // namespace

// Stores a backend only for a recognised spec, so a bad one leaves the earlier choice in force.
// For ALSA just the name is kept here; a PCM that does not exist fails later, in Open.
bool SelectWaveOutput(std::string_view spec)
{
    std::shared_ptr<WaveOutBackend> backend;
    if (spec == "alsa") {
        backend = MakeAlsaWaveOut(kDefaultAlsaPcm);
    } else if (spec.starts_with("alsa:") && spec.size() > 5) {
        backend = MakeAlsaWaveOut(std::string(spec.substr(5)));
    } else if (spec == "null") {
        backend = MakeNullWaveOut();
    } else if (spec.starts_with("wav:") && spec.size() > 4) {
        backend = MakeWavFileWaveOut(std::string(spec.substr(4)));
    } else {
        std::fprintf(stderr,
            "tolvane: audio output: unknown output \"%.*s\" (expected alsa, alsa:PCM, null or wav:FILE)\n",
            static_cast<int>(spec.size()), spec.data());
        return false;
    }
    Choice& choice = TheChoice();
    const std::lock_guard lock(choice.mutex);
    choice.selected = std::move(backend);
    return true;
}

std::shared_ptr<WaveOutBackend> InstallWaveOutBackend(std::shared_ptr<WaveOutBackend> backend)
{
    Choice& choice = TheChoice();
    const std::lock_guard lock(choice.mutex);
    // After the swap the parameter holds the previous backend, which the caller can install again
    // to restore it; null uninstalls.
    std::swap(choice.installed, backend);
    return backend;
}

std::shared_ptr<WaveOutBackend> CurrentWaveOutBackend()
{
    Choice& choice = TheChoice();
    const std::lock_guard lock(choice.mutex);
    if (choice.installed)
        return choice.installed;
    // Stored as well as returned, so later calls share this backend until another is selected.
    if (!choice.selected)
        choice.selected = MakeAlsaWaveOut(kDefaultAlsaPcm);
    return choice.selected;
}

std::uint32_t CurrentWaveOutVolume()
{
    // Relaxed order is enough, because the volume is a single value that publishes no other data.
    return TheVolume().load(std::memory_order_relaxed);
}

MMRESULT waveOutGetVolume(HWAVEOUT, std::uint32_t* volume)
{
    if (!volume)
        return MMSYSERR_INVALPARAM;
    *volume = TheVolume().load(std::memory_order_relaxed);
    return MMSYSERR_NOERROR;
}

// The handle is ignored: one volume serves the whole process, and any value is accepted.
MMRESULT waveOutSetVolume(HWAVEOUT, std::uint32_t volume)
{
    TheVolume().store(volume, std::memory_order_relaxed);
    return MMSYSERR_NOERROR;
}

} // namespace platform
