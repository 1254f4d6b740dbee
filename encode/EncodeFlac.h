#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "encode/EncodeResult.h"
#include "encode/FlacStreamEncoder.h"
#include "encode/TrackTags.h"
#include "platform/waveout/WaveFormat.h"

// Writes `samples`, interleaved 16-bit little-endian PCM frames of `format`, as a FLAC file at
// `path` with `tags` as Vorbis comments. The file is written beside `path` first and renamed onto
// it only when complete; on a failure (reason on stderr), or once `*stop` is true (looked at between
// blocks), nothing is left under either name. Any thread; encodes on the calling one.
EncodeResult EncodeFlac(const std::string& path, std::span<const std::uint8_t> samples,
    const platform::WAVEFORMATEX& format, const TrackTags& tags, const std::atomic<bool>* stop);
