/*
 * Attaches disc images to the drive table and checks which letters they get, what GetDriveType
 * says of root paths and whether the drives open. The table outlives a single test, so the fixture
 * resets it before and after each one; a test must attach its images in the order in which it
 * expects the letters.
 */
#include "platform/cdrom/DriveTable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/WavWriter.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

class DriveTableTest : public testing::Test {
protected:
    void SetUp() override { platform::ResetDriveTable(false); }
    void TearDown() override { platform::ResetDriveTable(true); }

    // Discs of one test share a folder, so their names must differ.
    std::string MakeDisc(const std::string& name, std::initializer_list<double> seconds)
    {
        std::string error;
        const std::string cue
            = discmaker::WriteDisc(discmaker::AudioDisc(seconds), m_dir.Path(), name, error);
        EXPECT_FALSE(cue.empty()) << error;
        return cue;
    }

    test::TempDir m_dir;
};

TEST_F(DriveTableTest, ImagesTakeLettersFromD)
{
    ASSERT_TRUE(platform::AttachImage(MakeDisc("one", {1.0})));
    ASSERT_TRUE(platform::AttachImage(MakeDisc("two", {1.0, 2.0})));
    struct Case {
        const char* root;
        unsigned type;
    };
    // A root is exactly a letter in either case, a colon and a backslash. '@' is the character
    // just before 'A', a probe of the lower bound of the letter range.
    const Case cases[] = {
        {"D:\\", platform::DRIVE_CDROM},
        {"d:\\", platform::DRIVE_CDROM},
        {"E:\\", platform::DRIVE_CDROM},
        {"F:\\", platform::DRIVE_NO_ROOT_DIR},
        {"C:\\", platform::DRIVE_NO_ROOT_DIR},
        {"A:\\", platform::DRIVE_NO_ROOT_DIR},
        {"Z:\\", platform::DRIVE_NO_ROOT_DIR},
        {"D:", platform::DRIVE_NO_ROOT_DIR},
        {"D:/", platform::DRIVE_NO_ROOT_DIR},
        {"D:\\x", platform::DRIVE_NO_ROOT_DIR},
        {"@:\\", platform::DRIVE_NO_ROOT_DIR},
        {"", platform::DRIVE_NO_ROOT_DIR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::GetDriveType(c.root), c.type) << c.root;
    }
    EXPECT_TRUE(platform::OpenCdDrive('D'));
    EXPECT_TRUE(platform::OpenCdDrive('e'));
    EXPECT_FALSE(platform::OpenCdDrive('F'));
    EXPECT_FALSE(platform::OpenCdDrive('C'));
}

TEST_F(DriveTableTest, UnusableSheetGetsNoLetterAndSaysWhy)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::AttachImage(m_dir.File("missing.cue")));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("missing.cue"), std::string::npos) << said;
    EXPECT_EQ(platform::GetDriveType("D:\\"), platform::DRIVE_NO_ROOT_DIR);
    // The failed attach used up no letter: the next good image still becomes D.
    ASSERT_TRUE(platform::AttachImage(MakeDisc("good", {1.0})));
    EXPECT_EQ(platform::GetDriveType("D:\\"), platform::DRIVE_CDROM);
}

TEST_F(DriveTableTest, DeviceOfAVanishedImageFailsToOpen)
{
    const std::string cue = MakeDisc("gone", {1.0});
    ASSERT_TRUE(platform::AttachImage(cue));
    // The image is attached while its data file exists, so the failure arises when the drive is
    // opened, and the message must name the data file.
    std::filesystem::remove(m_dir.File("gone.bin"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::OpenCdDrive('D'));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("gone.bin"), std::string::npos);
}

} // namespace
