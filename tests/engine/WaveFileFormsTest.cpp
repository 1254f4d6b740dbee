// WAV files in their 64-bit forms (RF64, BW64) and over 4 GiB, and what the player says about a
// file it cannot play.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "engine/SndFileSource.h"
#include "engine/WaveFile.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/SoundFileWriter.h"

namespace {

// In RF64 and BW64 files a 32-bit size field with all bits set means that the real size is in the
// ds64 chunk.
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

// Lowest byte first, whatever the host's order: 0x12345678 goes out as 78 56 34 12.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Put64(std::vector<std::uint8_t>& out, std::uint64_t v)
{
    // The low half goes first, which makes the eight bytes one little-endian number.
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}

// Four characters are read without a look at the length, so a shorter id needs its padding, as
// "fmt " has its space.
void PutId(std::vector<std::uint8_t>& out, const char* id)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(id[i]));
}

// The head of a 64-bit WAV file (`form` RF64 or BW64) of 44.1 kHz 16-bit stereo up to its sample
// bytes, whose ds64 chunk (left out when `ds64` is false) declares `dataBytes`.
std::vector<std::uint8_t> WideHead(const char* form, std::uint64_t dataBytes, bool ds64 = true)
{
    // The head is 80 bytes long with the ds64 chunk and 44 without it: 12 for the form, 36 for
    // ds64, 24 for fmt and 8 for the data header.
    std::vector<std::uint8_t> out;
    PutId(out, form);
    Put32(out, kAllOnes);
    PutId(out, "WAVE");
    if (ds64) {
        PutId(out, "ds64");
        // Three 64-bit numbers and the 32-bit table count make 28 bytes.
        Put32(out, 28);
        Put64(out, 0); // the RIFF size: not needed to read
        Put64(out, dataBytes);
        // The frame count, at 4 bytes for a 16-bit stereo frame.
        Put64(out, dataBytes / 4);
        Put32(out, 0); // no table
    }
    PutId(out, "fmt ");
    Put32(out, 16);
    const platform::WAVEFORMATEX format = test::FormatOf({});
    const auto* record = reinterpret_cast<const std::uint8_t*>(&format);
    // Only the first 16 bytes of the structure are written, as the chunk size above says. Its last
    // field, cbSize, does not belong to a plain PCM fmt chunk of this size.
    out.insert(out.end(), record, record + 16);
    PutId(out, "data");
    Put32(out, kAllOnes);
    return out;
}

TEST(WaveFileForms, RF64AndBW64FilesReadToTheEndTheirDs64ChunkGives)
{
    const std::vector<std::uint8_t> samples = test::PatternSamples({}, 3000);
    test::TempDir dir;
    for (const char* form : {"RF64", "BW64"}) {
        SCOPED_TRACE(form);
        std::vector<std::uint8_t> bytes = WideHead(form, samples.size());
        bytes.insert(bytes.end(), samples.begin(), samples.end());
        // A chunk after the data is not played: the ds64 size ends the data, not the file.
        PutId(bytes, "LIST");
        Put32(bytes, 4);
        PutId(bytes, "INFO");
        const std::string path = dir.File("wide.wav");
        ASSERT_TRUE(test::WriteFile(path, bytes));

        CWaveFile file(nullptr);
        ASSERT_TRUE(file.Open(path));
        EXPECT_EQ(file.m_dataLength.load(), samples.size());
        // The buffer has 64 bytes to spare, so the 12 bytes of the LIST chunk would be read as
        // samples if the data were taken to run to the end of the file.
        std::vector<std::uint8_t> read(samples.size() + 64);
        std::uint64_t position = 0;
        read.resize(file.ReadAt(read.data(), static_cast<std::uint32_t>(read.size()), &position));
        EXPECT_EQ(read, samples);
        // The first read has moved the position to the end of the data, so there is nothing more
        // to give.
        EXPECT_EQ(file.ReadAt(read.data(), 4, &position), 0u);
    }
}

