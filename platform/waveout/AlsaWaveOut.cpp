// The "alsa" output: ALSA's "default" PCM or a named one.
#include "platform/waveout/AlsaWaveOut.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/waveout/BackendChoice.h"
#include "platform/waveout/PacedDevice.h"

namespace platform {

namespace {

// ALSA's ring: long enough to ride out a scheduling hiccup, short enough that a buffer counts as
// played soon after it was heard.
constexpr unsigned kBufferTimeUs = 100000;
constexpr unsigned kPeriodTimeUs = 25000;
// How long a write that found the ring full waits for room.
constexpr int kWaitMs = 10;

snd_pcm_format_t AlsaFormat(const WAVEFORMATEX& f)
{
    if (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
        return f.wBitsPerSample == 64 ? SND_PCM_FORMAT_FLOAT64_LE : SND_PCM_FORMAT_FLOAT_LE;
    switch (f.wBitsPerSample) {
    case 8:
        return SND_PCM_FORMAT_U8;
    case 16:
        return SND_PCM_FORMAT_S16_LE;
    case 24:
        return SND_PCM_FORMAT_S24_3LE;
    default:
        return SND_PCM_FORMAT_S32_LE;
    }
}

// Says on stderr which call failed for which PCM, and what ALSA answered.
void Report(const AlsaLibrary& alsa, const std::string& pcm, const char* call, int error)
{
    std::fprintf(stderr, "tolvane: audio output: ALSA %s on PCM \"%s\" failed: %s\n", call, pcm.c_str(),
        alsa.strError(error));
}

// The same for the window, when the open fails.
void Report(
    const AlsaLibrary& alsa, const std::string& pcm, const char* call, int error, WaveOutOpenError& refusal)
{
    Report(alsa, pcm, call, error);
    refusal.output = "ALSA PCM \"" + pcm + "\"";
    refusal.request = std::string("ALSA ") + call;
    refusal.answer = alsa.strError(error);
}

// What asoundlib.h's *_free entry points close, each owned through the table it came from.
template <class Object> struct AlsaCloser {
    using Close = void (*)(Object*);
    Close close = nullptr;
    void operator()(Object* object) const { close(object); }
};
template <class Object> using AlsaOwned = std::unique_ptr<Object, AlsaCloser<Object>>;

struct PcmCloser {
    const AlsaLibrary* alsa = nullptr;
    void operator()(snd_pcm_t* pcm) const { alsa->pcmClose(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

class AlsaSink final : public PcmSink {
public:
    AlsaSink(
        const AlsaLibrary& alsa, PcmHandle pcm, std::string name, std::uint32_t blockAlign, bool canPause)
        : m_alsa(alsa)
        , m_handle(std::move(pcm))
        , m_pcm(m_handle.get())
        , m_name(std::move(name))
        , m_blockAlign(blockAlign)
        , m_canPause(canPause)
    {
    }

    ~AlsaSink() override { m_alsa.pcmDrop(m_pcm); }

    bool HasClock() const override { return true; }

    std::uint64_t Room() override
    {
        if (m_failed)
            return 0;
        snd_pcm_sframes_t avail = m_alsa.pcmAvailUpdate(m_pcm);
        if (avail < 0 && Recover(static_cast<int>(avail)))
            avail = m_alsa.pcmAvailUpdate(m_pcm);
        if (avail < 0) {
            Fail("snd_pcm_avail_update", static_cast<int>(avail));
            return 0;
        }
        return static_cast<std::uint64_t>(avail);
    }

    bool Take(std::span<const std::uint8_t> frames) override
    {
        // A PCM that failed is not written again: the device plays on by the wall clock.
        if (m_failed)
            return false;
        const std::uint8_t* data = frames.data();
        snd_pcm_uframes_t left = frames.size() / m_blockAlign;
        while (left > 0) {
            const snd_pcm_sframes_t n = m_alsa.pcmWritei(m_pcm, data, left);
            if (n == -EAGAIN) {
                m_alsa.pcmWait(m_pcm, kWaitMs);
                continue;
            }
            if (n < 0) {
                if (!Recover(static_cast<int>(n)))
                    return Fail("snd_pcm_writei", static_cast<int>(n));
                continue;
            }
            data += static_cast<std::size_t>(n) * m_blockAlign;
            left -= static_cast<snd_pcm_uframes_t>(n);
        }
        m_justTook = true;
        return true;
    }

    std::optional<std::uint64_t> Pending() override
    {
        if (!m_clocked || m_failed)
            return std::nullopt;
        snd_pcm_sframes_t delay = 0;
        int error = m_alsa.pcmDelay(m_pcm, &delay);
        const bool probe = m_justTook;
        m_justTook = false;
        if (error < 0) {
            // An underrun (everything taken has been heard) or a suspend, which the recovery
            // resumes or restarts. Anything else, such as a device that was unplugged, fails the
            // sink: the device then hands its queue back by the wall clock instead of waiting.
            if (!Recover(error)) {
                Fail("snd_pcm_delay", error);
                return std::nullopt;
            }
            error = m_alsa.pcmDelay(m_pcm, &delay);
            return error == 0 && delay > 0 ? static_cast<std::uint64_t>(delay) : 0;
        }
        // A PCM that has swallowed frames it was just given at once keeps no clock of its own
        // (ALSA's null PCM, the file PCM over it).
        if (probe && !m_probed) {
            m_probed = true;
            if (delay <= 0) {
                m_clocked = false;
                return std::nullopt;
            }
        }
        return delay > 0 ? static_cast<std::uint64_t>(delay) : 0;
    }

    std::uint64_t Pause() override
    {
        if (m_canPause && m_alsa.pcmState(m_pcm) == SND_PCM_STATE_RUNNING) {
            const int error = m_alsa.pcmPause(m_pcm, 1);
            if (error == 0) {
                m_pausedInPlace = true;
                return 0;
            }
            Report(m_alsa, m_name, "snd_pcm_pause(push)", error);
        }
        // Without pause support the ring is thrown away and handed again on restart.
        snd_pcm_sframes_t delay = 0;
        if (m_alsa.pcmDelay(m_pcm, &delay) < 0 || !m_clocked)
            delay = 0;
        Drop();
        return delay > 0 ? static_cast<std::uint64_t>(delay) : 0;
    }

    void Resume() override
    {
        if (!m_pausedInPlace || m_failed)
            return;
        m_pausedInPlace = false;
        // A suspend while paused: the resume brings the PCM back paused (or prepared, empty).
        if (m_alsa.pcmState(m_pcm) == SND_PCM_STATE_SUSPENDED) {
            if (const int error = m_alsa.pcmRecover(m_pcm, -ESTRPIPE, 1); error < 0) {
                Fail("m_alsa.pcmRecover(suspended)", error);
                return;
            }
        }
        if (m_alsa.pcmState(m_pcm) != SND_PCM_STATE_PAUSED)
            return;
        if (const int error = m_alsa.pcmPause(m_pcm, 0); error < 0) {
            // Left paused, the ring would never play: drop it, and its frames count as played.
            Report(m_alsa, m_name, "snd_pcm_pause(release)", error);
            Drop();
        }
    }

    void Drop() override
    {
        m_alsa.pcmDrop(m_pcm);
        m_alsa.pcmPrepare(m_pcm);
        m_pausedInPlace = false;
    }

private:
    bool Recover(int error) { return m_alsa.pcmRecover(m_pcm, error, 1) == 0; }

    bool Fail(const char* call, int error)
    {
        if (!m_failed)
            Report(m_alsa, m_name, call, error);
        m_failed = true;
        return false;
    }

    const AlsaLibrary& m_alsa;
    const PcmHandle m_handle; // closes the PCM last
    snd_pcm_t* const m_pcm;
    const std::string m_name;
    const std::uint32_t m_blockAlign;
    const bool m_canPause;
    bool m_clocked = true;
    bool m_probed = false;
    bool m_justTook = false;
    bool m_pausedInPlace = false;
    bool m_failed = false;
};

// The parameter sets of one open, on the heap: asoundlib.h's alloca forms are macros over entry
// points the table does not bind.
struct Params {
    AlsaOwned<snd_pcm_hw_params_t> hw;
    AlsaOwned<snd_pcm_sw_params_t> sw;
};

// False, with what failed in `refusal`, when ALSA cannot give them (it is out of memory).
bool Allocate(const AlsaLibrary& alsa, const std::string& name, Params& params, WaveOutOpenError& refusal)
{
    snd_pcm_hw_params_t* hw = nullptr;
    if (const int error = alsa.hwParamsMalloc(&hw); error < 0) {
        Report(alsa, name, "snd_pcm_hw_params_malloc", error, refusal);
        return false;
    }
    params.hw = AlsaOwned<snd_pcm_hw_params_t>(hw, {alsa.hwParamsFree});
    snd_pcm_sw_params_t* sw = nullptr;
    if (const int error = alsa.swParamsMalloc(&sw); error < 0) {
        Report(alsa, name, "snd_pcm_sw_params_malloc", error, refusal);
        return false;
    }
    params.sw = AlsaOwned<snd_pcm_sw_params_t>(sw, {alsa.swParamsFree});
    return true;
}

// Sets the PCM's hardware side up for `format`. WAVERR_BADFORMAT when ALSA refuses the format,
// MMSYSERR_ERROR for any other failure; each says on stderr and in `refusal` what was asked.
MMRESULT ConfigureHardware(const AlsaLibrary& alsa, snd_pcm_t* pcm, snd_pcm_hw_params_t* hw,
    const std::string& name, const WAVEFORMATEX& f, WaveOutOpenError& refusal)
{
    int error = alsa.hwParamsAny(pcm, hw);
    if (error < 0) {
        Report(alsa, name, "snd_pcm_hw_params_any", error, refusal);
        return MMSYSERR_ERROR;
    }
    if ((error = alsa.hwParamsSetAccess(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) {
        Report(alsa, name, "snd_pcm_hw_params_set_access(interleaved)", error, refusal);
        return MMSYSERR_ERROR;
    }
    const snd_pcm_format_t format = AlsaFormat(f);
    if ((error = alsa.hwParamsSetFormat(pcm, hw, format)) < 0) {
        const std::string call
            = std::string("snd_pcm_hw_params_set_format(") + alsa.pcmFormatName(format) + ")";
        Report(alsa, name, call.c_str(), error, refusal);
        return WAVERR_BADFORMAT;
    }
    if ((error = alsa.hwParamsSetChannels(pcm, hw, f.nChannels)) < 0) {
        const std::string call = "snd_pcm_hw_params_set_channels(" + std::to_string(f.nChannels) + ")";
        Report(alsa, name, call.c_str(), error, refusal);
        return WAVERR_BADFORMAT;
    }
    if ((error = alsa.hwParamsSetRate(pcm, hw, f.nSamplesPerSec, 0)) < 0) {
        const std::string call = "snd_pcm_hw_params_set_rate(" + std::to_string(f.nSamplesPerSec) + ")";
        Report(alsa, name, call.c_str(), error, refusal);
        return WAVERR_BADFORMAT;
    }
    unsigned bufferTime = kBufferTimeUs;
    unsigned periodTime = kPeriodTimeUs;
    alsa.hwParamsSetBufferTimeNear(pcm, hw, &bufferTime, nullptr);
    alsa.hwParamsSetPeriodTimeNear(pcm, hw, &periodTime, nullptr);
    if ((error = alsa.hwParams(pcm, hw)) < 0) {
        Report(alsa, name, "snd_pcm_hw_params", error, refusal);
        return WAVERR_BADFORMAT;
    }
    return MMSYSERR_NOERROR;
}

// Sets up the PCM for `format`: the hardware side, then the start threshold, then prepares it.
// Returns as ConfigureHardware does.
MMRESULT Configure(const AlsaLibrary& alsa, snd_pcm_t* pcm, const std::string& name, const WAVEFORMATEX& f,
    bool& canPause, WaveOutOpenError& refusal)
{
    Params params;
    if (!Allocate(alsa, name, params, refusal))
        return MMSYSERR_ERROR;
    if (const MMRESULT result = ConfigureHardware(alsa, pcm, params.hw.get(), name, f, refusal);
        result != MMSYSERR_NOERROR)
        return result;
    canPause = alsa.hwParamsCanPause(params.hw.get()) != 0;

    snd_pcm_sw_params_t* sw = params.sw.get();
    alsa.swParamsCurrent(pcm, sw);
    // Start with the first frame: a last block shorter than the ring must still be played.
    alsa.swParamsSetStartThreshold(pcm, sw, 1);
    if (const int error = alsa.swParams(pcm, sw); error < 0) {
        Report(alsa, name, "snd_pcm_sw_params", error, refusal);
        return MMSYSERR_ERROR;
    }
    if (const int error = alsa.pcmPrepare(pcm); error < 0) {
        Report(alsa, name, "snd_pcm_prepare", error, refusal);
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

class AlsaWaveOut final : public WaveOutBackend {
public:
    AlsaWaveOut(std::string pcmName, AlsaLibrary::Loader load)
        : m_name(std::move(pcmName))
        , m_load(std::move(load))
    {
    }

    MMRESULT Open(const WAVEFORMATEX& format, WaveOutDoneFn done, std::unique_ptr<WaveOutDevice>& device,
        WaveOutOpenError& refusal) override
    {
        std::string reason;
        const AlsaLibrary* alsa = m_load(reason);
        if (alsa == nullptr) {
            // The loader has said why on stderr; the window is told as for a PCM that cannot open.
            refusal.output = "ALSA PCM \"" + m_name + "\"";
            refusal.request = std::string("dlopen(") + AlsaLibrary::kSoname + ")";
            refusal.answer = reason;
            return MMSYSERR_ERROR;
        }
        snd_pcm_t* opened = nullptr;
        // Non-blocking: a busy or missing device fails at once instead of hanging the caller.
        const int error = alsa->pcmOpen(&opened, m_name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (error < 0) {
            Report(*alsa, m_name, "snd_pcm_open(playback)", error, refusal);
            return MMSYSERR_ERROR;
        }
        PcmHandle pcm(opened, {alsa});
        bool canPause = false;
        if (const MMRESULT result = Configure(*alsa, pcm.get(), m_name, format, canPause, refusal);
            result != MMSYSERR_NOERROR)
            return result;
        device = std::make_unique<PacedDevice>(format, std::move(done),
            std::make_unique<AlsaSink>(*alsa, std::move(pcm), m_name, format.nBlockAlign, canPause));
        return MMSYSERR_NOERROR;
    }

private:
    const std::string m_name;
    const AlsaLibrary::Loader m_load;
};

} // namespace

std::shared_ptr<WaveOutBackend> MakeAlsaWaveOut(const std::string& pcmName, AlsaLibrary::Loader load)
{
    return std::make_shared<AlsaWaveOut>(pcmName, std::move(load));
}

std::shared_ptr<WaveOutBackend> MakeAlsaWaveOut(const std::string& pcmName)
{
    return MakeAlsaWaveOut(pcmName, &AlsaLibrary::Shared);
}

} // namespace platform
