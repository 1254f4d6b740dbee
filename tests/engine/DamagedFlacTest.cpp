// FLAC files with damaged frames, made here with libsndfile and then bytes inverted: every frame
// that decodes is heard, the damage plays as silence or ends the file, and the player is told.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/WaveFile.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/FakeWaveOut.h"
#include "tests/support/QueueOwner.h"
#include "tests/support/SoundFileWriter.h"

namespace {

constexpr int kFlac = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
constexpr std::size_t kFrameBytes = 4;

std::string MakeFlac(
    const test::TempDir& dir, const std::string& name, const std::vector<std::uint8_t>& samples)
{
    const std::string path = dir.File(name);
    EXPECT_TRUE(test::WriteSoundFile(path, kFlac, 44100, 2, samples));
    return path;
}

bool IsSilence(const std::uint8_t* frame)
{
    return std::all_of(frame, frame + kFrameBytes, [](std::uint8_t b) { return b == 0; });
}

// Everything the source gives from frame 0, in the engine's blocks.
std::vector<std::uint8_t> ReadToEnd(CWaveFile& file)
{
    std::vector<std::uint8_t> all;
    std::vector<std::uint8_t> block(4410 * kFrameBytes);
    std::uint64_t position = 0;
    while (const std::uint32_t n
        = file.ReadAt(block.data(), static_cast<std::uint32_t>(block.size()), &position))
        all.insert(all.end(), block.begin(), block.begin() + n);
    return all;
}

TEST(DamagedFlac, EveryFrameThatDecodesIsReadAndTheDamageIsTold)
{
    struct Case {
        const char* name;
        double at; // where the damage starts, as a part of the file
        std::size_t bytes;
        bool goesOn; // the decoder gets past it
        const char* told;
    };
    const std::vector<Case> cases = {
        {"a few bytes in the middle", 0.5, 64, true, "cannot be decoded"},
        {"a stretch early on", 0.2, 3000, true, "cannot be decoded"},
        {"everything from the middle on", 0.5, SIZE_MAX, false, "nothing from frame"},
    };
    constexpr std::uint32_t kFrames = 44100 * 3;
    const std::vector<std::uint8_t> source = test::PatternSamples({}, kFrames);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = MakeFlac(dir, "damaged.flac", source);
        ASSERT_TRUE(test::DamageFile(path, c.at, c.bytes));

        CWaveFile file(nullptr);
        ASSERT_TRUE(file.Open(path));
        // The length is the file's own: what the header says.
        EXPECT_EQ(file.m_dataLength.load(), source.size());
        EXPECT_FALSE(file.Source()->Damaged());
        testing::internal::CaptureStderr();
        const std::vector<std::uint8_t> heard = ReadToEnd(file);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("tolvane: decoder: " + path + ": "), std::string::npos) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_TRUE(file.Source()->Damaged());
        EXPECT_TRUE(file.TakePartlyPlayed(false));

        // Each frame is the file's or, where it did not decode, silence; the silence is one
        // stretch of no more than a few FLAC frames.
        ASSERT_LE(heard.size(), source.size());
        std::size_t firstLost = SIZE_MAX;
        std::size_t lost = 0;
        for (std::size_t at = 0; at < heard.size(); at += kFrameBytes) {
            if (std::memcmp(&heard[at], &source[at], kFrameBytes) == 0)
                continue;
            ASSERT_TRUE(IsSilence(&heard[at])) << "frame " << at / kFrameBytes;
            firstLost = std::min(firstLost, at / kFrameBytes);
            ASSERT_EQ(at / kFrameBytes, firstLost + lost) << "a second silent stretch";
            ++lost;
        }
        if (c.goesOn) {
            EXPECT_EQ(heard.size(), source.size());
            EXPECT_GT(lost, 0u);
            EXPECT_LT(lost, 44100u / 2);
            // A jump into the damage gives its silence, then the frames after it.
            std::vector<std::uint8_t> block(kFrames * kFrameBytes);
            std::uint64_t position = firstLost + 1;
            const std::uint32_t n
                = file.ReadAt(block.data(), static_cast<std::uint32_t>(block.size()), &position);
            ASSERT_EQ(n, source.size() - (firstLost + 1) * kFrameBytes);
            EXPECT_EQ(std::memcmp(block.data(), heard.data() + (firstLost + 1) * kFrameBytes, n), 0);
        } else {
            // Ends where the damage starts: the first half is heard whole, nothing after it.
            EXPECT_EQ(lost, 0u);
            EXPECT_GT(heard.size(), source.size() / 3);
            EXPECT_LT(heard.size(), source.size() * 2 / 3);
        }
    }
}

TEST(DamagedFlac, TheOwnerLearnsWhichRowWasPartlyPlayed)
{
    test::TempDir dir;
    test::ScopedFakeWaveOut fake;
    test::QueueOwner owner;
    const std::vector<std::uint8_t> samples = test::PatternSamples({}, 44100);
    const std::string damaged = MakeFlac(dir, "damaged.flac", samples);
    ASSERT_TRUE(test::DamageFile(damaged, 0.5, 64));
    const std::string whole = MakeFlac(dir, "whole.flac", samples);

    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(damaged));
    ASSERT_TRUE(file.QueueNext(whole));
    testing::internal::CaptureStderr();
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    ASSERT_NE(fake.Device(), nullptr);
    fake.Device()->CompleteAll();
    testing::internal::GetCapturedStderr();
    std::vector<platform::WParam> ends;
    owner.Drain();
    for (const test::Message& m : owner.History()) {
        if (m.id == platform::UM_SOURCE_END)
            ends.push_back(m.wparam);
    }
    ASSERT_EQ(ends, (std::vector<platform::WParam> {CWaveOut::kNextSourcePlays, 0}));
    // The damaged row was left for the whole one; the whole one then ended as it is.
    EXPECT_TRUE(file.TakePartlyPlayed(true));
    EXPECT_FALSE(file.TakePartlyPlayed(false));
    file.CloseFile();
}

} // namespace