// Sparse files: 5 GiB on the file system's books, a few blocks on its disk.
TEST(WaveFileForms, FilesOver4GiBPlayToTheirEnd)
{
    // 1342177280 frames, or 5368709120 bytes: the frame count still fits in 32 bits, but the byte
    // count does not.
    constexpr std::uint64_t kFrames = (5ull << 30) / 4;
    constexpr std::uint32_t kTailFrames = 1000;
    const std::vector<std::uint8_t> tail = test::PatternSamples({}, kTailFrames);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> head;
    };
    std::vector<std::uint8_t> zeroSize = test::BuildWav({}, {});
    // 12 bytes of form, 24 of fmt and 8 of data header. As the declared size is 0, the length
    // expected below can only come from the size of the file.
    zeroSize.resize(44); // the header alone, data size 0: a streaming writer's
    const std::vector<Case> cases = {
        {"data size 0", zeroSize},
        {"RF64", WideHead("RF64", kFrames * 4)},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("big.wav");
        {
            // Both cases use the same path, so O_TRUNC has to drop the file of the case before.
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            const auto end = static_cast<off_t>(c.head.size() + kFrames * 4);
            // The steps run in order and stop at the first that fails: the head, then the full
            // length, which leaves a hole that reads as zeros, then the pattern in the last 4000
            // bytes. The result is kept in a variable so that the descriptor is closed before the
            // ASSERT can leave the test.
            const bool written
                = ::pwrite(fd, c.head.data(), c.head.size(), 0) == static_cast<ssize_t>(c.head.size())
                && ::ftruncate(fd, end) == 0
                && ::pwrite(fd, tail.data(), tail.size(), end - static_cast<off_t>(tail.size()))
                    == static_cast<ssize_t>(tail.size());
            ::close(fd);
            ASSERT_TRUE(written);
        }

        CWaveFile file(nullptr);
        ASSERT_TRUE(file.Open(path));
        EXPECT_EQ(file.m_dataLength.load(), kFrames * 4);
        // Adding 22050, half the rate, rounds to the nearest millisecond: 30434858.96 becomes
        // 30434859.
        EXPECT_EQ(file.GetLengthMs(), static_cast<std::uint32_t>((kFrames * 1000 + 22050) / 44100));
        // Seeking near the end and reading: the last frames of the file, then its end.
        ASSERT_TRUE(file.SeekMs(file.GetLengthMs()));
        // The rounded length lies a little past the end, at about frame 1342177281.9, so the seek
        // has to be held to the last position, frame 1342177280.
        EXPECT_EQ(file.m_position.load(), kFrames);
        // Room for twice the tail, so that reading stops because the file ends and not because the
        // buffer is full.
        std::vector<std::uint8_t> read(tail.size() * 2);
        std::uint64_t position = kFrames - kTailFrames;
        read.resize(file.ReadAt(read.data(), static_cast<std::uint32_t>(read.size()), &position));
        EXPECT_EQ(read, tail);
        EXPECT_EQ(position, kFrames);
        EXPECT_EQ(file.ReadAt(read.data(), 4, &position), 0u);
    }
}

