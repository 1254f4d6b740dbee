// The "alsa" output: ALSA's "default" PCM or a named one.
#include <alsa/asoundlib.h>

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
void Report(const std::string& pcm, const char* call, int error)
{
    std::fprintf(stderr, "tolvane: audio output: ALSA %s on PCM \"%s\" failed: %s\n", call, pcm.c_str(),
        snd_strerror(error));
}

// The same for the window, when the open fails.
void Report(const std::string& pcm, const char* call, int error, WaveOutOpenError& refusal)
{
    Report(pcm, call, error);
    refusal.output = "ALSA PCM \"" + pcm + "\"";
    refusal.request = std::string("ALSA ") + call;
    refusal.answer = snd_strerror(error);
}

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

class AlsaSink final : public PcmSink {
public:
    AlsaSink(PcmHandle pcm, std::string name, std::uint32_t blockAlign, bool canPause)
        : m_handle(std::move(pcm))
        , m_pcm(m_handle.get())
        , m_name(std::move(name))
        , m_blockAlign(blockAlign)
        , m_canPause(canPause)
    {
    }

    ~AlsaSink() override { snd_pcm_drop(m_pcm); }

    bool HasClock() const override { return true; }

    std::uint64_t Room() override
    {
        if (m_failed)
            return 0;
        snd_pcm_sframes_t avail = snd_pcm_avail_update(m_pcm);
        if (avail < 0 && Recover(static_cast<int>(avail)))
            avail = snd_pcm_avail_update(m_pcm);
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
            const snd_pcm_sframes_t n = snd_pcm_writei(m_pcm, data, left);
            if (n == -EAGAIN) {
                snd_pcm_wait(m_pcm, kWaitMs);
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
        int error = snd_pcm_delay(m_pcm, &delay);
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
            error = snd_pcm_delay(m_pcm, &delay);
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
        if (m_canPause && snd_pcm_state(m_pcm) == SND_PCM_STATE_RUNNING) {
            const int error = snd_pcm_pause(m_pcm, 1);
            if (error == 0) {
                m_pausedInPlace = true;
                return 0;
            }
            Report(m_name, "snd_pcm_pause(push)", error);
        }
        // Without pause support the ring is thrown away and handed again on restart.
        snd_pcm_sframes_t delay = 0;
        if (snd_pcm_delay(m_pcm, &delay) < 0 || !m_clocked)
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
        if (snd_pcm_state(m_pcm) == SND_PCM_STATE_SUSPENDED) {
            if (const int error = snd_pcm_recover(m_pcm, -ESTRPIPE, 1); error < 0) {
                Fail("snd_pcm_recover(suspended)", error);
                return;
            }
        }
        if (snd_pcm_state(m_pcm) != SND_PCM_STATE_PAUSED)
            return;
        if (const int error = snd_pcm_pause(m_pcm, 0); error < 0) {
            // Left paused, the ring would never play: drop it, and its frames count as played.
            Report(m_name, "snd_pcm_pause(release)", error);
            Drop();
        }
    }

    void Drop() override
    {
        snd_pcm_drop(m_pcm);
        snd_pcm_prepare(m_pcm);
        m_pausedInPlace = false;
    }

private:
    bool Recover(int error) { return snd_pcm_recover(m_pcm, error, 1) == 0; }

    bool Fail(const char* call, int error)
    {
        if (!m_failed)
            Report(m_name, call, error);
        m_failed = true;
        return false;
    }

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

// Sets up the PCM for `format`. WAVERR_BADFORMAT when ALSA refuses the format, MMSYSERR_ERROR for
// any other failure; each says on stderr and in `refusal` what was asked.
MMRESULT Configure(
    snd_pcm_t* pcm, const std::string& name, const WAVEFORMATEX& f, bool& canPause, WaveOutOpenError& refusal)
{
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    int error = snd_pcm_hw_params_any(pcm, hw);
    if (error < 0) {
        Report(name, "snd_pcm_hw_params_any", error, refusal);
        return MMSYSERR_ERROR;
    }
    if ((error = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0) {
        Report(name, "snd_pcm_hw_params_set_access(interleaved)", error, refusal);
        return MMSYSERR_ERROR;
    }
    const snd_pcm_format_t format = AlsaFormat(f);
    if ((error = snd_pcm_hw_params_set_format(pcm, hw, format)) < 0) {
        const std::string call
            = std::string("snd_pcm_hw_params_set_format(") + snd_pcm_format_name(format) + ")";
        Report(name, call.c_str(), error, refusal);
        return WAVERR_BADFORMAT;
    }
    if ((error = snd_pcm_hw_params_set_channels(pcm, hw, f.nChannels)) < 0) {
        const std::string call = "snd_pcm_hw_params_set_channels(" + std::to_string(f.nChannels) + ")";
        Report(name, call.c_str(), error, refusal);
        return WAVERR_BADFORMAT;
    }
    if ((error = snd_pcm_hw_params_set_rate(pcm, hw, f.nSamplesPerSec, 0)) < 0) {
        const std::string call = "snd_pcm_hw_params_set_rate(" + std::to_string(f.nSamplesPerSec) + ")";
        Report(name, call.c_str(), error, refusal);
        return WAVERR_BADFORMAT;
    }
    unsigned bufferTime = kBufferTimeUs;
    unsigned periodTime = kPeriodTimeUs;
    snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferTime, nullptr);
    snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodTime, nullptr);
    if ((error = snd_pcm_hw_params(pcm, hw)) < 0) {
        Report(name, "snd_pcm_hw_params", error, refusal);
        return WAVERR_BADFORMAT;
    }
    canPause = snd_pcm_hw_params_can_pause(hw) != 0;

    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    snd_pcm_sw_params_current(pcm, sw);
    // Start with the first frame: a last block shorter than the ring must still be played.
    snd_pcm_sw_params_set_start_threshold(pcm, sw, 1);
    if ((error = snd_pcm_sw_params(pcm, sw)) < 0) {
        Report(name, "snd_pcm_sw_params", error, refusal);
        return MMSYSERR_ERROR;
    }
    if ((error = snd_pcm_prepare(pcm)) < 0) {
        Report(name, "snd_pcm_prepare", error, refusal);
        return MMSYSERR_ERROR;
    }
    return MMSYSERR_NOERROR;
}

class AlsaWaveOut final : public WaveOutBackend {
public:
    explicit AlsaWaveOut(std::string pcmName)
        : m_name(std::move(pcmName))
    {
    }

    MMRESULT Open(const WAVEFORMATEX& format, WaveOutDoneFn done, std::unique_ptr<WaveOutDevice>& device,
        WaveOutOpenError& refusal) override
    {
        snd_pcm_t* opened = nullptr;
        // Non-blocking: a busy or missing device fails at once instead of hanging the caller.
        const int error = snd_pcm_open(&opened, m_name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (error < 0) {
            Report(m_name, "snd_pcm_open(playback)", error, refusal);
            return MMSYSERR_ERROR;
        }
        PcmHandle pcm(opened);
        bool canPause = false;
        if (const MMRESULT result = Configure(pcm.get(), m_name, format, canPause, refusal);
            result != MMSYSERR_NOERROR)
            return result;
        device = std::make_unique<PacedDevice>(format, std::move(done),
            std::make_unique<AlsaSink>(std::move(pcm), m_name, format.nBlockAlign, canPause));
        return MMSYSERR_NOERROR;
    }

private:
    const std::string m_name;
};

} // namespace

std::shared_ptr<WaveOutBackend> MakeAlsaWaveOut(const std::string& pcmName)
{
    return std::make_shared<AlsaWaveOut>(pcmName);
}

} // namespace platform
