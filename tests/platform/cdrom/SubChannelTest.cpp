// The Q sub-channel as drives answer it: catalogue and ISRC replies judged as the CD code reads
// them (junk gives none), the formatted Q of a sector, and a disc image answering all of them
// from its sheet.
#include "platform/cdrom/SubChannel.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/cdrom/DiscImage.h"
#include "platform/cdrom/ImageDevice.h"
#include "platform/cdrom/MmcCommand.h"
#include "tests/support/WavWriter.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using platform::kCdLeadInSectors;
using Reply = std::array<std::uint8_t, platform::kSubChannelReplyBytes>;

TEST(SubChannel, CodesAreKeptOnlyWhenValid)
{
    struct Case {
        const char* given;
        const char* mcn; // what the catalogue reply gives
        const char* isrc; // what the ISRC reply gives
    };
    const Case cases[] = {
        {"4006381333931", "4006381333931", "400638133393"}, // the ISRC field holds twelve
        {"JPK631400001", "", "JPK631400001"},
        {"", "", ""}, // marked invalid: the drive has none
        {"0000000000000", "", ""}, // zeros: what a disc without codes carries
        {"400638133393", "", "400638133393"}, // twelve digits are an ISRC's form, not a catalogue's
        {"jpk631400001", "", ""}, // lower case
        {"JPK63140000-", "", ""},
        {"40063813339a1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Reply reply {};
        platform::PutMcnReply(c.given, reply);
        EXPECT_EQ(platform::McnOfReply(reply), c.mcn);
        platform::PutIsrcReply(3, c.given, reply);
        EXPECT_EQ(platform::IsrcOfReply(reply), c.isrc);
    }
    // A reply cut short, or of the other format, gives nothing.
    Reply reply {};
    platform::PutMcnReply("4006381333931", reply);
    EXPECT_EQ(platform::McnOfReply(std::span(reply).first(20)), "");
    EXPECT_EQ(platform::IsrcOfReply(reply), "");
}

TEST(SubChannel, PositionOfTheFormattedQ)
{
    std::array<std::uint8_t, platform::kFormattedQBytes> q {};
    const platform::QPosition written {0x1, 12, 0, 74 * 60 + 5, 79 * 4500 + 59 * 75 + 74};
    platform::PutPositionQ(written, q);
    EXPECT_EQ(q[1], 0x12); // BCD, as the disc holds it
    const auto read = platform::PositionOfQ(q);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->control, 0x1);
    EXPECT_EQ(read->track, 12);
    EXPECT_EQ(read->index, 0);
    EXPECT_EQ(read->relative, written.relative);
    EXPECT_EQ(read->absolute, written.absolute);

    // A drive that answers in binary: the absolute address tells which reading is meant.
    const std::array<std::uint8_t, platform::kFormattedQBytes> binary = {0x01, 12, 1, 0, 2, 10, 0, 1, 2, 30};
    const std::uint32_t at = 1 * 4500 + 2 * 75 + 30;
    ASSERT_TRUE(platform::PositionOfQAt(binary, at));
    EXPECT_EQ(platform::PositionOfQAt(binary, at)->track, 12);
    EXPECT_EQ(platform::PositionOfQAt(binary, at)->relative, 2u * 75 + 10);
    EXPECT_EQ(platform::PositionOfQAt(q, written.absolute)->track, 12); // BCD where BCD fits
    EXPECT_EQ(platform::PositionOfQAt(q, written.absolute + 1)->track, 12);

    platform::PutCatalogQ(0, 1000, q);
    EXPECT_FALSE(platform::PositionOfQ(q)); // a catalogue frame tells no position
    platform::PutPositionQ(written, q);
    q[4] = 0x6A; // not BCD
    EXPECT_FALSE(platform::PositionOfQ(q));
}

