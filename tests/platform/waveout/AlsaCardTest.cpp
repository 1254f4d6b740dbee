// The ALSA output on a sound card with a clock of its own, through what a real card does and this
// machine cannot show: a pause without pause support, a suspend while playing or paused, a card
// pulled out mid-play. The output is given a libasound table whose PCM calls, while the card is
// armed, reach FakeCard instead of ALSA's null PCM, which is still what is opened and configured.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/WaveFile.h"
#include "platform/waveout/AlsaWaveOut.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/QueueOwner.h"

namespace {

using Clock = std::chrono::steady_clock;

// A card that plays its ring in real time from the first frame written, as a hw PCM does.
class FakeCard {
public:
    // Resets the card for one case and must come before the output is started. m_last and m_due
    // are left alone because the first Write goes through Tick while the card is still PREPARED,
    // and that sets both before anything plays.
    void Arm(const platform::WAVEFORMATEX& format, bool canPause)
    {
        const std::lock_guard lock(mutex);
        armed = true;
        m_canPause = canPause;
        m_rate = format.nSamplesPerSec;
        m_align = format.nBlockAlign;
        // A tenth of a second of frames: 44100 Hz gives a ring of 4410.
        m_ring = m_rate / 10;
        m_state = SND_PCM_STATE_PREPARED;
        m_bytes.clear();
        m_heard.clear();
        m_gone = false;
        callsWhileGone = 0;
    }
    void Disarm()
    {
        const std::lock_guard lock(mutex);
        armed = false;
    }
    // The machine goes to sleep: the ring stops where it is until the PCM is resumed.
    void Suspend()
    {
        const std::lock_guard lock(mutex);
        // Plays what was due up to this moment. Once the state is SUSPENDED, Tick plays nothing
        // and forgets the time that passes.
        Tick();
        // Kept so that Recover can put the card back as it was, running or paused.
        m_beforeSuspend = m_state;
        m_state = SND_PCM_STATE_SUSPENDED;
    }
    // The card is pulled out: every call fails from now on.
    void Unplug()
    {
        const std::lock_guard lock(mutex);
        m_gone = true;
    }
    // A copy taken under the lock. It holds what had played by the last Tick, not by now, since it
    // does not move the clock on itself.
    std::vector<std::uint8_t> Heard()
    {
        const std::lock_guard lock(mutex);
        return m_heard;
    }

    // The PCM calls, with the card's lock held.
    snd_pcm_sframes_t Write(const void* data, snd_pcm_uframes_t frames)
    {
        if (const int error = Refusal(true))
            return error;
        // Takes only what fits: with 4000 of 4410 frames pending, a write of 1000 takes 410 and
        // returns 410. That keeps Pending() at or below m_ring, without which this unsigned
        // subtraction would wrap.
        const std::uint64_t n = std::min<std::uint64_t>(frames, m_ring - Pending());
        if (n == 0)
            return -EAGAIN;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), bytes, bytes + n * m_align);
        // Only a prepared card is started by a write. On a paused one the frames just join the
        // ring.
        if (m_state == SND_PCM_STATE_PREPARED)
            m_state = SND_PCM_STATE_RUNNING; // the start threshold is one frame
        return static_cast<snd_pcm_sframes_t>(n);
    }
    snd_pcm_sframes_t Avail()
    {
        // A suspend is not reported here. A caller that asks for nothing but free space sees the
        // same number again and again, and has to learn of the suspend from Write, Delay or State.
        if (const int error = Refusal(false))
            return error;
        return static_cast<snd_pcm_sframes_t>(m_ring - Pending()); // stale while suspended
    }
    int Delay(snd_pcm_sframes_t* delay)
    {
        if (const int error = Refusal(true))
            return error;
        *delay = static_cast<snd_pcm_sframes_t>(Pending());
        return 0;
    }
    snd_pcm_state_t State()
    {
        Tick();
        return m_gone ? SND_PCM_STATE_DISCONNECTED : m_state;
    }
    int Pause(int enable)
    {
        // The frames due before the pause are heard first. If the ring ran dry by then, the state
        // is XRUN and the pause gets -EBADFD.
        Tick();
        if (m_gone)
            return Gone();
        if (!m_canPause)
            return -ENOSYS;
        if (enable && m_state == SND_PCM_STATE_RUNNING)
            m_state = SND_PCM_STATE_PAUSED;
        else if (!enable && m_state == SND_PCM_STATE_PAUSED)
            m_state = SND_PCM_STATE_RUNNING;
        else
            return -EBADFD;
        return 0;
    }
    // Throws the unheard frames away without a Tick, so what is lost is exactly what a Delay just
    // before it reported, however much time passed between the two. The card is left in SETUP,
    // where a write does not start it until Prepare has run.
    int Drop()
    {
        if (m_gone)
            return Gone();
        m_bytes.clear();
        m_state = SND_PCM_STATE_SETUP;
        return 0;
    }
    // Refuses a running or paused card, so the caller has to Drop first; a suspended or underrun
    // one is accepted. Whatever was in the ring is lost and has to be written again to be heard.
    int Prepare()
    {
        Tick();
        if (m_gone)
            return Gone();
        if (m_state == SND_PCM_STATE_RUNNING || m_state == SND_PCM_STATE_PAUSED)
            return -EBUSY;
        m_bytes.clear();
        m_state = SND_PCM_STATE_PREPARED;
        return 0;
    }
    // Prepares afresh after an underrun, resumes with the ring kept after a suspend, and hands any
    // other error back. A card suspended while paused comes back PAUSED and stays silent until
    // Pause(0).
    int Recover(int error)
    {
        if (m_gone)
            return Gone();
        if (error == -EPIPE)
            return Prepare();
        if (error == -ESTRPIPE) {
            if (m_state == SND_PCM_STATE_SUSPENDED)
                m_state = m_beforeSuspend; // resumed where it stopped
            return 0;
        }
        return error;
    }
    int CanPause() const { return m_canPause ? 1 : 0; }

    // Public because the wrapped calls below hold it around the PCM methods. It is not recursive,
    // so those methods must not call Arm, Disarm, Suspend, Unplug or Heard, which take it
    // themselves.
    std::mutex mutex;
    bool armed = false;
    // Counts the calls answered with -ENODEV. State and CanPause answer without counting.
    std::size_t callsWhileGone = 0;

