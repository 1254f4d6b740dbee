// FLAC, Ogg Vorbis, Opus and MP3 files, made here with libsndfile's encoders, played through the
// wav output: FLAC exactly, the lossy formats to the right length; their titles and lengths; what
// cannot be decoded; WAV files still read as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "engine/SndFileSource.h"
#include "engine/WavSource.h"
#include "engine/WaveFile.h"
#include "platform/waveout/BackendChoice.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/QueueOwner.h"
#include "tests/support/SoundFileWriter.h"

namespace {

// Lossy encoders may add or drop up to this many frames of delay that a decoder cannot tell.
constexpr std::int64_t kLossySlackFrames = 2048;

// A lossless entry has to come back byte for byte. The others are compared only by length, within
// kLossySlackFrames, and by loudness.
struct Format {
    const char* name;
    int sfFormat;
    std::uint32_t rate;
    bool lossless;
    const char* title; // null: written without one
};

// FLAC has to stay first, because the tests below take kFormats[0] as their lossless 16-bit
// format. The titles mix ASCII with other letters, so a tag whose encoding is damaged fails the
// comparison, and the null one covers a file that has no title.
const std::vector<Format> kFormats = {
    {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, true, "イントロ Intro"},
    {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, false, "Vorbis ä"},
    {"Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, false, nullptr},
    {"MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, false, "MP3 曲"},
};

// Writes `samples` (16-bit stereo bytes) in `format`; the path written.
std::string Encode(const test::TempDir& dir, const Format& format, const std::vector<std::uint8_t>& samples,
    const std::string& name = "")
{
    // The default name, for example "Ogg Vorbis.audio", has an extension that tells nothing about
    // the kind, so the file has to be recognised by its content.
    const std::string path = dir.File(name.empty() ? std::string(format.name) + ".audio" : name);
    // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
    // value. A failed write is reported and the path is returned all the same.
    EXPECT_TRUE(test::WriteSoundFile(
        path, format.sfFormat, static_cast<int>(format.rate), 2, samples, format.title ? format.title : ""));
    return path;
}

test::WavLayout StereoAt(std::uint32_t rate)
{
    return enginetest::Layout(2, rate, 16);
}

// The loudness of 16-bit little-endian samples, all channels taken together. An odd last byte is
// left out, and fewer than two bytes give 0 instead of a division by zero.
double Rms(const std::uint8_t* bytes, std::size_t length)
{
    double sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2) {
        // The cast brings back the sign: the bytes 00 80 make 0x8000, which becomes -32768.
        const auto v = static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8));
        sum += static_cast<double>(v) * v;
    }
    return length < 2 ? 0 : std::sqrt(sum / static_cast<double>(length / 2));
}

// Reads a recording back through the player's own WAV reader, in one call from frame 0. The result
// is cut to the bytes that were really read, so a short read shows as a wrong size in the caller
// and not as zeros at the end.
std::vector<std::uint8_t> RecordedData(const std::string& path)
{
    CWaveFile file(nullptr);
    EXPECT_TRUE(file.Open(path));
    std::vector<std::uint8_t> data(file.m_dataLength.load());
    std::uint64_t position = 0;
    data.resize(file.ReadAt(data.data(), static_cast<std::uint32_t>(data.size()), &position));
    return data;
}

