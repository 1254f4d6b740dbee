#pragma once

namespace cdaudio {
class CDDAFile;
} // namespace cdaudio
class SpectrumFeed;

namespace platform {
struct WAVEHDR;
} // namespace platform

namespace shell {

// Copies a buffer the engine handed back (its copy of the block just queued) into the spectrum
// feed, read in the open device's format (16-bit stereo without one); a short buffer fills the
// rest of the feed with zeros, and nothing beyond it is read. Nothing without data.
//
// Threads: GUI thread, in the handler of MM_WOM_DONE.
void FeedReturnedBuffer(cdaudio::CDDAFile& player, const platform::WAVEHDR& returned, SpectrumFeed& feed);

} // namespace shell
