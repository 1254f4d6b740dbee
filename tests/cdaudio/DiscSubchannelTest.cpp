// What the Q sub-channel adds to the track table at import: each gap's start found by searching
// the Q for the index change, the catalogue number and ISRCs as the drive answers them (junk and
// absent codes give none), and the range hidden before track 1 as track 0.
#include "cdaudio/DiscSubchannel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscToc.h"
#include "engine/DeEmphasis.h"
#include "platform/cdrom/DiscImage.h"
#include "platform/cdrom/DriveTable.h"
#include "platform/cdrom/ImageDevice.h"
#include "platform/cdrom/SubChannel.h"
#include "tests/cdaudio/FakeCdDevice.h"
#include "tests/support/WavWriter.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using platform::kCdLeadInSectors;

std::shared_ptr<const platform::DiscImage> WriteImage(
    const discmaker::DiscSpec& disc, const test::TempDir& dir, const std::string& name)
{
    std::string error;
    const std::string cue = discmaker::WriteDisc(disc, dir.Path(), name, error);
    EXPECT_FALSE(cue.empty()) << error;
    auto image = platform::DiscImage::Load(cue, error);
    EXPECT_TRUE(image) << error;
    return image;
}

// A player whose drive is `device`, its table of contents read.
void Insert(cdaudio::CDDAFile& player, std::unique_ptr<platform::CdDevice> device)
{
    player.m_hDevice = std::move(device);
    ASSERT_TRUE(player.ReadTOC());
}

std::vector<std::uint8_t> Reply(std::span<const std::uint8_t, platform::kSubChannelReplyBytes> bytes)
{
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> McnReply(std::string_view mcn)
{
    std::array<std::uint8_t, platform::kSubChannelReplyBytes> reply {};
    platform::PutMcnReply(mcn, reply);
    return Reply(reply);
}

std::vector<std::uint8_t> IsrcReply(std::uint8_t track, std::string_view isrc)
{
    std::array<std::uint8_t, platform::kSubChannelReplyBytes> reply {};
    platform::PutIsrcReply(track, isrc, reply);
    return Reply(reply);
}

// Every gap length a disc may have, the shortest ones and gaps made of PREGAP silence included,
// is found to the sector through the image's Q, also where catalogue frames stand in the Q; a
// track without a gap costs one Q read.
TEST(TrackGaps, FoundToTheSectorFromTheQ)
{
    test::TempDir dir;
    discmaker::DiscSpec disc = discmaker::AudioDisc({2, 2, 2, 2, 2, 2, 8});
    const std::uint32_t gaps[] = {0, 0, 1, 2, 150, 0, 437};
    for (std::size_t t = 0; t < disc.tracks.size(); ++t)
        disc.tracks[t].index0Sectors = gaps[t];
    disc.tracks[5].pregapSectors = 75; // silence that no file holds is a gap too
    disc.catalog = "4006381333931";
    const auto image = WriteImage(disc, dir, "gaps");
    ASSERT_TRUE(image);

    auto log = std::make_shared<cdtest::DriveLog>();
    auto fake = std::make_unique<cdtest::FakeCdDevice>(log, image->FullToc());
    const std::shared_ptr<platform::ImageDevice> inner = platform::ImageDevice::Open(image);
    fake->subQ = [inner](std::uint32_t lba, std::span<std::uint8_t> q) { return inner->ReadSubQ(lba, q); };
    cdaudio::CDDAFile player(nullptr);
    Insert(player, std::move(fake));
    log->subQReads = 0;
    cdaudio::ReadDiscSubchannel(player);

    const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
    for (std::size_t t = 1; t < disc.tracks.size(); ++t) {
        const std::uint32_t gap = disc.tracks[t].index0Sectors + disc.tracks[t].pregapSectors;
        EXPECT_EQ(player.m_tracks[t + 1].index00, gap == 0 ? 0 : layout.trackStart[t] - gap)
            << "track " << t + 1;
    }
    EXPECT_EQ(player.m_tracks[1].index00, 0u); // track 1 starts where every disc starts
    // Tracks 2 and 6 without a gap took one read each; the gaps a few dozen in all.
    EXPECT_LT(log->subQReads, 80);
    EXPECT_EQ(player.m_mcn, ""); // the fake drive refuses READ SUB-CHANNEL
}

TEST(DiscCodes, TakenFromTheDriveOnlyWhenValid)
{
    const auto toc = cdtest::TocBuilder().Session(1, 1, {150, 1000, 2000, 3000}, 4000).Bytes();
    auto log = std::make_shared<cdtest::DriveLog>();
    auto fake = std::make_unique<cdtest::FakeCdDevice>(log, toc);
    fake->subChannel[{platform::kSubChannelMcn, 0}] = McnReply("4006381333931");
    fake->subChannel[{platform::kSubChannelIsrc, 1}] = IsrcReply(1, "JPK631400001");
    fake->subChannel[{platform::kSubChannelIsrc, 2}] = IsrcReply(2, "jpk63140000!"); // junk
    fake->subChannel[{platform::kSubChannelIsrc, 3}] = IsrcReply(3, ""); // marked invalid: none
    // Track 4 is refused.
    cdaudio::CDDAFile player(nullptr);
    Insert(player, std::move(fake));
    testing::internal::CaptureStderr();
    cdaudio::ReadDiscSubchannel(player);
    testing::internal::GetCapturedStderr();

    const cdaudio::DiscToc disc = cdaudio::TocOf(player);
    EXPECT_EQ(disc.mcn, "4006381333931");
    ASSERT_EQ(disc.tracks.size(), 4u);
    EXPECT_EQ(disc.tracks[0].isrc, "JPK631400001");
    EXPECT_EQ(disc.tracks[1].isrc, "");
    EXPECT_EQ(disc.tracks[2].isrc, "");
    EXPECT_EQ(disc.tracks[3].isrc, "");

    // A new table of contents forgets what the last disc told.
    player.TakeFullToc(toc);
    EXPECT_EQ(cdaudio::TocOf(player).mcn, "");
    EXPECT_EQ(cdaudio::TocOf(player).tracks[0].isrc, "");
}

// The peer data's disc: 43850 sectors before track 1 are track 0, readable as
// "Track00.cdda"; two seconds past the usual start are not enough to count. A drive without Q
// leaves the gaps unknown and says so once.
TEST(HiddenTrack, TheRangeBeforeTrackOnePastTwoSeconds)
{
    struct Case {
        std::uint32_t firstSector;
        bool hidden;
    };
    for (const Case c : {Case {43850, true}, Case {151, true}, Case {150, false}, Case {0, false}}) {
        SCOPED_TRACE(c.firstSector);
        const std::uint32_t start = c.firstSector + kCdLeadInSectors;
        const auto toc = cdtest::TocBuilder().Session(1, 1, {start, start + 3000}, start + 6000).Bytes();
        auto log = std::make_shared<cdtest::DriveLog>();
        cdaudio::CDDAFile player(nullptr);
        Insert(player, std::make_unique<cdtest::FakeCdDevice>(log, toc));
        EXPECT_FALSE(player.AudioTrackWindow("D:\\Track00.cdda")); // not before the import asked
        testing::internal::CaptureStderr();
        cdaudio::ReadDiscSubchannel(player);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("no Q sub-channel at track 2"), std::string::npos) << said;
        EXPECT_EQ(player.m_tracks[2].index00, 0u);

        const auto window = player.AudioTrackWindow("D:\\Track00.cdda");
        ASSERT_EQ(window.has_value(), c.hidden);
        if (c.hidden) {
            EXPECT_EQ(window->first, 0u);
            EXPECT_EQ(window->end, c.firstSector);
            EXPECT_EQ(cdaudio::TocOf(player).tracks[0].index00, kCdLeadInSectors);
        }
    }
}

