// The real outputs: sources played end to end through the wav backend and through ALSA's file
// PCM, which both record exactly what the engine handed on; the null backend's pause; the volume.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "engine/WaveFile.h"
#include "platform/waveout/SoftwareVolume.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/QueueOwner.h"

namespace {

using enginetest::Layout;
using enginetest::MakeWav;

// What one run of PlayToEnd leaves for the checks. The fields are copies or counts, so they stay
// usable after the CWaveFile and the QueueOwner of that run are gone.
struct Played {
    std::vector<std::uint8_t> source;
    // Bytes in one full block, read once Start has succeeded; block counts and offsets into source
    // are worked out from it.
    std::uint32_t bufferLength = 0;
    std::size_t doneNotices = 0;
    std::size_t endNotices = 0;
    std::vector<std::vector<std::uint8_t>> noticeData; // copies the owner read
};

// Plays `frames` frames of `layout` from start to end on the backend chosen now.
Played PlayToEnd(const test::TempDir& dir, const test::WavLayout& layout, std::uint32_t frames)
{
    Played played;
    // Declared before the file that keeps a pointer to it, so it is destroyed after that file.
    test::QueueOwner owner;
    // Runs for the messages the owner pumps. The block is copied at that moment, so what is kept
    // is what an owner would find in the buffer when it handles the notice.
    owner.SetPumpHandler([&](const test::Message& m) {
        if (m.id == platform::MM_WOM_DONE) {
            const auto* h = reinterpret_cast<const platform::WAVEHDR*>(m.lparam);
            played.noticeData.emplace_back(h->lpData, h->lpData + h->dwBufferLength);
        }
    });
    CWaveFile file(&owner);
    EXPECT_TRUE(file.Open(MakeWav(dir, "source.wav", layout, frames, &played.source)));
    EXPECT_TRUE(file.Start(file.m_sourceFormat, 100));
    played.bufferLength = file.BufferLength();
    EXPECT_TRUE(owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(20)));
    // Closing comes before draining and counting, so a notice posted late, or a second end notice,
    // still shows in the counts.
    file.CloseFile();
    owner.Drain();
    played.doneNotices = owner.Count(platform::MM_WOM_DONE);
    played.endNotices = owner.Count(platform::UM_SOURCE_END);
    return played;
}

// The data of a WAV file as the engine reads it.
std::vector<std::uint8_t> WavData(const std::string& path, platform::WAVEFORMATEX* format = nullptr)
{
    // No owner is needed, as this file is read and not played.
    CWaveFile file(nullptr);
    EXPECT_TRUE(file.Open(path));
    if (format)
        *format = file.m_sourceFormat;
    std::vector<std::uint8_t> data(file.m_dataLength.load()); // without the pad byte
    std::uint64_t position = 0;
    // Shrinks the vector to the bytes really read, so a short read shows up as a wrong size and
    // not as trailing zeros.
    data.resize(file.ReadAt(data.data(), static_cast<std::uint32_t>(data.size()), &position));
    return data;
}

// What was recorded is the source, the short last block included, and nothing after it.
void ExpectExactlyTheSource(const std::vector<std::uint8_t>& recorded, const Played& played)
{
    // Division rounded up, so a partial last block counts as one. With 10 bytes and blocks of 4,
    // (10 + 3) / 4 gives 3.
    const std::size_t buffers = (played.source.size() + played.bufferLength - 1) / played.bufferLength;
    // Guards the test itself: a source that filled its last block exactly would not exercise the
    // short one.
    EXPECT_NE(played.source.size() % played.bufferLength, 0u);
    ASSERT_EQ(recorded.size(), played.source.size());
    EXPECT_TRUE(recorded == played.source);
    EXPECT_EQ(played.endNotices, 1u);
    EXPECT_EQ(played.doneNotices, buffers); // one per block; the empty buffer's return holds none
}

// A format to play and a length in frames, shared by the wav and the ALSA recording tests.
struct FormatCase {
    const char* name;
    test::WavLayout layout;
    std::uint32_t frames;
};

