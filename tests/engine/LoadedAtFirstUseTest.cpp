// A WAV file is read by the engine itself: opening and playing one maps neither libsndfile nor
// ISA-L. The first file that is not WAV loads libsndfile, the first CRC ISA-L. This program links
// neither library, so /proc/self/maps shows what the engine loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/Crc32.h"
#include "engine/WaveFile.h"
#include "tests/engine/EngineFixtures.h"

namespace {

bool Mapped(const std::string& library)
{
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("/" + library) != std::string::npos;
}

TEST(LoadedAtFirstUse, WavNeedsNoCodecLibraryAndOtherFilesLoadIt)
{
    test::TempDir dir;
    const std::string wav = enginetest::MakeWav(dir, "tone.wav", enginetest::CdLayout(), 4410);
    {
        CWaveFile file(nullptr);
        ASSERT_TRUE(file.Open(wav));
        std::vector<std::uint8_t> read(4410 * 4);
        std::uint64_t position = 0;
        EXPECT_EQ(file.ReadAt(read.data(), static_cast<std::uint32_t>(read.size()), &position), read.size());
    }
    EXPECT_FALSE(Mapped("libsndfile.so.1"));
    EXPECT_FALSE(Mapped("libisal.so.2"));

    const std::string other = dir.File("noise.flac");
    ASSERT_TRUE(test::WriteFile(other, std::vector<std::uint8_t>(256, 0x5A)));
    CWaveFile file(nullptr);
    EXPECT_FALSE(file.Open(other));
    EXPECT_TRUE(Mapped("libsndfile.so.1"));

    Crc32 sum;
    sum.Add(std::vector<std::uint8_t>(16, 1));
    EXPECT_TRUE(Mapped("libisal.so.2"));
}

} // namespace
