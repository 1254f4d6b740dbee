/*
 * Feeds hand-built byte buffers to a SpectrumFeed and checks the samples it gives back for its two
 * displays: decoding, order, the length of the history and what a change of rate does to it. Each
 * test makes its own feed and plays into it with CopyFrom, directly or through spectrumtest::Play.
 * It then reads back through Newest for one sample or LatestOf for a run of them. Most
 * expectations are exact, because the integer samples divide by a power of two without rounding.
 */
#include "spectrum/SpectrumFeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "tests/spectrum/ToneBuffer.h"

namespace {

// The display's sample `age` frames before the newest.
double Newest(const SpectrumFeed& feed, int display, std::size_t age = 0)
{
    // Asks for age + 1 frames and takes the oldest of them, which is the first of the older part.
    // The age has to stay below the number of frames kept, as a longer request is cut to that
    // number.
    return feed.Latest(display, age + 1).older.front();
}

std::vector<double> LatestOf(const SpectrumFeed& feed, int display, std::size_t frames)
{
    // A stretch comes in two parts because the frames may wrap round the end of the ring; older
    // then newer puts them in playing order.
    const SpectrumFeed::Stretch s = feed.Latest(display, frames);
    std::vector<double> values(s.older.begin(), s.older.end());
    values.insert(values.end(), s.newer.begin(), s.newer.end());
    return values;
}

std::vector<std::byte> Bytes(std::initializer_list<int> values)
{
    std::vector<std::byte> bytes;
    for (const int v : values)
        bytes.push_back(static_cast<std::byte>(v));
    return bytes;
}

// Every sample format is read at its full resolution into -1 .. 1; display 0 takes the first
// channel and display 1 the second, or the only one.
TEST(SpectrumFeed, ReadsEachFormatAtFullResolution)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Left starts as NaN and right as -0.25, so a bad sample has to be silenced without touching
    // its neighbour.
    std::vector<std::byte> nanFrame(8);
    std::memcpy(nanFrame.data(), &nan, 4);
    const float quarter = -0.25f;
    std::memcpy(nanFrame.data() + 4, &quarter, 4);
    std::vector<std::byte> doubleFrame(16);
    const double values[] = {0.75, -1.5};
    std::memcpy(doubleFrame.data(), values, 16);
    struct Case {
        const char* name;
        SampleFormat format;
        std::vector<std::byte> frame;
        double left;
        double right;
    };
    // The format fields are tag, channels, bits, bytes per frame and rate. 8-bit samples are
    // unsigned around 128, so 0xC0 gives (192 - 128) / 128 = 0.5. The 20 bits sit at the top of
    // their 3 bytes: 0x800010 is -2^23 + 16, which over 2^23 is -1 + 2^-19. The 9s fill channels
    // no display shows, so they must not turn up in a result. Doubles past full scale come back
    // unclamped.
    const Case cases[] = {
        {"8-bit mono", {1, 1, 8, 1, 44100}, Bytes({0xC0}), 0.5, 0.5},
        {"16-bit stereo", {1, 2, 16, 4, 44100}, Bytes({0x00, 0x40, 0x00, 0x80}), 0.5, -1.0},
        {"24-bit stereo, one step", {1, 2, 24, 6, 96000}, Bytes({0x01, 0, 0, 0xFF, 0xFF, 0xFF}),
            std::ldexp(1.0, -23), -std::ldexp(1.0, -23)},
        {"32-bit, 6 channels", {1, 6, 32, 24, 48000},
            Bytes({1, 0, 0, 0x40, 0, 0, 0, 0xC0, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}),
            0.5 + std::ldexp(1.0, -31), -0.5},
        {"20 bits in 3 bytes", {1, 2, 20, 6, 44100}, Bytes({0x10, 0, 0x80, 0xF0, 0xFF, 0x7F}),
            -1 + std::ldexp(1.0, -19), 1 - std::ldexp(1.0, -19)},
        {"float, NaN shown as silence", {3, 2, 32, 8, 44100}, nanFrame, 0.0, -0.25},
        {"double, beyond full scale", {3, 2, 64, 16, 44100}, doubleFrame, 0.75, -1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto feed = std::make_unique<SpectrumFeed>();
        std::vector<std::byte> buffer;
        // Three equal frames show that the reader steps by the whole frame; the fourth value asked
        // for lies before anything was played and reads 0.
        for (int i = 0; i < 3; ++i)
            buffer.insert(buffer.end(), c.frame.begin(), c.frame.end());
        feed->CopyFrom(buffer, c.format);
        EXPECT_EQ(feed->SampleRate(), c.format.sampleRate);
        EXPECT_EQ(LatestOf(*feed, 0, 4), (std::vector<double> {0, c.left, c.left, c.left}));
        EXPECT_EQ(LatestOf(*feed, 1, 4), (std::vector<double> {0, c.right, c.right, c.right}));
    }
}

TEST(SpectrumFeed, FormatsItCannotReadShowAsSilence)
{
    // In order: an unsupported tag, a frame of 2 bytes too small for two 16-bit channels, no
    // channels at all, floats of 16 bits, and integers of 40 bits.
    for (const SampleFormat format : {SampleFormat {2, 2, 4, 2, 44100}, SampleFormat {1, 2, 16, 2, 44100},
             SampleFormat {1, 0, 16, 4, 44100}, SampleFormat {3, 2, 16, 4, 44100},
             SampleFormat {1, 1, 40, 5, 44100}}) {
        SCOPED_TRACE(testing::Message() << "tag " << format.tag << ", " << format.channels << " channels, "
                                        << format.bitsPerSample << " bits, frames of " << format.blockAlign);
        auto feed = std::make_unique<SpectrumFeed>();
        // The feed already holds a copy made without a format when the unreadable one arrives. The
        // bytes are non-zero, so decoding them by mistake would show.
        feed->CopyFrom(std::vector<std::byte>(400, std::byte {0x40}));
        feed->CopyFrom(std::vector<std::byte>(400, std::byte {0x40}), format);
        EXPECT_EQ(LatestOf(*feed, 0, 200), std::vector<double>(200, 0.0));
    }
}

// The newest frames follow the older ones across the end of the ring; a buffer longer than the
// history keeps its newest frames; a partial frame at the end is not read.
TEST(SpectrumFeed, KeepsTheMostRecentFramesInOrder)
{
    const SampleFormat format = spectrumtest::Format(16, false, 2, 44100);
    // Counting samples: frame i holds i on the left and -i on the right.
    const auto counting = [&](std::size_t first, std::size_t count) {
        std::vector<std::byte> bytes(count * 4);
        for (std::size_t i = 0; i < count; ++i) {
            // The remainder by 30000 keeps the count within 16 bits, and its negative too, so left
            // and right differ only in sign.
            const auto v = static_cast<std::int16_t>((first + i) % 30000);
            const auto r = static_cast<std::int16_t>(-v);
            std::memcpy(bytes.data() + 4 * i, &v, 2);
            std::memcpy(bytes.data() + 4 * i + 2, &r, 2);
        }
        return bytes;
    };
    auto feed = std::make_unique<SpectrumFeed>();
    const std::size_t kept = SpectrumFeed::FramesKept(44100);
    std::size_t played = 0;
    // Each count is above the 4096 frames kept at this rate, so played - kept cannot go below
    // zero. After the first buffer the newest frame is 4409 and the oldest kept is 4410 - 4096 =
    // 314. After the third, 33410 frames in, the newest sample has wrapped round to 33409 - 30000
    // = 3409.
    for (const std::size_t count :
        {std::size_t {4410}, std::size_t {20000}, std::size_t {9000}, std::size_t {4410}}) {
        feed->CopyFrom(counting(played, count), format);
        played += count;
        EXPECT_EQ(Newest(*feed, 0), static_cast<double>((played - 1) % 30000) / 32768);
        EXPECT_EQ(Newest(*feed, 1, kept - 1), -static_cast<double>((played - kept) % 30000) / 32768);
    }
    // Asking for the longest history of any rate gives just the frames this rate keeps.
    const std::vector<double> history = LatestOf(*feed, 0, SpectrumFeed::kHistoryFrames);
    ASSERT_EQ(history.size(), kept);
    for (std::size_t i = 0; i < history.size(); ++i)
        ASSERT_EQ(history[i], static_cast<double>((played - history.size() + i) % 30000) / 32768) << i;

    // 5096 frames go in at once: the newest is 5095 and the oldest kept 5095 - 4095 = 1000, so the
    // first 1000 are dropped. Reading the three stray bytes as a frame would make 0x7F7F the
    // newest left sample.
    std::vector<std::byte> longer = counting(0, kept + 1000);
    longer.resize(longer.size() + 3, std::byte {0x7F}); // three bytes of a frame that never came
    feed->CopyFrom(longer, format);
    EXPECT_EQ(Newest(*feed, 0), static_cast<double>((kept + 999) % 30000) / 32768);
    EXPECT_EQ(Newest(*feed, 0, kept - 1), 1000.0 / 32768);
}

// A new sample rate starts the history afresh; an empty buffer (no data) keeps it.
TEST(SpectrumFeed, ANewRateForgetsTheFramesOfTheOldOne)
{
    auto feed = std::make_unique<SpectrumFeed>();
    // A tone of 0 Hz is a constant, so a frame that was played reads about 0.5 and a forgotten one
    // reads 0, whatever its position.
    const std::vector<std::vector<spectrumtest::Tone>> loud {{{0, 0.5}}, {{0, 0.5}}};
    spectrumtest::Play(*feed, spectrumtest::Format(24, false, 2, 96000), loud, 40000);
    // The format differs on purpose: without data, its rate must not replace 96000 or clear the
    // history.
    feed->CopyFrom({}, spectrumtest::Format(16, false, 2, 44100));
    EXPECT_EQ(feed->SampleRate(), 96000u);
    EXPECT_NEAR(Newest(*feed, 0, SpectrumFeed::FramesKept(96000) - 1), 0.5, 1e-6);

    spectrumtest::Play(*feed, spectrumtest::Format(16, false, 2, 44100), loud, 100);
    EXPECT_EQ(feed->SampleRate(), 44100u);
    // Age 99 is the first of the 100 new frames; age 100 would be a frame of the old rate and has
    // to read 0.
    EXPECT_NEAR(Newest(*feed, 1, 99), 0.5, 1e-4);
    EXPECT_EQ(Newest(*feed, 1, 100), 0.0);
    const std::vector<double> all = LatestOf(*feed, 0, SpectrumFeed::kHistoryFrames);
    EXPECT_TRUE(std::all_of(all.begin(), all.end() - 100, [](double v) { return v == 0; }));
}

// The ring is as long as the analysis of the rate: a rate of more frames keeps more, and coming back
// to a lower rate keeps fewer again.
TEST(SpectrumFeed, KeepsAsManyFramesAsTheRateIsAnalysedWith)
{
    struct Case {
        std::uint32_t rate;
        std::size_t kept;
    };
    const Case cases[] = {{22050, 4096}, {44100, 4096}, {48000, 4096}, {88200, 8192}, {96000, 8192},
        {176400, 16384}, {192000, 16384}, {384000, 32768}, {768000, 32768}, {0, 4096}};
    // One feed goes through all the rates, so its ring has to change length between cases, from
    // 4096 to 8192 at 88200 for instance.
    auto feed = std::make_unique<SpectrumFeed>();
    const std::vector<std::vector<spectrumtest::Tone>> loud {{{0, 0.5}}, {{0, 0.5}}};
    for (const Case& c : cases) {
        EXPECT_EQ(SpectrumFeed::FramesKept(c.rate), c.kept) << c.rate;
        // Only the length can be checked for rate 0: Play would get buffers of no frames and never
        // reach its end.
        if (c.rate == 0)
            continue;
        // 40000 frames are more than the longest history of 32768, so each value read back must
        // come from this rate.
        spectrumtest::Play(*feed, spectrumtest::Format(16, false, 2, c.rate), loud, 40000);
        const std::vector<double> all = LatestOf(*feed, 1, SpectrumFeed::kHistoryFrames);
        EXPECT_EQ(all.size(), c.kept) << c.rate;
        EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](double v) { return std::abs(v - 0.5) < 1e-4; }))
            << c.rate;
    }
}

} // namespace
