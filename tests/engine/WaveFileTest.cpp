// Reading WAV files: a table of small generated files, good and bad.
#include "engine/WaveFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/engine/EngineFixtures.h"

namespace {

using enginetest::Layout;

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t value)
{
    return std::vector<std::uint8_t>(n, value);
}

// One generated file and what Open and ReadAt must make of it. The shape edits a default layout of
// 16-bit stereo at 44100 Hz, so a case states only what is odd about its file.
struct GoodCase {
    const char* name;
    std::function<void(test::WavLayout&)> shape;
    std::uint32_t frames; // of the data chunk
    std::uint32_t dataLength; // expected m_dataLength
    std::uint32_t readable; // sample bytes a read to the end gives
    std::size_t trim = 0; // bytes cut off the end of the built file
};

TEST(WaveFileOpen, ReadsFormatAndDataOfWellFormedAndOddFiles)
{
    const std::uint32_t data = 1000 * 4;
    const std::vector<GoodCase> cases = {
        {"16-byte fmt", [](test::WavLayout&) {}, 1000, data, data},
        {"18-byte fmt", [](test::WavLayout& l) { l.fmtSize = 18; }, 1000, data, data},
        {"extensible of an unknown sub-format keeps its tag",
            [](test::WavLayout& l) {
                // The 40 bytes are the 18 of the plain header plus the 22 announced by cbSize. No
                // subFormat is set, so the expected tag stays WAVE_FORMAT_EXTENSIBLE.
                l.fmtSize = 40;
                l.cbSize = 22;
                l.formatTag = platform::WAVE_FORMAT_EXTENSIBLE;
            },
            1000, data, data},
        {"odd chunk before fmt and one between fmt and data",
            [](test::WavLayout& l) {
                l.beforeFmt.push_back({"junk", Bytes(3, 0xEE)});
                l.betweenFmtAndData.push_back({"fact", Bytes(4, 0x11)});
            },
            1000, data, data},
        {"extensible PCM",
            [](test::WavLayout& l) {
                l.formatTag = platform::WAVE_FORMAT_EXTENSIBLE;
                l.subFormat = platform::WAVE_FORMAT_PCM;
            },
            1000, data, data},
        {"unpadded odd chunk before fmt",
            [](test::WavLayout& l) {
                // The false leaves out the pad byte, so fmt starts 8 + 3 = 11 bytes after the
                // start of this chunk instead of 12. A reader that always skips a pad byte would
                // land one byte into the fmt id.
                l.beforeFmt.push_back({"junk", Bytes(3, 0xEE), false});
            },
            1000, data, data},
        // A derived field that writers get wrong; the buffer length is counted from it.
        {"bytes a second 0", [](test::WavLayout& l) { l.avgBytesPerSec = 0; }, 1000, data, data},
        // Nothing after the data chunk plays.
        {"LIST after data",
            [](test::WavLayout& l) {
                l.afterData.push_back({"LIST", Bytes(26, 0x22)});
            },
            1000, data, data},
        // A truncated file: what the file holds.
        {"data declares more than the file holds", [](test::WavLayout& l) { l.dataSize = data * 2; }, 1000,
            data, data},
        // The last frame is cut: the whole frames are read, the cut one is not.
        {"file ends inside a frame",
            [](test::WavLayout& l) {
                // The data chunk declares 4004 bytes, and after its 4000 sample bytes come the 8
                // header bytes of the empty chunk. Cutting 5 leaves 3 of them, so the data is 4003
                // bytes long: 1000 whole frames and 3 bytes of another.
                l.afterData.push_back({"", {}, false});
                l.dataSize = data + 4;
            },
            1000, data + 3, data, 5}, // the empty chunk's header becomes 3 stray bytes
        // Streaming writers that never filled in the size: everything to the end of the file.
        {"data size 0", [](test::WavLayout& l) { l.dataSize = 0; }, 1000, data, data},
        {"data size 0xFFFFFFFF",
            [](test::WavLayout& l) {
                // The largest 32-bit value. Added to the chunk's offset in 32 bits it would wrap
                // to a place before the data, so the size has to be limited to what the file
                // holds.
                l.dataSize = 0xFFFFFFFFu;
                l.riffSize = 0xFFFFFFFFu;
            },
            1000, data, data},
        {"RIFF size beyond the file", [](test::WavLayout& l) { l.riffSize = 0x7FFFFFF0; }, 1000, data, data},
    };
    test::TempDir dir;
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::WavLayout layout;
        c.shape(layout);
        std::vector<std::uint8_t> samples = test::PatternSamples(layout, c.frames);
        std::vector<std::uint8_t> bytes = test::BuildWav(layout, samples);
        bytes.resize(bytes.size() - c.trim);
        const std::string path = dir.File("good.wav");
        ASSERT_TRUE(test::WriteFile(path, bytes));

        CWaveFile file(nullptr);
        ASSERT_TRUE(file.Open(path));
        EXPECT_TRUE(file.IsOpen());
        const platform::WAVEFORMATEX& f = file.m_sourceFormat;
        // A set subFormat replaces the extensible tag: extensible PCM must read as plain
        // WAVE_FORMAT_PCM.
        EXPECT_EQ(f.wFormatTag, layout.subFormat.value_or(layout.formatTag));
        EXPECT_EQ(f.nChannels, 2);
        EXPECT_EQ(f.nSamplesPerSec, 44100u);
        // 44100 frames of 4 bytes. The file that says 0 expects this as well, so the field has to
        // be worked out from rate and block align, not copied.
        EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
        EXPECT_EQ(f.nBlockAlign, 4);
        EXPECT_EQ(f.wBitsPerSample, 16);
        // Expected in each case, whatever cbSize the file carries.
        EXPECT_EQ(f.cbSize, platform::kFormatRecordMark);
        EXPECT_EQ(file.m_dataLength.load(), c.dataLength);
        EXPECT_EQ(file.m_position.load(), 0u);

        // The 64 spare bytes leave room for the 8 + 26 bytes of the LIST chunk, so reading past
        // the data would show in the count.
        std::vector<std::uint8_t> read(c.dataLength + 64);
        std::uint64_t position = 0;
        const std::uint32_t n = file.ReadAt(read.data(), static_cast<std::uint32_t>(read.size()), &position);
        EXPECT_EQ(n, c.readable);
        // The position is in frames, not bytes: 4000 / 4 = 1000.
        EXPECT_EQ(position, c.readable / 4);
        EXPECT_EQ(0, std::memcmp(read.data(), samples.data(), std::min<std::size_t>(n, samples.size())));
        // At the end a read gives 0 bytes, even where 3 bytes of a cut frame remain.
        EXPECT_EQ(file.ReadAt(read.data(), 4, &position), 0u);
    }
}

