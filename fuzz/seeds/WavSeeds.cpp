// WAV files: well-formed ones of every sample encoding and the odd shapes the reader must
// survive, made by the same generator as the tests' fixtures.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/seeds/SeedWriters.h"
#include "tests/support/WavWriter.h"

namespace {

// A seed's `shape` gets a default layout and may change single fields or replace it whole.
// `frames` is how many sample frames are made for the result.
struct Seed {
    const char* name;
    std::function<void(test::WavLayout&)> shape;
    std::uint32_t frames;
};

test::WavLayout Base(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint16_t tag = 1)
{
    test::WavLayout layout;
    layout.channels = channels;
    layout.sampleRate = rate;
    layout.bitsPerSample = bits;
    layout.formatTag = tag;
    return layout;
}

// Writes the low `bytes` bytes of v at offset `at`, lowest byte first. It serves 8-byte fields as
// well as 4-byte ones, and v is 64 bits wide so that shifts up to 56 are defined. The buffer must
// already reach to at + bytes.
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A plain WAV file in the 64-bit form `form` (RF64, BW64): the sizes all ones, the real ones in a
// ds64 chunk after the form type.
std::vector<std::uint8_t> Widened(std::vector<std::uint8_t> wav, const char* form)
{
    constexpr std::size_t kHead = 12;
    // The 8-byte chunk header and a 28-byte body: RIFF size, data size and sample count of 8 bytes
    // each, then a 4-byte table length. The last two stay zero here.
    constexpr std::size_t kDs64 = 8 + 28;
    std::size_t data = kHead;
    // Steps from chunk to chunk, starting behind the 12-byte RIFF header. A step counts the low
    // two bytes of the size field and no pad byte, so the chunks before "data" have to be small
    // and of even size.
    while (data + 8 <= wav.size()
        && std::string(wav.begin() + static_cast<long>(data), wav.begin() + static_cast<long>(data) + 4)
            != "data")
        data += 8 + (wav[data + 4] | wav[data + 5] << 8);
    // Without a data chunk there is no size to move, and the file comes back unchanged.
    if (data + 8 > wav.size())
        return wav;
    const std::uint64_t dataBytes = wav[data + 4] | wav[data + 5] << 8 | wav[data + 6] << 16;
    std::vector<std::uint8_t> ds64(kDs64, 0);
    std::copy_n("ds64", 4, ds64.begin());
    Put32(ds64, 4, 28, 4);
    // The RIFF size leaves out the first 8 bytes but counts the new chunk: a 108-byte file gives
    // 108 + 36 - 8 = 136.
    Put32(ds64, 8, wav.size() + kDs64 - 8, 8);
    Put32(ds64, 16, dataBytes, 8);
    wav.insert(wav.begin() + kHead, ds64.begin(), ds64.end());
    std::copy_n(form, 4, wav.begin());
    Put32(wav, 4, 0xFFFFFFFFu, 4);
    // The insertion moved the data chunk back by kDs64 bytes, so its size field, 4 bytes into the
    // chunk, is found that much later.
    Put32(wav, data + kDs64 + 4, 0xFFFFFFFFu, 4);
    return wav;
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
                l.fmtSize = 40;
                l.cbSize = 22;
                l.formatTag = 0xFFFE;
            },
            16},
        {"extensible-pcm24",
            [](test::WavLayout& l) {
                // Base replaces the whole layout, so any other field has to be set after it.
                l = Base(2, 48000, 24, 0xFFFE);
                l.subFormat = 1;
            },
            20},
        {"streamed-size",
            [](test::WavLayout& l) {
                l.dataSize = 0xFFFFFFFFu;
                // The data size claims far more than the file holds, yet a further chunk follows
                // the samples.
                l.afterData.push_back({"LIST", std::vector<std::uint8_t>(9, 'x')});
            },
            16},
        {"one-hertz", [](test::WavLayout& l) { l = Base(2, 1, 16); }, 4},
        {"list-after-data",
            [](test::WavLayout& l) {
                l.afterData.push_back({"LIST", std::vector<std::uint8_t>(9, 'x')});
            },
            16},
        {"chunks-around",
            [](test::WavLayout& l) {
                l.beforeFmt.push_back({"junk", std::vector<std::uint8_t>(3, 1)});
                l.betweenFmtAndData.push_back({"fact", std::vector<std::uint8_t>(4, 2)});
            },
            16},
        {"truncated", [](test::WavLayout& l) { l.dataSize = 100000; }, 16},
        {"data-before-fmt", [](test::WavLayout& l) { l.dataBeforeFmt = true; }, 16},
        {"zero-align", [](test::WavLayout& l) { l.blockAlign = 0; }, 16},
        {"odd-unpadded",
            [](test::WavLayout& l) {
                l = Base(1, 8000, 8);
                // Seven mono 8-bit frames are 7 bytes of data, an odd size, which is where RIFF
                // asks for a pad byte.
                l.padData = false;
            },
            7},
    };
    for (const Seed& seed : seeds) {
        test::WavLayout layout;
        // The shape comes first, because the samples are generated to fit the finished layout.
        seed.shape(layout);
        const auto samples = test::PatternSamples(layout, seed.frames);
        if (!WriteSeed(folder, std::string(seed.name) + ".wav", test::BuildWav(layout, samples))) {
            return false;
        }
    }
    // Widened changes its own copy, so both 64-bit forms start from the same plain file and differ
    // in the form type alone.
    const auto plain = test::BuildWav({}, test::PatternSamples({}, 16));
    return WriteSeed(folder, "rf64.wav", Widened(plain, "RF64"))
        && WriteSeed(folder, "bw64.wav", Widened(plain, "BW64"));
}

} // namespace fuzzseeds