TEST(WaveFileForms, AFileThatCannotPlayIsNamedOnceWithWhatIsWrong)
{
    const std::vector<std::uint8_t> samples = test::PatternSamples({}, 100);
    // Builds a WAV file that is ordinary but for the one thing `shape` changes, so each refusal
    // has a single cause.
    const auto wav = [&](std::function<void(test::WavLayout&)> shape, std::vector<std::uint8_t> data) {
        test::WavLayout layout;
        shape(layout);
        return test::BuildWav(layout, data);
    };
    std::vector<std::uint8_t> noise(5000);
    // Scattered bytes that are the same on each run, so the outcome does not depend on chance.
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    std::vector<std::uint8_t> rf64 = WideHead("RF64", samples.size());
    rf64.insert(rf64.end(), samples.begin(), samples.end());
    // Its sizes are all ones and no ds64 chunk gives the real ones, so the reader cannot know
    // where the data ends.
    std::vector<std::uint8_t> rf64WithoutDs64 = WideHead("RF64", samples.size(), false);
    rf64WithoutDs64.insert(rf64WithoutDs64.end(), samples.begin(), samples.end());
    struct Case {
        const char* name;
        const char* file;
        std::vector<std::uint8_t> bytes;
        bool opens;
        const char* told; // after "tolvane: " and the path; empty: nothing is said
    };
    // The % stands for the path, which is known only once the directory exists. Opening and being
    // told about are separate: the file with 0 data bytes opens and still gets a message.
    const std::vector<Case> cases = {
        {"block align 0", "a.wav", wav([](test::WavLayout& l) { l.blockAlign = 0; }, samples), false,
            "wav: %: block align is 0"},
        {"sample rate 0", "b.wav", wav([](test::WavLayout& l) { l.sampleRate = 0; }, samples), false,
            "wav: %: the sample rate is 0"},
        {"no fmt chunk", "c.wav", wav([](test::WavLayout& l) { l.omitFmt = true; }, samples), false,
            "wav: %: there is no fmt chunk before the data chunk"},
        {"RF64 without ds64", "d.wav", rf64WithoutDs64, false,
            "wav: %: an RF64 file without a ds64 chunk before its data"},
        {"a data chunk of 0 bytes", "e.wav", wav([](test::WavLayout&) {}, {}), true,
            "wav: %: the data chunk holds no whole frame: there is nothing to play"},
        {"random bytes named like an MP3 file", "f.mp3", noise, false,
            "decoder: %: not a sound file libsndfile can decode"},
        {"an empty file", "empty.wav", {}, false, "decoder: %: the file is empty"},
        {"RIFF size 0", "g.wav", wav([](test::WavLayout& l) { l.riffSize = 0; }, samples), true, ""},
        {"RF64", "h.wav", rf64, true, ""},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.file);
        ASSERT_TRUE(test::WriteFile(path, c.bytes));
        std::string told = c.told;
        // An empty text has no % and stays empty, which the check below takes as a demand for
        // silence.
        if (const std::size_t at = told.find('%'); at != std::string::npos)
            told.replace(at, 1, path);

        CWaveFile file(nullptr);
        testing::internal::CaptureStderr();
        // Listed (the length read without a word), chosen, then played: said once.
        CWaveFile::LengthMsOf(path);
        EXPECT_EQ(file.Open(path), c.opens);
        // The second Open has to give the same result as the first but add no line, which the
        // count of line ends below checks.
        EXPECT_EQ(file.Open(path), c.opens);
        const std::string heard = testing::internal::GetCapturedStderr();
        if (told.empty()) {
            EXPECT_EQ(heard, "");
            // Here the files open without a message, and their length must be the 400 bytes of
            // samples although the RIFF size is 0 or the sizes are all ones.
            EXPECT_EQ(file.m_dataLength.load(), c.opens ? samples.size() : 0u);
        } else {
            // Only the start is compared, so a message may go on with details after the expected
            // words.
            EXPECT_EQ(heard.rfind("tolvane: " + told, 0), 0u) << heard;
            EXPECT_EQ(std::count(heard.begin(), heard.end(), '\n'), 1) << heard;
        }
    }
}

// A FIFO would block an open until a writer came: it is refused before it is opened.
TEST(WaveFileForms, AFifoIsRefusedWithoutWaitingForAWriter)
{
    test::TempDir dir;
    for (const char* name : {"pipe.wav", "pipe.flac"}) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        // Nothing ever writes to the pipe, so any call below that opened it for reading in the
        // usual blocking way would hang the test.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        EXPECT_EQ(SndFileSource::ReadTitle(path), "");
        EXPECT_EQ(CWaveFile::LengthMsOf(path), 0u);
        CWaveFile file(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(file.Open(path));
        // The whole output is compared: one line, the same for both names, with no answer from the
        // WAV reader after it.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tolvane: decoder: " + path + ": opening it failed: not a regular file\n");
    }
}

TEST(WaveFileForms, AWavFileAfterADecodedOneIsNotQueuedAndNothingIsSaid)
{
    test::TempDir dir;
    const std::vector<std::uint8_t> samples = test::PatternSamples({}, 4410);
    const std::string flac = dir.File("a.flac");
    ASSERT_TRUE(test::WriteSoundFile(flac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, samples));
    const std::string wav = enginetest::MakeWav(dir, "b.wav", {}, 4410);
    // Both orders are tried with the same rate, channels and sample width, so the change between
    // the WAV reader and the decoder is the only difference left to refuse.
    for (const auto& [first, second] : {std::pair {flac, wav}, std::pair {wav, flac}}) {
        CWaveFile file(nullptr);
        ASSERT_TRUE(file.Open(first));
        testing::internal::CaptureStderr();
        // The refusal is an ordinary answer and not a fault of the file, so it must stay silent
        // and leave the second file free to be opened afterwards.
        EXPECT_FALSE(file.QueueNext(second));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        // Its turn comes: it opens and plays.
        EXPECT_TRUE(file.Open(second));
    }
}

} // namespace