TEST(WaveFileOpen, RefusesMalformedFilesWithNothingOpen)
{
    // The samples come from a fixed plain layout, so a zero rate or block align reaches only
    // BuildWav.
    const auto shaped = [](std::function<void(test::WavLayout&)> shape) {
        test::WavLayout layout;
        shape(layout);
        return test::BuildWav(layout, test::PatternSamples(Layout(2, 44100, 16), 100));
    };
    struct BadCase {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> notRiff = shaped([](test::WavLayout&) {});
    std::memcpy(notRiff.data(), "RIFX", 4);
    std::vector<std::uint8_t> cutInFmt = shaped([](test::WavLayout&) {});
    // 12 bytes of RIFF header, 8 of chunk header and 10 of the 16 fmt bytes.
    cutInFmt.resize(12 + 8 + 10);
    std::vector<std::uint8_t> cutInDataHeader = shaped([](test::WavLayout&) {});
    // The whole fmt chunk, 8 + 16 bytes, and then 6 of the 8 bytes of the data header.
    cutInDataHeader.resize(12 + 24 + 6);
    const std::vector<BadCase> cases = {
        {"empty file", {}},
        {"only a RIFF id", {'R', 'I', 'F', 'F'}},
        {"not RIFF", notRiff},
        {"another form type", shaped([](test::WavLayout& l) { l.formType = "AVI "; })},
        {"no fmt", shaped([](test::WavLayout& l) { l.omitFmt = true; })},
        {"no data", shaped([](test::WavLayout& l) { l.omitData = true; })},
        {"data before fmt", shaped([](test::WavLayout& l) { l.dataBeforeFmt = true; })},
        {"zero block align", shaped([](test::WavLayout& l) { l.blockAlign = 0; })},
        {"zero rate", shaped([](test::WavLayout& l) { l.sampleRate = 0; })},
        {"fmt of 14 bytes", shaped([](test::WavLayout& l) { l.fmtSize = 14; })},
        {"file ends inside fmt", cutInFmt},
        {"file ends inside the data header", cutInDataHeader},
    };
    test::TempDir dir;
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("bad.wav");
        ASSERT_TRUE(test::WriteFile(path, c.bytes));
        CWaveFile file(nullptr);
        EXPECT_FALSE(file.Open(path));
        EXPECT_FALSE(file.IsOpen());
        // A refused file must leave no length behind from headers that were read before the fault,
        // and a read must give 0 bytes.
        EXPECT_EQ(file.m_dataLength.load(), 0u);
        EXPECT_EQ(file.GetLengthMs(), 0u);
        std::uint8_t buffer[16];
        std::uint64_t position = 0;
        EXPECT_EQ(file.ReadAt(buffer, sizeof buffer, &position), 0u);
    }
    CWaveFile file(nullptr);
    EXPECT_FALSE(file.Open(dir.File("missing.wav")));
    EXPECT_FALSE(file.IsOpen());
}

