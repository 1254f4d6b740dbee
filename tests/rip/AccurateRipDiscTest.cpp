// The disc ids and where the database keeps the disc's file. The expected ids were computed by a
// separate plain script of the formulas; the CDDB id of the first disc is the one the CDDB tests
// already check for the same table.
#include "rip/AccurateRipDisc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rip::AccurateRipIds;

// A track's start as a logical sector and whether it carries audio.
struct TocTrack {
    std::uint32_t lba = 0;
    bool audio = true;
};

// The disc value of tracks given in logical sectors, with the lead-out of the last session.
cdaudio::DiscToc TocOf(const std::vector<TocTrack>& tracks, std::uint32_t leadOutLba)
{
    cdaudio::DiscToc toc;
    std::uint8_t number = 1;
    for (const TocTrack& track : tracks) {
        cdaudio::DiscTrack& entry = toc.tracks.emplace_back();
        entry.number = number++;
        entry.start = track.lba + 150;
        entry.session = 1;
        entry.audio = track.audio;
    }
    toc.leadOut = leadOutLba + 150;
    return toc;
}

struct IdCase {
    const char* name;
    std::vector<TocTrack> tracks;
    std::uint32_t leadOut;
    AccurateRipIds ids;
    const char* path;
};

TEST(AccurateRipDisc, IdsAndPath)
{
    const IdCase cases[] = {
        // Track 1 at sector 0 weighs 1 in id2.
        {"three audio tracks", {{0, true}, {14850, true}, {29850, true}}, 44850,
            {0x00015dce, 0x00048e9b, 0x08025603, 3}, "e/c/d/dBAR-003-00015dce-00048e9b-08025603.bin"},
        // An enhanced CD: the data session's track counts in the CDDB id only, and the lead-out is
        // the end of the data session.
        {"audio then data session", {{0, true}, {20000, true}, {51400, false}}, 60000,
            {0x00013880, 0x00035b61, 0x27032003, 2}, "0/8/8/dBAR-002-00013880-00035b61-27032003.bin"},
        // A data track first: the audio tracks count k from 1 among themselves.
        {"data track first", {{0, false}, {15000, true}, {30000, true}}, 45000,
            {0x00015f90, 0x00033450, 0x0c025803, 2}, "0/9/f/dBAR-002-00015f90-00033450-0c025803.bin"},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AccurateRipIds ids = rip::AccurateRipIdsOf(TocOf(c.tracks, c.leadOut));
        EXPECT_EQ(ids.id1, c.ids.id1);
        EXPECT_EQ(ids.id2, c.ids.id2);
        EXPECT_EQ(ids.cddb, c.ids.cddb);
        EXPECT_EQ(ids.audioTracks, c.ids.audioTracks);
        EXPECT_EQ(rip::DbarPath(ids), c.path);
    }
}

TEST(AccurateRipDisc, UrlBelowTheServer)
{
    const AccurateRipIds ids {0x00015dce, 0x00048e9b, 0x08025603, 3};
    const std::string file = "/e/c/d/dBAR-003-00015dce-00048e9b-08025603.bin";
    EXPECT_EQ(
        rip::DbarUrl(rip::kDefaultAccurateRipUrl, ids), "http://www.accuraterip.com/accuraterip" + file);
    EXPECT_EQ(rip::DbarUrl("http://127.0.0.1:8080/ar/", ids), "http://127.0.0.1:8080/ar" + file);
}

} // namespace