// Lengths of roughly a third, a quarter and a fifth of a second. The few extra frames keep the
// source from ending on a block boundary, which ExpectExactlyTheSource insists on. For 8-bit mono,
// 22050 / 4 + 2 is 5514 frames and as many bytes, an even number.
const std::vector<FormatCase> kFormats = {
    {"44.1 kHz 16-bit stereo", Layout(2, 44100, 16), 44100 * 35 / 100 + 3},
    // An even count: the pad byte of an odd data chunk would be played as a sample.
    {"8-bit mono", Layout(1, 22050, 8), 22050 / 4 + 2},
    {"24-bit stereo", Layout(2, 48000, 24), 48000 / 5 + 11},
};

TEST(Output, WavBackendRecordsExactlyTheSource)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        // A new directory for each case gives each format a recording of its own; one wav
        // recording does not take a second format.
        test::TempDir dir;
        ASSERT_TRUE(platform::SelectWaveOutput("wav:" + dir.File("heard.wav")));
        const Played played = PlayToEnd(dir, c.layout, c.frames);
        ASSERT_TRUE(platform::SelectWaveOutput("null")); // lets go of the recording
        platform::WAVEFORMATEX format {};
        const std::vector<std::uint8_t> recorded = WavData(dir.File("heard.wav"), &format);
        // The recording's own header must carry the source's format, since equal bytes under a
        // wrong rate or sample size would play differently.
        EXPECT_EQ(format.nSamplesPerSec, c.layout.sampleRate);
        EXPECT_EQ(format.wBitsPerSample, c.layout.bitsPerSample);
        ExpectExactlyTheSource(recorded, played);
    }
}

TEST(Output, AlsaFilePcmRecordsExactlyTheSource)
{
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string raw = dir.File("heard.raw");
        // The quotes keep the path together as one argument of the PCM name. With raw there is no
        // header in the file, so its whole content can be compared with the source.
        ASSERT_TRUE(platform::SelectWaveOutput("alsa:file:'" + raw + "',raw"));
        const Played played = PlayToEnd(dir, c.layout, c.frames);
        ASSERT_TRUE(platform::SelectWaveOutput("null"));
        ExpectExactlyTheSource(test::ReadFile(raw), played);
    }
}

TEST(Output, WavBackendRefusesASecondFormat)
{
    test::TempDir dir;
    ASSERT_TRUE(platform::SelectWaveOutput("wav:" + dir.File("heard.wav")));
    CWaveFile file(nullptr);
    ASSERT_TRUE(file.Open(MakeWav(dir, "a.wav", Layout(2, 44100, 16), 4410)));
    EXPECT_TRUE(file.Start(file.m_sourceFormat, 100));
    // Closes the device but leaves the wav output selected, so the next Start meets a recording
    // already begun at 44100 Hz stereo.
    file.CloseOutput();
    ASSERT_TRUE(file.Open(MakeWav(dir, "b.wav", Layout(1, 22050, 16), 4410)));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(file.Start(file.m_sourceFormat, 100));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refusing 22050 Hz"), std::string::npos);
    EXPECT_EQ(file.m_hWaveOut, nullptr);
    ASSERT_TRUE(platform::SelectWaveOutput("null"));
}

TEST(Output, UnusableAlsaPcmFailsAtOnceAndSaysWhy)
{
    // Choosing the output does not open the PCM, so an unknown name is accepted here and the
    // failure comes from Start.
    ASSERT_TRUE(platform::SelectWaveOutput("alsa:tolvane_no_such_pcm"));
    test::TempDir dir;
    CWaveFile file(nullptr);
    ASSERT_TRUE(file.Open(MakeWav(dir, "a.wav", {}, 4410)));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(file.Start(file.m_sourceFormat, 100));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("snd_pcm_open"), std::string::npos) << said;
    EXPECT_NE(said.find("tolvane_no_such_pcm"), std::string::npos) << said;
    ASSERT_TRUE(platform::SelectWaveOutput("null"));
}

TEST(Output, UnplayableFormatsAreRefusedByEveryBackend)
{
    test::TempDir dir;
    for (const char* spec : {"null", "alsa:null"}) {
        SCOPED_TRACE(spec);
        ASSERT_TRUE(platform::SelectWaveOutput(spec));
        // The second tag is spelled as a std::uint16_t because the braced list needs one element
        // type; a bare 0x0055 would be an int and would not compile.
        for (const std::uint16_t tag : {platform::WAVE_FORMAT_EXTENSIBLE, std::uint16_t {0x0055}}) {
            test::WavLayout layout;
            layout.formatTag = tag;
            CWaveFile file(nullptr);
            // Reading such a file is allowed; the refusal belongs to Start, which must leave no
            // device behind.
            ASSERT_TRUE(file.Open(MakeWav(dir, "x.wav", layout, 4410)));
            EXPECT_FALSE(file.Start(file.m_sourceFormat, 100));
            EXPECT_EQ(file.m_hWaveOut, nullptr);
        }
    }
}