TEST(WaveFileOpen, OpeningAnotherFileOrAFailingOneClosesTheFirst)
{
    test::TempDir dir;
    const std::string good = enginetest::MakeWav(dir, "good.wav", {}, 100);
    CWaveFile file(nullptr);
    ASSERT_TRUE(file.Open(good));
    // Moved off 0 so that the check after the next successful Open shows that it resets the
    // position.
    file.m_position = 50;
    EXPECT_FALSE(file.Open(dir.File("missing.wav")));
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open(good));
    EXPECT_EQ(file.m_position.load(), 0u);
}

// Times come from a count of frames and the sample rate, rounded to the nearest millisecond: 22050
// frames at 44100 Hz are 500 ms. A file without frames must still open and has length 0.
TEST(WaveFileTimes, LengthAndPositionInMilliseconds)
{
    struct Case {
        test::WavLayout layout;
        std::uint32_t frames;
        std::uint32_t position;
        std::uint32_t lengthMs;
        std::uint32_t positionMs;
    };
    const std::vector<Case> cases = {
        {Layout(2, 44100, 16), 44100, 22050, 1000, 500},
        {Layout(1, 8000, 8), 12, 1, 2, 0}, // 1.5 ms rounds up, 0.125 ms down
        {Layout(2, 48000, 24), 0, 0, 0, 0},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        CWaveFile file(nullptr);
        ASSERT_TRUE(file.Open(enginetest::MakeWav(dir, "t.wav", c.layout, c.frames)));
        file.m_position = c.position;
        EXPECT_EQ(file.GetLengthMs(), c.lengthMs);
        EXPECT_EQ(file.GetPositionMs(), c.positionMs);
    }
    // With no file open there is no sample rate to divide by, so both times must be 0.
    CWaveFile closed(nullptr);
    EXPECT_EQ(closed.GetLengthMs(), 0u);
    EXPECT_EQ(closed.GetPositionMs(), 0u);
}

} // namespace
