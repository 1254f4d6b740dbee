// The verification's texts in import.log.
#include "cdimport/VerificationLog.h"

#include <gtest/gtest.h>

namespace {

using rip::TrackVerdict;
using Lookup = rip::AccurateRipLookup::Status;

// Checks how the outcome of the database lookup and a track's verdict combine into one status
// word. An accurate or mismatched verdict gives the same word whether the reply was found whole or
// unreadable; for an absent verdict the lookup's outcome decides the word.
TEST(VerificationLog, Status)
{
    const TrackVerdict accurate {TrackVerdict::Status::Accurate, 17, std::nullopt};
    const TrackVerdict mismatch {TrackVerdict::Status::Mismatch, 0, 6};
    // A default-made verdict is the absent one, the only kind paired here with lookups that
    // brought no reply.
    const TrackVerdict absent {};
    EXPECT_EQ(cdimport::ArStatus(Lookup::Found, accurate), "accurate:17");
    EXPECT_EQ(cdimport::ArStatus(Lookup::Found, mismatch), "mismatch");
    EXPECT_EQ(cdimport::ArStatus(Lookup::Found, absent), "absent");
    EXPECT_EQ(cdimport::ArStatus(Lookup::NotInDatabase, absent), "absent");
    EXPECT_EQ(cdimport::ArStatus(Lookup::Unreachable, absent), "unreachable");
    EXPECT_EQ(cdimport::ArStatus(Lookup::NoLookup, absent), "off");
    // A reply that could not be read: what its whole chunks say stands, a track they lack is no
    // claim that the database lacks it.
    EXPECT_EQ(cdimport::ArStatus(Lookup::Unreadable, accurate), "accurate:17");
    EXPECT_EQ(cdimport::ArStatus(Lookup::Unreadable, mismatch), "mismatch");
    EXPECT_EQ(cdimport::ArStatus(Lookup::Unreadable, absent), "unreadable");
}

// Checksums are written as eight upper-case hex digits, the disc's ids in lower case, and offsets
// with their sign, as in -6 and +12. Optional values that are not set add nothing to a track's
// line.
TEST(VerificationLog, Lines)
{
    TrackVerification one {0x0001abcd, 0xffffffff, "accurate:3", std::nullopt, std::nullopt};
    TrackVerification two {1, 2, "mismatch", 12, 4};
    EXPECT_EQ(cdimport::ArFields(one), "arv1 0001ABCD  arv2 FFFFFFFF  ar accurate:3");
    // The 12 does not show in the track's own line; it appears only in the summary.
    EXPECT_EQ(cdimport::ArFields(two), "arv1 00000001  arv2 00000002  ar mismatch  suspicious 4");
    EXPECT_EQ(cdimport::ArHeaderLines({0x00015dce, 0x00048e9b, 0x08025603, 3}, "", -6, rip::ReadMode::Burst),
        (std::vector<std::string> {"accuraterip  00015dce-00048e9b-08025603  tracks 3", "database  (none)",
            "read offset  -6", "mode  burst"}));
    EXPECT_EQ(cdimport::ArSummaryLines({{1, one}, {2, two}}),
        (std::vector<std::string> {
            "accurate  1 of 2 tracks", "track 02  read offset +12 would match the database"}));
    TrackVerification three {3, 4, "unreadable", std::nullopt, std::nullopt};
    // Both counts are out of the tracks passed in, not the highest number: tracks 1 and 3 make "1
    // of 2".
    EXPECT_EQ(cdimport::ArSummaryLines({{1, one}, {3, three}}),
        (std::vector<std::string> {
            "accurate  1 of 2 tracks", "unreadable  1 of 2 tracks: the database's reply could not be read"}));
}

} // namespace