TEST(DecodedFile, PlaysEachFormatThroughTheWavOutputToItsLength)
{
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        test::TempDir dir;
        // The 13 extra frames keep the length off a block boundary: at 44100 Hz this is 26473
        // frames, six blocks of 4410 and a last one of only 13. A player that filled up the last
        // block would record too much.
        const std::uint32_t frames = f.rate * 6 / 10 + 13;
        const std::vector<std::uint8_t> source = test::ToneSamples(StereoAt(f.rate), frames);
        const std::string path = Encode(dir, f, source);

        // What is played goes into heard.wav, which is read back and compared once playing is
        // over.
        ASSERT_TRUE(platform::SelectWaveOutput("wav:" + dir.File("heard.wav")));
        test::QueueOwner owner;
        CWaveFile file(&owner);
        ASSERT_TRUE(file.Open(path));
        EXPECT_TRUE(file.IsOpen());
        // A null cast shows that a reader other than the WAV one has taken the file.
        EXPECT_EQ(dynamic_cast<const WavSource*>(file.Source()), nullptr);
        EXPECT_EQ(file.GetTitle(), f.title ? f.title : "");
        EXPECT_EQ(SndFileSource::ReadTitle(path), file.GetTitle());
        EXPECT_EQ(file.m_sourceFormat.nSamplesPerSec, f.rate);
        EXPECT_EQ(file.m_sourceFormat.nChannels, 2);
        EXPECT_EQ(file.m_sourceFormat.wBitsPerSample, 16);
        const std::uint32_t length = file.m_dataLength;
        // The length is in bytes, 4 to a stereo frame. The lossy difference is taken in signed 64
        // bits, so a decode that is some frames short gives a small negative number and does not
        // wrap to a huge one.
        if (f.lossless)
            EXPECT_EQ(length, source.size());
        else
            EXPECT_LE(std::abs(std::int64_t {length / 4} - frames), kLossySlackFrames) << length / 4;
        // The slack in milliseconds is about 46 at 44100 Hz and about 43 at 48000 Hz.
        EXPECT_NEAR(file.GetLengthMs(), frames * 1000.0 / f.rate, kLossySlackFrames * 1000.0 / f.rate);

        ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
        // The end message has to come before CloseFile, or the recording could stop short of the
        // last block.
        ASSERT_TRUE(owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(20)));
        file.CloseFile();
        // The chosen output outlives this block, so it is put back to null before the recording is
        // read and before its directory goes away.
        ASSERT_TRUE(platform::SelectWaveOutput("null"));

        const std::vector<std::uint8_t> heard = RecordedData(dir.File("heard.wav"));
        // Exactly the decoded length: the last block is played as it is, with nothing after it.
        ASSERT_EQ(heard.size(), length);
        if (f.lossless) {
            EXPECT_TRUE(std::equal(source.begin(), source.end(), heard.begin()));
        } else {
            // The tone is heard at about its loudness, not silence or noise.
            const double ratio = Rms(heard.data(), length) / Rms(source.data(), source.size());
            // Silence would give a ratio of 0, and a tone at twice its amplitude a ratio of 2.
            EXPECT_NEAR(ratio, 1.0, 0.25);
        }
    }
}

// A 24-bit FLAC file plays with all its bits, in 32-bit samples, and no 16-bit file is queued
// behind it: the device would have to change its format.
TEST(DecodedFile, A24BitFlacFilePlaysWithEveryBit)
{
    test::TempDir dir;
    constexpr std::uint32_t kFrames = 44100 / 5 + 3;
    std::vector<std::int32_t> values(kFrames * 2);
    // The multiplication spreads the index over all 32 bits, and the mask clears the low 8,
    // because a 24-bit sample lies in the top of its 32-bit integer. Index 1 gives 0x9E3779B1 and
    // is stored as 0x9E377900, a negative sample whose lowest kept bit is set.
    for (std::size_t i = 0; i < values.size(); ++i) // the low of the 24 bits set too
        values[i] = static_cast<std::int32_t>((static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF00u));
    const std::string path = dir.File("wide.flac");
    ASSERT_TRUE(test::WriteSoundFileInt(path, SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 44100, 2, values));
    // The same rate and channel count as the wide file, so the sample width is the only thing that
    // can make QueueNext refuse it below.
    const std::string narrow = Encode(dir, kFormats[0], test::PatternSamples({}, 4410), "narrow.flac");

    ASSERT_TRUE(platform::SelectWaveOutput("wav:" + dir.File("heard.wav")));
    test::QueueOwner owner;
    CWaveFile file(&owner);
    ASSERT_TRUE(file.Open(path));
    EXPECT_EQ(file.m_sourceFormat.wBitsPerSample, 32);
    // Two channels of 4 bytes each make 8 bytes a frame, so the 8823 frames give a data length of
    // 70584 bytes.
    EXPECT_EQ(file.m_sourceFormat.nBlockAlign, 8);
    EXPECT_EQ(file.m_dataLength, kFrames * 8);
    EXPECT_FALSE(file.QueueNext(narrow));
    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    ASSERT_TRUE(owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(20)));
    file.CloseFile();
    ASSERT_TRUE(platform::SelectWaveOutput("null"));

    const std::vector<std::uint8_t> heard = RecordedData(dir.File("heard.wav"));
    ASSERT_EQ(heard.size(), values.size() * 4);
    // The integers are compared as they lie in memory, which matches the little-endian WAV data on
    // a little-endian host.
    EXPECT_EQ(std::memcmp(heard.data(), values.data(), heard.size()), 0);
}

