// Loading libasound at the first open of the ALSA output: the real library binds every entry point
// and lists its PCMs; a missing library, or one that is not libasound, is a reason in words that
// the open hands on as any refusal of the output, never a crash.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/waveout/AlsaPcmList.h"
#include "platform/waveout/AlsaWaveOut.h"
#include "tests/support/WavWriter.h"

namespace {

using platform::AlsaLibrary;

TEST(AlsaLibraryTest, LoadsTheBuildsLibasound)
{
    std::string reason;
    const std::unique_ptr<AlsaLibrary> alsa = AlsaLibrary::Load(AlsaLibrary::kSoname, reason);
    ASSERT_NE(alsa, nullptr) << reason;
    EXPECT_STREQ(alsa->strError(-ENOENT), "No such file or directory");
    const AlsaLibrary* shared = AlsaLibrary::Shared(reason);
    ASSERT_NE(shared, nullptr) << reason;
    EXPECT_EQ(AlsaLibrary::Shared(reason), shared);

    const std::vector<std::string> pcms = platform::ListAlsaPcms(shared);
    ASSERT_FALSE(pcms.empty());
    EXPECT_EQ(pcms.front(), "default");
    EXPECT_TRUE(platform::ListAlsaPcms(nullptr).empty());
}

TEST(AlsaLibraryTest, ALibraryThatCannotServeFailsTheOpenWithItsReason)
{
    struct Case {
        const char* soname;
        std::string reasonStart;
    };
    const Case cases[] = {
        {"libtolvane-no-such-library.so.0", "cannot load libtolvane-no-such-library.so.0: "},
        // Present on every machine that builds the program, and no libasound.
        {"libz.so.1", "libz.so.1 has no snd_strerror"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname);
        std::string reason;
        EXPECT_EQ(AlsaLibrary::Load(c.soname, reason), nullptr);
        EXPECT_EQ(reason.substr(0, c.reasonStart.size()), c.reasonStart) << reason;

        const auto held = std::make_shared<std::unique_ptr<AlsaLibrary>>();
        const std::string soname = c.soname;
        const auto previous = platform::InstallWaveOutBackend(
            platform::MakeAlsaWaveOut("default", [held, soname](std::string& why) {
                *held = AlsaLibrary::Load(soname.c_str(), why);
                return held->get();
            }));
        const platform::WAVEFORMATEX format = test::FormatOf({});
        platform::HWAVEOUT device = nullptr;
        platform::WaveOutOpenError refusal;
        EXPECT_EQ(platform::waveOutOpen(&device, platform::WAVE_MAPPER, &format, nullptr, 0,
                      platform::CALLBACK_FUNCTION, &refusal),
            platform::MMSYSERR_ERROR);
        platform::InstallWaveOutBackend(previous);
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(refusal.output, "ALSA PCM \"default\"");
        EXPECT_EQ(refusal.request, "dlopen(libasound.so.2)");
        EXPECT_EQ(refusal.answer.substr(0, c.reasonStart.size()), c.reasonStart) << refusal.answer;
        EXPECT_EQ(refusal.format.nSamplesPerSec, 44100u);
    }
}

} // namespace
