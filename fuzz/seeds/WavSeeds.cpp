// WAV files: well-formed ones of every sample encoding and the odd shapes the reader must
// survive, made by the same generator as the tests' fixtures.
#include <functional>
#include <string>
#include <vector>

#include "fuzz/seeds/SeedWriters.h"
#include "tests/support/WavWriter.h"

namespace {

// One seed file: shape changes a default layout, and frames says how many sample frames to
// generate for the result.
struct Seed {
    const char* name;
    std::function<void(test::WavLayout&)> shape;
    std::uint32_t frames;
};

// The tag defaults to 1, integer PCM; float32 passes 3, IEEE float. A shape that assigns the
// result replaces the whole layout, so any single field must be changed after that.
test::WavLayout Base(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1)
{
    test::WavLayout layout;
    layout.channels = channels;
    layout.sampleRate = rate;
    layout.bitsPerSample = bits;
    layout.formatTag = tag;
    return layout;
}

} // namespace

namespace fuzzseeds {

bool WriteWavSeeds(const std::filesystem::path& folder)
{
    const std::vector<Seed> seeds = {
        {"pcm16-stereo", [](test::WavLayout& l) { l = Base(2, 44100, 16); }, 64},
        {"pcm8-mono", [](test::WavLayout& l) { l = Base(1, 8000, 8); }, 33},
        {"pcm24", [](test::WavLayout& l) { l = Base(2, 48000, 24); }, 20},
        {"float32", [](test::WavLayout& l) { l = Base(2, 48000, 32, 3); }, 20},
        {"fmt18", [](test::WavLayout& l) { l.fmtSize = 18; }, 16},
        {"extensible",
            [](test::WavLayout& l) {
                // A 40-byte fmt chunk is the 16 basic bytes, the 2-byte cbSize and the 22 bytes it
                // announces; tag 0xFFFE marks the extensible form.
                l.fmtSize = 40;
                l.cbSize = 22;
                l.formatTag = 0xFFFE;
            },
            16},
        {"extensible-pcm24",
            [](test::WavLayout& l) {
                l = Base(2, 48000, 24, 0xFFFE);
                // The sub-format carries the real encoding once the tag is 0xFFFE; 1 is integer
                // PCM.
                l.subFormat = 1;
            },
            20},
        {"streamed-size",
            [](test::WavLayout& l) {
                // The largest 32-bit size, as a writer leaves it when it cannot know the length
                // beforehand. Only 16 frames are generated, and a LIST chunk comes after them.
                l.dataSize = 0xFFFFFFFFu;
                l.afterData.push_back({"LIST", std::vector<std::uint8_t>(9, 'x')});
            },
            16},
        {"one-hertz", [](test::WavLayout& l) { l = Base(2, 1, 16); }, 4},
        {"list-after-data",
            [](test::WavLayout& l) {
                // Nine bytes is an odd length, which RIFF pads to an even one.
                l.afterData.push_back({"LIST", std::vector<std::uint8_t>(9, 'x')});
            },
            16},
        {"chunks-around",
            [](test::WavLayout& l) {
                // Three bytes, also odd: a reader that steps over this chunk without counting its
                // pad byte misses the fmt chunk.
                l.beforeFmt.push_back({"junk", std::vector<std::uint8_t>(3, 1)});
                l.betweenFmtAndData.push_back({"fact", std::vector<std::uint8_t>(4, 2)});
            },
            16},
        {"truncated", [](test::WavLayout& l) { l.dataSize = 100000; }, 16},
        {"data-before-fmt", [](test::WavLayout& l) { l.dataBeforeFmt = true; }, 16},
        {"zero-align", [](test::WavLayout& l) { l.blockAlign = 0; }, 16},
        {"odd-unpadded",
            [](test::WavLayout& l) {
                // Seven mono 8-bit frames make 7 data bytes, an odd count, and the pad byte is
                // then left out.
                l = Base(1, 8000, 8);
                l.padData = false;
            },
            7},
    };
    for (const Seed& seed : seeds) {
        test::WavLayout layout;
        seed.shape(layout);
        // Generated after the shape has run, since the sample bytes depend on the layout it
        // leaves.
        const auto samples = test::PatternSamples(layout, seed.frames);
        if (!WriteSeed(folder, std::string(seed.name) + ".wav", test::BuildWav(layout, samples))) {
            return false;
        }
    }
    return true;
}

} // namespace fuzzseeds
