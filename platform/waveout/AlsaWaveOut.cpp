// The "alsa" output (placeholder until the ALSA sink lands).
#include "platform/waveout/BackendChoice.h"

namespace platform {

namespace {
class NoAlsa final : public WaveOutBackend {
public:
    MMRESULT Open(const WAVEFORMATEX&, WaveOutDoneFn, std::unique_ptr<WaveOutDevice>&) override
    {
        return MMSYSERR_NODRIVER;
    }
};
} // namespace

std::shared_ptr<WaveOutBackend> MakeAlsaWaveOut(const std::string&)
{
    return std::make_shared<NoAlsa>();
}

} // namespace platform
