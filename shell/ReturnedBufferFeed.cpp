/*
 * Passes the bytes of a buffer the output has returned on to the spectrum feed, with the sample
 * layout of the player's current format.
 */
#include "shell/ReturnedBufferFeed.h"

#include <span>

#include "cdaudio/CDDAFile.h"
#include "platform/waveout/WaveHeader.h"
#include "spectrum/SpectrumFeed.h"

namespace shell {

void FeedReturnedBuffer(cdaudio::CDDAFile& player, const platform::WAVEHDR& returned, SpectrumFeed& feed)
{
    if (!returned.lpData)
        return;
    const platform::WAVEFORMATEX& format = player.m_format;
    const SampleFormat layout = format.nBlockAlign == 0
        ? SampleFormat {}
        : SampleFormat {format.wFormatTag, format.nChannels, format.wBitsPerSample, format.nBlockAlign,
            format.nSamplesPerSec};
    player.ReadNotice(returned, [&feed, &layout](const void* copy, std::uint32_t length) {
        // A null copy becomes an empty span whatever length says, so the span never covers bytes
        // that are not there.
        feed.CopyFrom(std::span(static_cast<const std::byte*>(copy), copy ? length : 0), layout);
    });
}

} // namespace shell