TEST(Output, SelectWaveOutputRefusesMalformedChoices)
{
    // The choices fail in different ways: nothing at all, a prefix with nothing after it, an
    // unknown name, a prefix in the wrong case, and a colon after a choice that takes none.
    for (const char* spec : {"", "alsa:", "wav:", "pulse", "WAV:x.wav", "null:"}) {
        SCOPED_TRACE(spec);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::SelectWaveOutput(spec));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("audio output"), std::string::npos);
    }
}

TEST(Output, PauseHaltsTheQueueAndLosesOrRepeatsNothing)
{
    struct Case {
        const char* name;
        std::string spec; // "FILE" stands for the recording's path
        // How the recording is read back: not at all, as a WAV file through WavData, or as bare
        // bytes.
        enum { None, Wav, Raw } recording;
    };
    const std::vector<Case> cases = {
        {"null", "null", Case::None},
        {"wav", "wav:FILE", Case::Wav},
        {"ALSA file PCM", "alsa:file:'FILE',raw", Case::Raw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::string spec = c.spec;
        // The null choice has no placeholder and is left as it is.
        if (const auto at = spec.find("FILE"); at != std::string::npos)
            spec.replace(at, 4, dir.File("heard"));
        ASSERT_TRUE(platform::SelectWaveOutput(spec));
        test::QueueOwner owner;
        std::vector<std::uint8_t> samples;
        CWaveFile file(&owner);
        ASSERT_TRUE(file.Open(MakeWav(dir, "a.wav", {}, 44100 * 4 / 10, &samples)));
        ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
        // Waiting for the first returned block puts the pause in the middle of the 0.4 second
        // source, with playing both behind and ahead of it.
        ASSERT_TRUE(owner.WaitFor(platform::MM_WOM_DONE));
        // TogglePause answers the new state: true here for paused, false below for running again.
        ASSERT_TRUE(file.TogglePause());
        // A completion already on its way when the pause came may still post; after that, nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        owner.Drain();
        EXPECT_FALSE(owner.WaitForMessage(std::chrono::milliseconds(300)));
        EXPECT_FALSE(file.TogglePause());
        EXPECT_TRUE(owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(10)));
        // Closing a paused device returns its queue too (not on ALSA's file PCM, which empties its
        // file at every open).
        if (c.recording != Case::Raw) {
            // The first run left the position at the end of the source, so it is rewound to give
            // the second run something to queue.
            file.m_position = 0;
            ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
            ASSERT_TRUE(file.TogglePause());
        }
        file.CloseFile();
        EXPECT_EQ(file.m_hWaveOut, nullptr);
        ASSERT_TRUE(platform::SelectWaveOutput("null"));

        if (c.recording == Case::None)
            continue;
        const std::vector<std::uint8_t> heard
            = c.recording == Case::Wav ? WavData(dir.File("heard")) : test::ReadFile(dir.File("heard"));
        // The whole first run, in order, then at most the start of the paused second one.
        ASSERT_GE(heard.size(), samples.size());
        // The distance to the first differing byte, so a failure tells where the recording went
        // wrong; a full match gives samples.size(). The size check above must come first, because
        // std::mismatch reads that many bytes from heard without checking its end.
        EXPECT_EQ(std::mismatch(samples.begin(), samples.end(), heard.begin()).first - samples.begin(),
            static_cast<std::ptrdiff_t>(samples.size()))
            << heard.size();
    }
}

