// The ids and the end of the audio of generated disc images in the player's drive: an audio disc,
// and an enhanced one whose data session comes after the audio.
#include <gtest/gtest.h>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdaudio/DiscToc.h"
#include "platform/cdrom/DriveTable.h"
#include "rip/AccurateRipDisc.h"
#include "tools/cddbserver/ScratchFolder.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

class PlayerDisc : public ::testing::Test {
protected:
    void SetUp() override { platform::ResetDriveTable(false); }
    void TearDown() override { platform::ResetDriveTable(true); }
};

TEST_F(PlayerDisc, IdsCountTheRealLeadOut)
{
    const discmaker::DiscSpec audio = discmaker::AudioDisc({10, 20, 5});
    const discmaker::DiscSpec enhanced = discmaker::WithDataSession(discmaker::AudioDisc({10, 20}), 300);
    cddbserver::ScratchFolder folder;
    char letter = platform::kFirstCdLetter;
    for (const discmaker::DiscSpec* disc : {&audio, &enhanced}) {
        SCOPED_TRACE(disc->tracks.size());
        std::string error;
        const std::string name = std::string("disc") + letter;
        const std::string cue = discmaker::WriteDisc(*disc, folder.Path().string(), name, error);
        ASSERT_FALSE(cue.empty()) << error;
        ASSERT_TRUE(platform::AttachImage(cue));
        cdaudio::CDDAFile player(nullptr);
        ASSERT_TRUE(player.OpenDrive(letter++));

        // The ids written out from the image's layout: audio tracks for id1 and id2, every track
        // for the CDDB id, the last session's lead-out for all three.
        const discmaker::Layout layout = discmaker::ExpectedLayout(*disc);
        const std::uint32_t leadOut = layout.sessionLeadOut.back() - 150;
        std::uint32_t id1 = leadOut;
        std::uint32_t id2 = 0;
        std::uint32_t k = 0;
        std::uint32_t lastAudioEnd = 0;
        std::vector<std::uint32_t> addresses;
        for (std::size_t t = 0; t < disc->tracks.size(); ++t) {
            addresses.push_back(layout.trackStart[t]);
            if (disc->tracks[t].data)
                continue;
            const std::uint32_t lba = layout.trackStart[t] - 150;
            id1 += lba;
            id2 += std::max(lba, 1u) * ++k;
            lastAudioEnd = layout.trackEnd[t] - 150;
        }
        id2 += leadOut * (k + 1);
        const rip::AccurateRipIds ids = rip::AccurateRipIdsOf(cdaudio::TocOf(player));
        EXPECT_EQ(ids.id1, id1);
        EXPECT_EQ(ids.id2, id2);
        EXPECT_EQ(ids.cddb, cdaudio::CddbDiscId(addresses, layout.sessionLeadOut.back()));
        EXPECT_EQ(ids.audioTracks, k);
        EXPECT_EQ(cdaudio::TocOf(player).AudioEndSector(), lastAudioEnd);
    }
    // Without a disc there is no audio to read.
    EXPECT_EQ(cdaudio::TocOf(cdaudio::CDDAFile(nullptr)).AudioEndSector(), 0u);
}

} // namespace
