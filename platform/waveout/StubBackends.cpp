// Placeholder backends until the real ones land.
#include "platform/waveout/BackendChoice.h"

namespace platform {

namespace {
// Refuses each open with MMSYSERR_NODRIVER and leaves the device pointer untouched; waveOutOpen
// passes that code to its caller. The factories below ignore their arguments and return an
// instance of it.
class NoBackend final : public WaveOutBackend {
public:
    MMRESULT Open(const WAVEFORMATEX&, WaveOutDoneFn, std::unique_ptr<WaveOutDevice>&) override
    {
        return MMSYSERR_NODRIVER;
    }
};
} // namespace

std::shared_ptr<WaveOutBackend> MakeAlsaWaveOut(const std::string&)
{
    return std::make_shared<NoBackend>();
}
std::shared_ptr<WaveOutBackend> MakeNullWaveOut()
{
    return std::make_shared<NoBackend>();
}
std::shared_ptr<WaveOutBackend> MakeWavFileWaveOut(const std::string&)
{
    return std::make_shared<NoBackend>();
}

} // namespace platform
