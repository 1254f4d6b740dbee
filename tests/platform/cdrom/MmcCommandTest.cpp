/*
 * Compares the command blocks for a CD drive byte for byte and checks how replies, sense data and
 * transport status are turned into values and text. The functions work on bytes and strings passed
 * in, so no drive is needed. The last test parses the kernel's list of CD drives.
 */
#include "platform/cdrom/MmcCommand.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/cdrom/KernelDrives.h"

namespace {

TEST(MmcCommand, ReadTocBlocks)
{
    using Cdb = std::array<std::uint8_t, 10>;
    // The flag sets bit 1 of byte 1; the buffer length goes to bytes 7 and 8, high byte first.
    EXPECT_EQ(platform::ReadTocCommand({platform::kTocFormatFullToc, true, 0}, 2),
        (Cdb {0x43, 0x02, 0x02, 0, 0, 0, 0, 0x00, 0x02, 0}));
    EXPECT_EQ(platform::ReadTocCommand({platform::kTocFormatCdText, false, 0}, 0x1234),
        (Cdb {0x43, 0x00, 0x05, 0, 0, 0, 0, 0x12, 0x34, 0}));
    // Just the low four bits of the format are sent, so 0x12 becomes 2. The last field of the
    // request lands in byte 6.
    EXPECT_EQ(
        platform::ReadTocCommand({0x12, false, 3}, 0xFFFF), (Cdb {0x43, 0, 0x02, 0, 0, 0, 3, 0xFF, 0xFF, 0}));
}

// The address takes four bytes from byte 2 and the count three from byte 6, both high byte first.
TEST(MmcCommand, ReadCdBlockAsksForAudioSectors)
{
    using Cdb = std::array<std::uint8_t, 12>;
    EXPECT_EQ(platform::ReadCdCommand(0x01020304, 25), (Cdb {0xBE, 0x04, 1, 2, 3, 4, 0, 0, 25, 0x10, 0, 0}));
    EXPECT_EQ(platform::ReadCdCommand(0, 0x010203), (Cdb {0xBE, 0x04, 0, 0, 0, 0, 1, 2, 3, 0x10, 0, 0}));
}

TEST(MmcCommand, CdTextReplyWithoutPacksIsEmpty)
{
    struct Case {
        std::vector<std::uint8_t> received;
        bool empty;
    };
    // The length field decides, not the number of bytes received. It counts the header's other two
    // bytes, so 0x13 leaves 17 bytes, one short of a pack, 0x14 leaves 18, and 0x0122 leaves 288,
    // or 16 packs.
    const Case cases[] = {
        {{0x00, 0x02}, true}, // the header only, as asked for the length
        {{0x00, 0x02, 0, 0}, true},
        {{0x00, 0x00}, true},
        {{0x00, 0x13, 0, 0}, true}, // less than one pack
        {{0x00, 0x14}, false}, // one pack follows
        {{0x01, 0x22}, false},
        {{0x00}, false}, // not even the length: the read itself fell short
        {{}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsEmptyCdTextReply(c.received), c.empty) << testing::PrintToString(c.received);
    }
}

TEST(MmcCommand, AudioReadsFitTheKernelsTransferLimit)
{
    struct Case {
        std::size_t maxTransferBytes;
        std::uint32_t sectors;
    };
    // Whole sectors of 2352 bytes that fit, between 1 and the 32 asked for: 65536 / 2352 gives 27,
    // while 122880 would allow 52 and is cut to 32.
    const Case cases[] = {
        {64 * 1024, 27}, // a queue of 128 blocks of 512 bytes
        {120 * 1024, 32}, // usb-storage's 240 blocks: more than asked for
        {32 * 2352, 32},
        {32 * 2352 - 1, 31},
        {2351, 1}, // below one sector still reads one at a time
        {0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ReadCdSectorsPerCommand(c.maxTransferBytes, 32), c.sectors) << c.maxTransferBytes;
    }
}

TEST(MmcCommand, DescribesSense)
{
    // The fixed form has the key in byte 2 and the ASC pair in bytes 12 and 13; the descriptor
    // form below has them in bytes 1 to 3.
    std::array<std::uint8_t, 18> fixed {};
    fixed[0] = 0x70;
    fixed[2] = 0x02;
    fixed[12] = 0x3A;
    fixed[13] = 0x02;
    EXPECT_EQ(
        platform::DescribeSense(fixed), "sense key 2 (not ready), ASC 3A/02 (medium not present, tray open)");
    const std::uint8_t descriptor[] = {0x72, 0x03, 0x11, 0x05};
    EXPECT_EQ(platform::DescribeSense(descriptor),
        "sense key 3 (medium error), ASC 11/05 (L-EC uncorrectable error)");
    EXPECT_EQ(platform::DescribeSense({}), "no sense data");
    // Drives that send less than the standard's 18 bytes still get their sense key told.
    const std::uint8_t shortFixed[] = {0xF0, 0, 0x05, 0, 0, 0, 0, 0};
    EXPECT_EQ(platform::DescribeSense(shortFixed), "sense key 5 (illegal request), no ASC in 8 bytes");
    // Two bytes end just before the key of the fixed form.
    const std::uint8_t keyless[] = {0x70, 0};
    EXPECT_EQ(platform::DescribeSense(keyless), "sense data of 2 bytes, without a sense key");
    const std::uint8_t unknown[] = {0x00, 0x02, 0x3A};
    EXPECT_EQ(platform::DescribeSense(unknown), "sense data of unknown form 00");
}

TEST(MmcCommand, DescribesTransportStatus)
{
    // Numbers without a known name are printed bare, as status 18 and host 7 are below.
    EXPECT_EQ(platform::DescribeTransportStatus(0x02, 0, 8), "status 02 (check condition), host 0, driver 8");
    EXPECT_EQ(platform::DescribeTransportStatus(0, 3, 6), "status 00, host 3 (timed out), driver 6");
    EXPECT_EQ(platform::DescribeTransportStatus(0x18, 7, 0), "status 18, host 7, driver 0");
}

TEST(MmcCommand, InquiryGivesVendorAndModel)
{
    const auto cdb = platform::InquiryCommand(36);
    EXPECT_EQ(cdb, (std::array<std::uint8_t, 6> {0x12, 0, 0, 0, 36, 0}));
    const auto data = [](const char* vendor, const char* product) {
        std::vector<std::uint8_t> d(8, 0);
        for (const char* field : {vendor, product}) {
            // This compares pointers, not text. Passing one literal for both arguments could give
            // the product a width of 8 as well.
            const std::size_t width = field == vendor ? 8 : 16;
            std::string text(field);
            text.resize(width, ' ');
            d.insert(d.end(), text.begin(), text.end());
        }
        d.resize(36, ' ');
        return d;
    };
    EXPECT_EQ(platform::InquiryDriveName(data("QUILMAR", "CDR-5200 PLUS")), "QUILMAR CDR-5200 PLUS");
    // An empty vendor leaves no space in front, and the product's own padding is trimmed.
    EXPECT_EQ(platform::InquiryDriveName(data("", "  CDROM")), "CDROM");
    std::vector<std::uint8_t> odd = data("AB\x01", "X\xff");
    EXPECT_EQ(platform::InquiryDriveName(odd), "AB X");
    // The product ends at byte 32, so 31 bytes cut it short and no name is given at all.
    odd.resize(31);
    EXPECT_EQ(platform::InquiryDriveName(odd), "");
}

TEST(KernelDrives, ListsDrivesInRegistrationOrder)
{
    const char* info = "CD-ROM information, Id: cdrom.c 3.20 2003/12/17\n\n"
                       "drive name:\t\tsr1\tsr0\n"
                       "drive speed:\t\t24\t48\n";
    // The kernel's line has sr1 first, so the parser reverses it.
    EXPECT_EQ(platform::ParseCdromInfo(info), (std::vector<std::string> {"/dev/sr0", "/dev/sr1"}));
    EXPECT_TRUE(platform::ParseCdromInfo("CD-ROM information\n\ndrive name:\n").empty());
    EXPECT_TRUE(platform::ParseCdromInfo("").empty());
    // A name that contains a path is left out, and the rest of the line still counts.
    EXPECT_EQ(platform::ParseCdromInfo("drive name:\t../x\tsr0\n"), (std::vector<std::string> {"/dev/sr0"}));
}

} // namespace