TEST(SubChannel, CommandBlocks)
{
    const auto q = platform::ReadCdSubQCommand(0x012345);
    EXPECT_EQ(q[0], 0xBE);
    EXPECT_EQ(q[5], 0x45);
    EXPECT_EQ(q[8], 1); // one sector
    EXPECT_EQ(q[9], 0); // no user data
    EXPECT_EQ(q[10], 2); // the formatted Q
    const auto isrc = platform::ReadSubChannelCommand(platform::kSubChannelIsrc, 7, 24);
    const std::array<std::uint8_t, 10> expected = {0x42, 0, 0x40, 3, 0, 0, 7, 0, 24, 0};
    EXPECT_EQ(isrc, expected);
}

// The image answers its sheet's CATALOG and ISRC lines as they are written (the reader judges
// them), and the Q of every sector from its layout: INDEX 00 through each gap, INDEX 01 from the
// track's start, one catalogue frame in a hundred on a disc that has a number.
TEST(ImageSubChannel, AnswersFromTheSheet)
{
    test::TempDir dir;
    discmaker::DiscSpec disc = discmaker::AudioDisc({2, 2, 2});
    disc.catalog = "4006381333931";
    disc.tracks[0].isrc = "JPK631400001";
    disc.tracks[1].isrc = "junk";
    disc.tracks[1].index0Sectors = 30;
    disc.tracks[2].pregapSectors = 20;
    disc.tracks[2].index0Sectors = 10;
    disc.tracks[2].preEmphasis = true;
    std::string error;
    const auto image
        = platform::DiscImage::Load(discmaker::WriteDisc(disc, dir.Path(), "codes", error), error);
    ASSERT_TRUE(image) << error;
    auto device = platform::ImageDevice::Open(image);
    ASSERT_TRUE(device);

    Reply reply {};
    std::size_t returned = 0;
    ASSERT_TRUE(device->ReadSubChannel(platform::kSubChannelMcn, 0, reply, returned));
    EXPECT_EQ(returned, reply.size());
    EXPECT_EQ(platform::McnOfReply(reply), "4006381333931");
    ASSERT_TRUE(device->ReadSubChannel(platform::kSubChannelIsrc, 1, reply, returned));
    EXPECT_EQ(platform::IsrcOfReply(reply), "JPK631400001");
    ASSERT_TRUE(device->ReadSubChannel(platform::kSubChannelIsrc, 2, reply, returned));
    EXPECT_EQ(platform::IsrcOfReply(reply), "");
    ASSERT_TRUE(device->ReadSubChannel(platform::kSubChannelIsrc, 3, reply, returned));
    EXPECT_EQ(platform::IsrcOfReply(reply), "");
    EXPECT_FALSE(device->ReadSubChannel(platform::kSubChannelIsrc, 4, reply, returned));

    const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
    const std::uint32_t start2 = layout.trackStart[1] - kCdLeadInSectors;
    const std::uint32_t start3 = layout.trackStart[2] - kCdLeadInSectors;
    struct Expected {
        std::uint32_t lba;
        int track, index;
        std::uint32_t relative;
    };
    const Expected expected[] = {
        {0, 1, 1, 0},
        {start2 - 31, 1, 1, start2 - 31},
        {start2 - 30, 2, 0, 30},
        {start2 - 1, 2, 0, 1},
        {start2, 2, 1, 0},
        {start3 - 31, 2, 1, start3 - 31 - start2},
        {start3 - 30, 3, 0, 30}, // the PREGAP's first sector
        {start3 + 5, 3, 1, 5},
    };
    std::array<std::uint8_t, platform::kFormattedQBytes> q {};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.lba);
        ASSERT_TRUE(device->ReadSubQ(e.lba, q));
        const auto position = platform::PositionOfQ(q);
        ASSERT_TRUE(position);
        EXPECT_EQ(position->track, e.track);
        EXPECT_EQ(position->index, e.index);
        EXPECT_EQ(position->relative, e.relative);
        EXPECT_EQ(position->absolute, e.lba + kCdLeadInSectors);
        EXPECT_EQ(position->control, e.track == 3 ? 0x1 : 0x0);
    }
    ASSERT_TRUE(device->ReadSubQ(137, q));
    EXPECT_EQ(q[0] & 0xF, platform::kQModeCatalog);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(device->ReadSubQ(image->Sessions()[0].leadOut, q));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not in the program area"), std::string::npos);
}

} // namespace