private:
    std::uint64_t Pending() const { return m_bytes.size() / m_align; }

    int Gone()
    {
        ++callsWhileGone;
        return -ENODEV;
    }

    // The error a call gets in the card's state, or 0; `suspended` whether it sees a suspend.
    int Refusal(bool suspended)
    {
        // The clock moves first, so a ring that ran dry since the last call is reported by this
        // call and not by the next.
        Tick();
        if (m_gone)
            return Gone();
        if (m_state == SND_PCM_STATE_XRUN)
            return -EPIPE;
        if (suspended && m_state == SND_PCM_STATE_SUSPENDED)
            return -ESTRPIPE;
        return 0;
    }

    // Plays what the time since the last call allows; an empty ring is an underrun.
    void Tick()
    {
        const Clock::time_point now = Clock::now();
        if (m_state == SND_PCM_STATE_RUNNING && !m_gone) {
            // Fractions are carried over: 1 ms at 44100 Hz makes 44.1 frames due, of which 44 play
            // and 0.1 waits for the next call. Without that, frequent polling would slow the card
            // down.
            m_due += std::chrono::duration<double>(now - m_last).count() * m_rate;
            const auto frames = std::min<std::uint64_t>(static_cast<std::uint64_t>(m_due), Pending());
            const auto end = m_bytes.begin() + static_cast<std::ptrdiff_t>(frames * m_align);
            m_heard.insert(m_heard.end(), m_bytes.begin(), end);
            m_bytes.erase(m_bytes.begin(), end);
            m_due -= static_cast<double>(frames);
            // Time beyond the end of the ring is discarded with the underrun. Otherwise a refilled
            // card would rush through its first frames to catch up.
            if (m_bytes.empty()) {
                m_state = SND_PCM_STATE_XRUN;
                m_due = 0;
            }
        } else {
            m_due = 0;
        }
        // Updated in every state, so that the time before a start is not counted as playing time.
        m_last = now;
    }

    bool m_canPause = true;
    bool m_gone = false;
    std::uint32_t m_rate = 44100;
    std::uint32_t m_align = 4;
    std::uint64_t m_ring = 4410;
    snd_pcm_state_t m_state = SND_PCM_STATE_PREPARED;
    snd_pcm_state_t m_beforeSuspend = SND_PCM_STATE_PREPARED;
    // Frames written but not yet heard, oldest first. Bytes enter and leave in whole frames, which
    // Pending relies on.
    std::deque<std::uint8_t> m_bytes;
    std::vector<std::uint8_t> m_heard;
    Clock::time_point m_last = Clock::now();
    double m_due = 0;
};

FakeCard g_card;

// The card's PCM calls: the card while armed, ALSA otherwise.
const platform::AlsaLibrary& Real()
{
    std::string reason;
    // Never null here: CardLibrary makes the card's table only when libasound is loaded.
    return *platform::AlsaLibrary::Shared(reason);
}

#define TOLVANE_ON_CARD(call, real)                                                                          \
    {                                                                                                        \
        const std::lock_guard lock(g_card.mutex);                                                            \
        if (g_card.armed)                                                                                    \
            return g_card.call;                                                                              \
    }                                                                                                        \
    return Real().real