TEST(DecodedFile, AQueuedDecodedFileOfTheSameFormatPlaysBackToBack)
{
    test::TempDir dir;
    const Format& flac = kFormats[0];
    // 14707 frames are three blocks of 4410 and 1477 more, so the first file ends inside a block.
    // Silence put in to fill that block would appear between the two files in the recording.
    const std::vector<std::uint8_t> first = test::ToneSamples(StereoAt(44100), 44100 / 3 + 7);
    const std::vector<std::uint8_t> second = test::PatternSamples({}, 44100 / 4 + 3);
    const std::string firstPath = Encode(dir, flac, first, "first.flac");
    const std::string secondPath = Encode(dir, flac, second, "second.flac");

    ASSERT_TRUE(platform::SelectWaveOutput("wav:" + dir.File("heard.wav")));
    test::QueueOwner owner;
    CWaveFile file(&owner);
    EXPECT_FALSE(file.QueueNext(secondPath)); // nothing open to follow
    ASSERT_TRUE(file.Open(firstPath));
    // Another rate, or a WAV file behind a decoded one, starts on a fresh device instead.
    const Format other {"FLAC 48 kHz", flac.sfFormat, 48000, true, nullptr};
    // The format is FLAC as before and only the rate differs, so the rate alone has to be enough
    // for the refusal.
    EXPECT_FALSE(file.QueueNext(Encode(dir, other, second, "other.flac")));
    ASSERT_TRUE(test::WriteWavFile(dir.File("plain.wav"), {}, second));
    EXPECT_FALSE(file.QueueNext(dir.File("plain.wav")));
    // The refused files must leave nothing behind in the queue, or the next one would not be the
    // file that follows.
    EXPECT_FALSE(file.HasQueued());
    ASSERT_TRUE(file.QueueNext(secondPath));
    EXPECT_TRUE(file.HasQueued());

    ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
    // Two end messages are expected in this order. The first carries kNextSourcePlays: the queued
    // file has taken over and the queue is empty again. The second carries 0, as nothing follows.
    // The file is not closed between them.
    const auto change = owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(20));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->wparam, CWaveOut::kNextSourcePlays);
    EXPECT_FALSE(file.HasQueued());
    const auto end = owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(20));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->wparam, 0u);
    file.CloseFile();
    ASSERT_TRUE(platform::SelectWaveOutput("null"));

    // The recording has to be the two files' bytes joined, so a single frame lost, repeated or
    // added at the change fails the comparison.
    std::vector<std::uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(RecordedData(dir.File("heard.wav")), both);
}

