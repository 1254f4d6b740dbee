// The null and wav: outputs play without libasound: a program that opens only them never loads it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "engine/WaveFile.h"
#include "tests/engine/EngineFixtures.h"
#include "tests/support/QueueOwner.h"

namespace {

// Plays a short generated sound to its end through each output in turn and probes after each one
// whether libasound has entered the process. The first probe has to be false, or the later ones
// would prove nothing.
bool AlsaIsLoaded()
{
    // RTLD_NOLOAD yields a handle only for a library already resident, so probing never loads it.
    // A handle obtained this way still adds a reference, which dlclose gives back.
    void* handle = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        ::dlclose(handle);
    return handle != nullptr;
}

TEST(WithoutAlsa, TheNullAndWavOutputsNeverLoadLibasound)
{
    ASSERT_FALSE(AlsaIsLoaded()) << "linked into the test program";
    test::TempDir dir;
    for (const std::string& spec : {std::string("null"), "wav:" + dir.File("heard.wav")}) {
        SCOPED_TRACE(spec);
        ASSERT_TRUE(platform::SelectWaveOutput(spec));
        test::QueueOwner owner;
        CWaveFile file(&owner);
        ASSERT_TRUE(file.Open(enginetest::MakeWav(dir, "a.wav", {}, 4410)));
        ASSERT_TRUE(file.Start(file.m_sourceFormat, 100));
        EXPECT_TRUE(owner.WaitFor(platform::UM_SOURCE_END, std::chrono::seconds(20)));
        file.CloseFile();
        EXPECT_FALSE(AlsaIsLoaded());
    }
    // The loop ends with a wav: path inside the temporary directory selected.
    ASSERT_TRUE(platform::SelectWaveOutput("null"));
}

} // namespace