snd_pcm_sframes_t CardWritei(snd_pcm_t* pcm, const void* data, snd_pcm_uframes_t frames)
{
    TOLVANE_ON_CARD(Write(data, frames), pcmWritei(pcm, data, frames));
}
snd_pcm_sframes_t CardAvailUpdate(snd_pcm_t* pcm)
{
    TOLVANE_ON_CARD(Avail(), pcmAvailUpdate(pcm));
}
int CardDelay(snd_pcm_t* pcm, snd_pcm_sframes_t* delay)
{
    TOLVANE_ON_CARD(Delay(delay), pcmDelay(pcm, delay));
}
snd_pcm_state_t CardState(snd_pcm_t* pcm)
{
    TOLVANE_ON_CARD(State(), pcmState(pcm));
}
int CardPause(snd_pcm_t* pcm, int enable)
{
    TOLVANE_ON_CARD(Pause(enable), pcmPause(pcm, enable));
}
int CardDrop(snd_pcm_t* pcm)
{
    TOLVANE_ON_CARD(Drop(), pcmDrop(pcm));
}
int CardPrepare(snd_pcm_t* pcm)
{
    TOLVANE_ON_CARD(Prepare(), pcmPrepare(pcm));
}
int CardRecover(snd_pcm_t* pcm, int error, int silent)
{
    TOLVANE_ON_CARD(Recover(error), pcmRecover(pcm, error, silent));
}
int CardWait(snd_pcm_t* pcm, int timeout)
{
    {
        const std::lock_guard lock(g_card.mutex);
        if (!g_card.armed)
            return Real().pcmWait(pcm, timeout);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}
int CardCanPause(const snd_pcm_hw_params_t* params)
{
    TOLVANE_ON_CARD(CanPause(), hwParamsCanPause(params));
}
#undef TOLVANE_ON_CARD

// The table the output under test loads: libasound's, with the calls above in place of its own.
const platform::AlsaLibrary* CardLibrary(std::string& reason)
{
    static const std::unique_ptr<platform::AlsaLibrary> card = [] {
        std::string why;
        if (platform::AlsaLibrary::Shared(why) == nullptr)
            return std::unique_ptr<platform::AlsaLibrary>();
        auto table = platform::AlsaLibrary::Load(platform::AlsaLibrary::kSoname, why);
        table->pcmWritei = &CardWritei;
        table->pcmAvailUpdate = &CardAvailUpdate;
        table->pcmDelay = &CardDelay;
        table->pcmState = &CardState;
        table->pcmPause = &CardPause;
        table->pcmDrop = &CardDrop;
        table->pcmPrepare = &CardPrepare;
        table->pcmRecover = &CardRecover;
        table->pcmWait = &CardWait;
        table->hwParamsCanPause = &CardCanPause;
        return table;
    }();
    if (!card)
        reason = "no libasound";
    return card.get();
}

using enginetest::MakeWav;

enum class Event { PauseAndRestart, SuspendWhilePlaying, SuspendWhilePaused, Unplug };

// With canPause false the card reports no pause support and answers Pause with -ENOSYS, so the
// output has to halt it another way and still lose nothing.
struct CardCase {
    const char* name;
    bool canPause;
    Event event;
};

TEST(AlsaCard, PlaysOnThroughPauseAndSuspendAndEndsWhenUnplugged)
{
    const std::vector<CardCase> cases = {
        {"pause in place", true, Event::PauseAndRestart},
        {"pause on a card without pause support", false, Event::PauseAndRestart},
        {"suspend while playing", true, Event::SuspendWhilePlaying},
        {"suspend while paused", true, Event::SuspendWhilePaused},
        {"unplugged while playing", true, Event::Unplug},
    };
    for (const CardCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::string reason;
        ASSERT_NE(CardLibrary(reason), nullptr) << reason;
        platform::InstallWaveOutBackend(platform::MakeAlsaWaveOut("null", &CardLibrary));
        const test::WavLayout layout = enginetest::CdLayout();
        g_card.Arm(test::FormatOf(layout), c.canPause);
        test::QueueOwner owner;
        std::vector<std::uint8_t> source;
        CWaveFile file(&owner);
        ASSERT_TRUE(file.Open(MakeWav(dir, "a.wav", layout, 44100 * 6 / 10 + 7, &source)));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
        const std::uint32_t bufferLength = file.BufferLength();
        ASSERT_TRUE(owner.WaitFor(platform::MM_WOM_DONE));
        switch (c.event) {
        case Event::PauseAndRestart:
            ASSERT_TRUE(file.TogglePause());
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_FALSE(file.TogglePause());
            break;
        case Event::SuspendWhilePlaying:
            g_card.Suspend();
            break;
        case Event::SuspendWhilePaused:
            ASSERT_TRUE(file.TogglePause());
            g_card.Suspend();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_FALSE(file.TogglePause());
            break;
        case Event::Unplug:
            g_card.Unplug();
            break;
        }
        const bool ended = owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(5)).has_value();
        file.CloseFile();
        const std::string said = testing::internal::GetCapturedStderr();
        g_card.Disarm();
        EXPECT_TRUE(ended) << said;
        if (!ended)
            continue;

        if (c.event == Event::Unplug) {
            EXPECT_NE(said.find("\"null\""), std::string::npos) << said;
            EXPECT_NE(said.find(Real().strError(-ENODEV)), std::string::npos) << said;
            // Once failed, the PCM is left alone rather than asked again and again.
            EXPECT_LE(g_card.callsWhileGone, 10u);
            continue;
        }
        // Heard: the whole source in order and nothing after it.
        EXPECT_GT(source.size(), bufferLength);
        EXPECT_EQ(g_card.Heard(), source) << said;
    }
    platform::InstallWaveOutBackend(nullptr);
}

} // namespace
