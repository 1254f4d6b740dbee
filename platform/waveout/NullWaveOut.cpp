// The "null" output: plays nothing, in real time.
#include "platform/waveout/BackendChoice.h"
#include "platform/waveout/PacedDevice.h"

namespace platform {

namespace {

// Having no clock makes PacedDevice hand frames over only as the wall clock plays them, which
// gives silence its real duration. Take returns true because false would mean a failed sink.
class NullSink final : public PcmSink {
public:
    bool HasClock() const override { return false; }
    std::uint64_t Room() override { return 0; }
    bool Take(std::span<const std::uint8_t>) override { return true; }
    std::optional<std::uint64_t> Pending() override { return std::nullopt; }
};

class NullWaveOut final : public WaveOutBackend {
public:
    MMRESULT Open(const WAVEFORMATEX& format, WaveOutDoneFn done, std::unique_ptr<WaveOutDevice>& device,
        WaveOutOpenError&) override
    {
        // Whatever the format, the open is accepted, so the refusal argument stays untouched.
        device = std::make_unique<PacedDevice>(format, std::move(done), std::make_unique<NullSink>());
        return MMSYSERR_NOERROR;
    }
};

} // namespace

std::shared_ptr<WaveOutBackend> MakeNullWaveOut()
{
    return std::make_shared<NullWaveOut>();
}

} // namespace platform
