#include "encode/EncodeFlac.h"

#include <algorithm>

namespace {

// Bytes handed to the encoder at a time; the stop flag is looked at between them.
constexpr std::size_t kBlockBytes = 64 * 1024;

} // namespace

EncodeResult EncodeFlac(const std::string& path, std::span<const std::uint8_t> samples,
    const platform::WAVEFORMATEX& format, const TrackTags& tags, const std::atomic<bool>* stop)
{
    if (stop != nullptr && stop->load())
        return EncodeResult::Stopped;
    const std::uint64_t frames = format.nBlockAlign == 0 ? 0 : samples.size() / format.nBlockAlign;
    FlacStreamEncoder encoder(path, format, frames, tags);
    if (!encoder.IsStarted())
        return EncodeResult::Failed;
    // Whole frames in every piece.
    const std::size_t piece = kBlockBytes - kBlockBytes % std::max<std::size_t>(format.nBlockAlign, 1);
    for (std::size_t done = 0; done < samples.size(); done += piece) {
        if (stop != nullptr && stop->load())
            return EncodeResult::Stopped;
        if (!encoder.Add(samples.subspan(done, std::min(piece, samples.size() - done))))
            return EncodeResult::Failed;
    }
    return encoder.Finish();
}
