// The kernel drive backend where the machine has no drive: a device that is no CD drive answers
// no request, and each failure names the request and what the kernel said.
#include "platform/cdrom/LinuxDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(LinuxDevice, MissingDriveDoesNotOpen)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LinuxDevice::Open("/dev/tolvane-no-such-drive"), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(
        said.find("/dev/tolvane-no-such-drive: open failed: No such file or directory"), std::string::npos)
        << said;
}

TEST(LinuxDevice, DeviceThatIsNoDriveFailsEveryRequest)
{
    auto device = platform::LinuxDevice::Open("/dev/null");
    ASSERT_NE(device, nullptr);
    testing::internal::CaptureStderr();
    // The audio read falls back to the kernel's own when SG_IO is refused.
    std::vector<std::uint8_t> audio(3 * platform::kCdSectorBytes);
    EXPECT_FALSE(device->ReadCdda(150, 3, audio));
    std::array<std::uint8_t, 2> head {0xAA, 0xAA};
    std::size_t returned = 99;
    EXPECT_FALSE(device->ReadToc({platform::kTocFormatFullToc, true, 0}, head, returned));
    EXPECT_EQ(returned, 0u);
    EXPECT_FALSE(device->PauseAudio());
    EXPECT_FALSE(device->SetMediaRemoval(false));
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* expected :
        {"/dev/null: READ CD of 3 sectors at 150: SG_IO failed", "CDROMREADAUDIO of 3 sectors at 150 failed",
            "READ TOC format 2 of 2 bytes: SG_IO failed", "CDROMPAUSE failed", "CDROM_LOCKDOOR 0 failed"}) {
        EXPECT_NE(said.find(expected), std::string::npos) << expected << " in:\n" << said;
    }
}

} // namespace