// Playback de-emphasises a CD track whose flag says it has pre-emphasis, unless the setting is
// off; a track without the flag plays as it is.
TEST(PlaybackDeEmphasis, OnlyForTracksWithTheFlag)
{
    platform::ResetDriveTable(false);
    test::TempDir dir;
    discmaker::DiscSpec disc = discmaker::AudioDisc({0.4, 0.4});
    disc.tracks[0].preEmphasis = true;
    std::string error;
    ASSERT_TRUE(platform::AttachImage(discmaker::WriteDisc(disc, dir.Path(), "pre", error))) << error;
    const std::vector<std::uint8_t> raw = discmaker::TrackPcm(disc, 1);
    std::vector<std::uint8_t> heard = raw;
    DeEmphasis().ProcessStereo16(heard);

    const auto play = [](cdaudio::CDDAFile& player, const char* path) {
        EXPECT_TRUE(player.Open(path));
        std::vector<std::uint8_t> out(player.m_dataLength);
        std::uint64_t position = 0;
        std::size_t at = 0;
        while (at < out.size()) {
            const SourceRead read = player.ReadBlock(out.data() + at, 25 * 2352, &position);
            if (read.bytes == 0)
                break;
            at += read.bytes;
        }
        out.resize(at);
        return out;
    };
    cdaudio::CDDAFile player(nullptr);
    EXPECT_TRUE(play(player, "D:\\Track01.cdda") == heard);
    EXPECT_TRUE(play(player, "D:\\Track02.cdda") == discmaker::TrackPcm(disc, 2));
    player.m_deEmphasize = false;
    EXPECT_TRUE(play(player, "D:\\Track01.cdda") == raw);
    platform::ResetDriveTable(true);
}

} // namespace