TEST(DecodedFile, ReadsFromAnyPosition)
{
    test::TempDir dir;
    const std::vector<std::uint8_t> source = test::PatternSamples({}, 20000);
    CWaveFile file(nullptr);
    ASSERT_TRUE(file.Open(Encode(dir, kFormats[0], source)));
    std::vector<std::uint8_t> buffer(4 * 3000);
    // Each read leaves the decoder somewhere else than the next start. After the first read it
    // stands at frame 3000, so 1000 is a step back, 19990 a jump ahead and 10 a long way back. The
    // second 10 asks for the same place again after the decoder has moved on to 3010.
    for (const std::uint32_t start : {0u, 1000u, 19990u, 10u, 10u}) {
        SCOPED_TRACE(start);
        std::uint64_t position = start;
        const std::uint32_t n
            = file.ReadAt(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &position);
        // A read near the end is cut short: from 19990 only 10 of the 3000 frames asked for are
        // left, which is 40 bytes.
        const std::uint32_t expected = std::min<std::uint32_t>(3000, 20000 - start);
        ASSERT_EQ(n, expected * 4);
        // The position counts frames while the return value counts bytes, and the position moves
        // on by what was read.
        EXPECT_EQ(position, start + expected);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + n, source.begin() + start * 4));
    }
    // A start exactly at the end and one past it both give 0 bytes, which readers take as the end
    // of the file.
    std::uint64_t end = 20000;
    EXPECT_EQ(file.ReadAt(buffer.data(), 400, &end), 0u);
    std::uint64_t beyond = 30000;
    EXPECT_EQ(file.ReadAt(buffer.data(), 400, &beyond), 0u);
}

TEST(DecodedFile, RefusesWhatItCannotDecodeAndKeepsNothingOpen)
{
    test::TempDir dir;
    const std::string flac = Encode(dir, kFormats[0], test::PatternSamples({}, 20000), "good.flac");
    std::vector<std::uint8_t> cut = test::ReadFile(flac);
    // The FLAC marker and the stream info block take the first 42 bytes, so the cut file still
    // begins as a real one does and is refused for what is absent after them.
    cut.resize(60);
    struct Case {
        const char* name;
        std::string file;
        std::vector<std::uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"text named like a FLAC file", "x.flac", std::vector<std::uint8_t>(5000, 'x')},
        {"an empty file", "x.ogg", {}},
        {"a FLAC file cut inside its header", "cut.flac", cut},
        {"no file at all", "missing.mp3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing file is never written, so that Open gets a path with nothing behind it.
        if (c.file != "missing.mp3") {
            ASSERT_TRUE(test::WriteFile(dir.File(c.file), c.bytes));
        }
        CWaveFile file(nullptr);
        // A good file with a title is opened first, so the failing Open has something to drop. The
        // checks after it would find the old title, length or samples if any of them were kept.
        ASSERT_TRUE(file.Open(flac));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(file.Open(dir.File(c.file)));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("tolvane: decoder: "), std::string::npos);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetTitle(), "");
        EXPECT_EQ(file.m_dataLength, 0u);
        std::uint8_t buffer[64];
        std::uint64_t position = 0;
        EXPECT_EQ(file.ReadAt(buffer, sizeof buffer, &position), 0u);
    }
}

TEST(DecodedFile, WavFilesStillGoThroughTheWavReader)
{
    test::TempDir dir;
    std::vector<std::uint8_t> wavSamples;
    const std::string wav = enginetest::MakeWav(dir, "a.wav", {}, 5000, &wavSamples);
    const std::string flac = Encode(dir, kFormats[0], test::PatternSamples({}, 7000));
    // A WAV file and a missing file both give an empty title, so a caller cannot tell the two
    // apart by it.
    EXPECT_EQ(SndFileSource::ReadTitle(wav), "");
    EXPECT_EQ(SndFileSource::ReadTitle(dir.File("missing.flac")), "");
    CWaveFile file(nullptr);
    std::vector<std::uint8_t> buffer(wavSamples.size());
    // The second round opens the WAV file on an object that has already played both kinds and been
    // closed. Within a round the FLAC file is opened over the WAV file with no close between them.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(file.Open(wav));
        EXPECT_NE(dynamic_cast<const WavSource*>(file.Source()), nullptr);
        EXPECT_EQ(file.GetTitle(), "");
        std::uint64_t position = 0;
        ASSERT_EQ(file.ReadAt(buffer.data(), static_cast<std::uint32_t>(buffer.size()), &position),
            wavSamples.size());
        EXPECT_EQ(buffer, wavSamples);
        ASSERT_TRUE(file.Open(flac));
        EXPECT_EQ(dynamic_cast<const WavSource*>(file.Source()), nullptr);
        // 28000 bytes against the WAV file's 20000, so a length left over from the file before
        // would show.
        EXPECT_EQ(file.m_dataLength, 7000u * 4);
        file.CloseFile();
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetTitle(), "");
    }
}

