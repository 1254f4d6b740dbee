// Short FLAC, Ogg Vorbis, Opus and MP3 files, made with libsndfile's own encoders.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz/seeds/SeedWriters.h"
#include "tests/support/SoundFileWriter.h"

namespace fuzzseeds {

bool WriteDecodedSeeds(const std::filesystem::path& folder)
{
    struct Seed {
        const char* name;
        int format;
        int rate;
        int channels;
    };
    const std::vector<Seed> seeds = {
        {"stereo.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2},
        {"mono24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 22050, 1},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2},
        {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2},
        {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2},
    };
    for (const Seed& seed : seeds) {
        // A twentieth of a second of 16-bit samples, the frame count rounded down: 44100 / 20 is
        // 2205 frames, in stereo 8820 bytes; 22050 / 20 is 1102 frames, in mono 2204 bytes.
        std::vector<std::uint8_t> samples(static_cast<std::size_t>(seed.rate / 20 * seed.channels * 2));
        for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
            // The index counts bytes, so the sine moves on 0.05 radians per sample. A peak of 8000
            // fits 16 bits, and going through the unsigned type lets negative samples be split
            // into bytes, low byte first.
            const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.025)));
            samples[i] = static_cast<std::uint8_t>(v & 0xFF);
            samples[i + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        if (!test::WriteSoundFile(
                (folder / seed.name).string(), seed.format, seed.rate, seed.channels, samples, "seed"))
            return false;
    }
    return true;
}

} // namespace fuzzseeds
