#pragma once

#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/WavWriter.h"

// Writes FLAC, Ogg and MP3 fixtures with libsndfile's own encoders. Header-only: only the tests
// that link the engine (and with it libsndfile) include it.
namespace test {

// A file of `sfFormat` at `path` opened for writing; null, with libsndfile's reason on stderr, when
// it cannot be made.
inline SNDFILE* CreateSoundFile(const std::string& path, int sfFormat, int rate, int channels)
{
    SF_INFO info {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = sfFormat;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        std::fprintf(stderr, "test: writing %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return file;
}

// `samples` (16-bit little-endian frames of `channels`) as a file of `sfFormat` at `path`, with a
// title tag unless `title` is empty; false, with libsndfile's reason on stderr, when it fails.
inline bool WriteSoundFile(const std::string& path, int sfFormat, int rate, int channels,
    const std::vector<std::uint8_t>& samples, const std::string& title = {})
{
    SNDFILE* file = CreateSoundFile(path, sfFormat, rate, channels);
    if (file == nullptr)
        return false;
    if (!title.empty())
        sf_set_string(file, SF_STR_TITLE, title.c_str());
    std::vector<short> values(samples.size() / 2);
    std::memcpy(values.data(), samples.data(), values.size() * 2);
    const auto frames = static_cast<sf_count_t>(values.size()) / channels;
    const bool written = sf_writef_short(file, values.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

// `values` (32-bit samples, frames of `channels`) as a file of `sfFormat`, which keeps as many of
// their high bits as its subtype holds (24 for SF_FORMAT_PCM_24).
inline bool WriteSoundFileInt(
    const std::string& path, int sfFormat, int rate, int channels, const std::vector<std::int32_t>& values)
{
    SNDFILE* file = CreateSoundFile(path, sfFormat, rate, channels);
    if (file == nullptr)
        return false;
    const auto frames = static_cast<sf_count_t>(values.size()) / channels;
    const bool written = sf_writef_int(file, values.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

// Damages a file written above: `count` bytes from `offset` (a fraction of the file's size, 0.5
// for its middle) inverted, up to its end. False when the file cannot be read or written.
inline bool DamageFile(const std::string& path, double offset, std::size_t count)
{
    std::vector<std::uint8_t> bytes = ReadFile(path);
    const auto from = static_cast<std::size_t>(static_cast<double>(bytes.size()) * offset);
    for (std::size_t i = from; i < bytes.size() && i - from < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
    return !bytes.empty() && WriteFile(path, bytes);
}

} // namespace test