// Whatever reader opens a file, the readers before it that did not know it say nothing: a WAV file
// of any form plays without a word on stderr, when listed, chosen and played. A file that no
// reader opens is named in one line with what each reader answered.
TEST(DecodedFile, OnlyAFileNoReaderOpensIsToldWithEveryReadersAnswer)
{
    test::TempDir dir;
    // Builds a plain layout and lets the caller change single fields of it. Without a change the
    // function object is empty, and calling it would throw, hence the test before the call.
    const auto layout = [](std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                            std::function<void(test::WavLayout&)> more = {}) {
        test::WavLayout shaped = enginetest::Layout(channels, rate, bits);
        if (more)
            more(shaped);
        return shaped;
    };
    struct Playing {
        const char* name;
        test::WavLayout layout;
    };
    const std::vector<Playing> playing = {
        {"8-bit mono 22 kHz", layout(1, 22050, 8)},
        {"24-bit extensible",
            layout(2, 48000, 24, [](test::WavLayout& l) { l.subFormat = platform::WAVE_FORMAT_PCM; })},
        {"32-bit float", layout(2, 44100, 32, [](test::WavLayout& l) { l.formatTag = 3; })},
        {"a JUNK chunk before fmt",
            layout(2, 44100, 16,
                [](test::WavLayout& l) {
                    // The extra chunk moves fmt away from its usual place right after the WAVE id,
                    // so the reader has to walk the chunks to find it.
                    l.beforeFmt.push_back({"JUNK", {1, 2, 3, 4}});
                })},
        {"RIFF size 0", layout(2, 44100, 16, [](test::WavLayout& l) { l.riffSize = 0; })},
    };
    for (const Playing& p : playing) {
        SCOPED_TRACE(p.name);
        const std::string path = enginetest::MakeWav(dir, std::string(p.name) + ".wav", p.layout, 2000);
        // The capture covers both ways a file is met, the reading of its length and title for a
        // list and the opening for play.
        testing::internal::CaptureStderr();
        std::uint32_t lengthMs = 0;
        std::string title;
        EXPECT_TRUE(CWaveFile::ReadLengthAndTitle(path, lengthMs, title));
        CWaveFile file(nullptr);
        EXPECT_TRUE(file.Open(path));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }

    // An AIFF file: libsndfile opens it, but it is no kind the player decodes.
    const std::string aiff = dir.File("song.aiff");
    ASSERT_TRUE(test::WriteSoundFile(
        aiff, SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 2, test::PatternSamples({}, 100)));
    // The name ends in .wav but the bytes hold no RIFF header, so both readers have to turn it
    // down by its content.
    const std::string noise = dir.File("noise.wav");
    ASSERT_TRUE(test::WriteFile(noise, std::vector<std::uint8_t>(3000, 0x5A)));
    struct Refused {
        std::string path;
        std::string told;
    };
    // Each text is the start of the expected line. The AIFF one is the whole line, while the other
    // stops at the bracket, where the wording is no longer fixed by this test.
    const std::vector<Refused> refused = {
        {aiff,
            "tolvane: decoder: " + aiff
                + ": not a FLAC, Ogg or MP3 file (libsndfile reads it as AIFF (Apple/SGI)); wav: not a "
                  "RIFF, RF64 or BW64 WAVE file\n"},
        {noise, "tolvane: decoder: " + noise + ": not a sound file libsndfile can decode ("},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.path);
        CWaveFile file(nullptr);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(file.Open(r.path));
        const std::string heard = testing::internal::GetCapturedStderr();
        // rfind with position 0 can match only at the start, so this asks whether the output
        // begins with the text.
        EXPECT_EQ(heard.rfind(r.told, 0), 0u) << heard;
        EXPECT_NE(heard.find("; wav: not a RIFF, RF64 or BW64 WAVE file\n"), std::string::npos) << heard;
        EXPECT_EQ(std::count(heard.begin(), heard.end(), '\n'), 1) << heard;
    }
}

} // namespace