TEST(Output, VolumeScalesWhatIsHeardButNotTheCallersBuffers)
{
    test::TempDir dir;
    ASSERT_TRUE(platform::SelectWaveOutput("wav:" + dir.File("heard.wav")));
    // The volume is read and set without a device, and the setting holds for the one PlayToEnd
    // opens later. It is put back to full afterwards so that later tests are not scaled.
    std::uint32_t volume = 0;
    ASSERT_EQ(platform::waveOutGetVolume(nullptr, &volume), platform::MMSYSERR_NOERROR);
    EXPECT_EQ(volume, 0xFFFFFFFFu);
    // The low word is the left channel and the high word the right: 0x8000 is about half and
    // 0x4000 about a quarter.
    ASSERT_EQ(platform::waveOutSetVolume(nullptr, 0x4000'8000u), platform::MMSYSERR_NOERROR);
    const Played played = PlayToEnd(dir, Layout(2, 44100, 16), 4410 * 4);
    platform::waveOutSetVolume(nullptr, 0xFFFFFFFFu);
    ASSERT_TRUE(platform::SelectWaveOutput("null"));

    std::vector<std::uint8_t> expected = played.source;
    // The expected bytes come from the same scaling function, so this test shows where the volume
    // is applied; the arithmetic is checked with fixed bytes in the SoftwareVolume test.
    platform::ApplySoftwareVolume(expected, test::FormatOf(Layout(2, 44100, 16)), 0x4000'8000u);
    const std::vector<std::uint8_t> recorded = WavData(dir.File("heard.wav"));
    ASSERT_GE(recorded.size(), expected.size());
    EXPECT_EQ(std::mismatch(expected.begin(), expected.end(), recorded.begin()).first - expected.begin(),
        static_cast<std::ptrdiff_t>(expected.size()));
    // The owner saw the unscaled blocks.
    ASSERT_FALSE(played.noticeData.empty());
    const std::vector<std::uint8_t>& first = played.noticeData.front();
    // The first notice is expected to hold the third block, bytes 2 * bufferLength onwards: blocks
    // 0 and 1 went out first, and the returned buffer has been refilled by the time the owner
    // reads it.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), played.source.begin() + 2 * played.bufferLength));
}

TEST(SoftwareVolume, ScalesEachEncodingByChannel)
{
    struct Case {
        const char* name;
        test::WavLayout layout;
        std::vector<std::uint8_t> in;
        std::uint32_t volume;
        std::vector<std::uint8_t> out;
    };
    // The factor is the channel's word over 0xFFFF, so 0x8000 is slightly more than half. The
    // 24-bit case shows it: -8388608 * 32768 / 65535 is about -4194368, stored low byte first as
    // C0 FF BF, where an exact half would give 00 00 C0.
    const std::vector<Case> cases = {
        {"full volume leaves bytes", Layout(2, 8000, 16), {0x34, 0x12, 0xCC, 0xED}, 0xFFFFFFFF,
            {0x34, 0x12, 0xCC, 0xED}},
        {"16-bit left half, right muted", Layout(2, 8000, 16), {0x00, 0x40, 0x00, 0xC0}, 0x0000'8000,
            {0x00, 0x20, 0x00, 0x00}},
        {"8-bit mono scales around the mid level", Layout(1, 8000, 8), {0xFF, 0x00, 0x80}, 0x0000'8000,
            {0xBF, 0x40, 0x80}},
        {"24-bit negative sample", Layout(1, 8000, 24), {0x00, 0x00, 0x80}, 0x0000'8000, {0xC0, 0xFF, 0xBF}},
        {"32-bit", Layout(1, 8000, 32), {0x00, 0x00, 0x00, 0x40}, 0x0000'0000, {0, 0, 0, 0}},
    };
    // Eight-bit samples are unsigned around 0x80, and fractions are cut towards zero: 0xFF is 127
    // above the middle, which halves to 63 and gives 0xBF, while 0x00 is 128 below and gives 0x40.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = c.in;
        platform::ApplySoftwareVolume(bytes, test::FormatOf(c.layout), c.volume);
        EXPECT_EQ(bytes, c.out);
    }
    // Float samples pass through memcpy both ways, as the function works on a byte vector. The
    // format tag has to be set, or the 32 bits would be described as integers. With 0xFFFF on the
    // left and 0 on the right, 1.0 stays and -0.5 becomes 0.
    float f[2] = {1.0f, -0.5f};
    std::vector<std::uint8_t> real(sizeof f);
    std::memcpy(real.data(), f, sizeof f);
    test::WavLayout floats = Layout(2, 8000, 32);
    floats.formatTag = platform::WAVE_FORMAT_IEEE_FLOAT;
    platform::ApplySoftwareVolume(real, test::FormatOf(floats), 0x0000'FFFF);
    std::memcpy(f, real.data(), sizeof f);
    EXPECT_FLOAT_EQ(f[0], 1.0f);
    EXPECT_FLOAT_EQ(f[1], 0.0f);
}

} // namespace
