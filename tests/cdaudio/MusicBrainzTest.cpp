// The music database on bytes: the disc id, the submission page, the reply parser, the settings
// and the cover check.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cdaudio/CoverArt.h"
#include "cdaudio/MusicBrainzDiscId.h"
#include "cdaudio/MusicBrainzReply.h"
#include "cdaudio/MusicBrainzSettings.h"
#include "tests/support/MemoryProfile.h"

namespace {

using cdaudio::MusicBrainzToc;

// The database's own published example.
const MusicBrainzToc kExample {1, 9, 189343, {150, 6614, 32287, 54041, 61236, 88129, 92729, 115276, 153877}};

// Builds a track for the layouts below. The end is exclusive: in them track 1 ends at 20000, where
// track 2 starts. Addresses count from 150 for the first track, as in the published example.
cdaudio::DiscTrack Track(
    std::uint8_t number, std::uint32_t start, std::uint32_t end, bool audio, std::uint8_t session = 1)
{
    cdaudio::DiscTrack track;
    track.number = number;
    track.start = start;
    track.end = end;
    track.audio = audio;
    track.session = session;
    return track;
}

// Checks the id against a known value, then the page address built from the same table. The toc
// parameter lists first track, last track and lead-out before the track starts. The id can stand
// in the query unescaped, because its alphabet uses '.', '_' and '-' in place of base64's '+', '/'
// and '='.
TEST(MusicBrainzDiscId, PublishedExampleAndSubmissionPage)
{
    EXPECT_EQ(cdaudio::MusicBrainzDiscId(kExample), "IeldkVfIh1wep_M8CMuDvA0nQ7Q-");
    EXPECT_EQ(cdaudio::MusicBrainzSubmissionUrl("https://db.example", kExample),
        "https://db.example/cdtoc/attach?id=IeldkVfIh1wep_M8CMuDvA0nQ7Q-&tracks=9"
        "&toc=1+9+189343+150+6614+32287+54041+61236+88129+92729+115276+153877");
}

// Which tracks and which lead-out the id counts.
TEST(MusicBrainzDiscId, TocOfTheDisc)
{
    struct Case {
        const char* name;
        cdaudio::DiscToc toc;
        int first, last;
        std::uint32_t leadOut;
    };
    // Here the lead-out of the whole disc, 60000, is the wrong one for the id. The expected 40000
    // is the end of track 2, the last track of the audio session, and equals the data track's
    // start less the gap: 51400 - 11400.
    cdaudio::DiscToc enhanced;
    // The data session starts 11400 sectors after the first session's lead-out.
    enhanced.tracks
        = {Track(1, 150, 20000, true), Track(2, 20000, 40000, true), Track(3, 51400, 60000, false, 2)};
    enhanced.firstAudio = 1;
    enhanced.lastAudio = 2;
    enhanced.leadOut = 60000;
    enhanced.sessions = 2;
    // The data track shares its session with the audio, so it is counted and the first track is 1
    // although firstAudio is 2. Leaving out data tracks by their flag alone would break this case.
    cdaudio::DiscToc mixed;
    mixed.tracks = {Track(1, 150, 9000, false), Track(2, 9000, 30000, true)};
    mixed.firstAudio = 2;
    mixed.lastAudio = 2;
    mixed.leadOut = 30000;
    mixed.sessions = 1;
    const Case cases[] = {
        {"an enhanced CD: the audio session, up to its end", enhanced, 1, 2, 40000},
        {"a data track first: counted", mixed, 1, 2, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto toc = cdaudio::MusicBrainzTocOf(c.toc);
        // The fields are read through the optional below, so an empty one has to stop the test
        // here.
        ASSERT_TRUE(toc);
        EXPECT_EQ(toc->first, c.first);
        EXPECT_EQ(toc->last, c.last);
        EXPECT_EQ(toc->leadOut, c.leadOut);
        // The id is a 20-byte SHA-1 digest in base64, which takes 28 characters with its padding.
        // This also covers the overload that takes a DiscToc directly.
        EXPECT_EQ(cdaudio::MusicBrainzDiscId(c.toc).size(), 28u);
    }
    EXPECT_FALSE(cdaudio::MusicBrainzTocOf(cdaudio::DiscToc {})) << "no audio, no id";
    // Without a table to count, the DiscToc overload returns an empty string, which callers can
    // test for, rather than the id of an empty table.
    EXPECT_EQ(cdaudio::MusicBrainzDiscId(cdaudio::DiscToc {}), "");
}

// A release of two CDs whose second holds the disc, in the form the database answers.
const char* const kSetReply = R"({"id":"IeldkVfIh1wep_M8CMuDvA0nQ7Q-","releases":[{
  "id":"00000000-0000-0000-0000-0000000000aa","title":"アルバム","date":"2001-02-03","country":"JP",
  "barcode":"4988000000001","text-representation":{"language":"jpn","script":"Jpan"},
  "artist-credit":[{"name":"A","joinphrase":" & ","artist":{"id":"a1"}},{"name":"B","artist":{"id":"b1"}}],
  "label-info":[{"catalog-number":"CAT-1","label":{"name":"Label"}}],
  "release-group":{"id":"rg","first-release-date":"1999"},
  "media":[
    {"position":1,"format":"CD","discs":[{"id":"other"}],"tracks":[{"title":"x"},{"title":"y"}]},
    {"position":2,"format":"CD","discs":[{"id":"IeldkVfIh1wep_M8CMuDvA0nQ7Q-"}],"tracks":[
      {"id":"t1","title":"One","recording":{"id":"r1","isrcs":["JPAA00000001"]}},
      {"id":"t2","title":"Two","artist-credit":[{"name":"Guest","artist":{"id":"g1"}}],
       "recording":{"id":"r2","title":"Recording title"}}]}]}]})";

// Follows one full release through the parser. Both media are CDs with two tracks, so the listed
// disc id is what selects the second; a choice by track count would yield the titles "x" and "y".
TEST(MusicBrainzReply, ReleaseMediumNamesAndIds)
{
    const cdaudio::MusicBrainzDisc disc {"IeldkVfIh1wep_M8CMuDvA0nQ7Q-", 1, 2, 2};
    const auto releases = cdaudio::ParseMusicBrainzReply(kSetReply, disc);
    ASSERT_TRUE(releases);
    ASSERT_EQ(releases->size(), 1u);
    const cdaudio::TitleEntry& entry = (*releases)[0].entry;
    // The artist credit is built from each name and its joinphrase, giving "A" + " & " + "B". The
    // remaining parts are set apart by two spaces.
    EXPECT_EQ((*releases)[0].label, "アルバム / A & B  2001-02-03  JP  Label CAT-1  4988000000001  Disc 2/2");
    // Index 0 is the release title. The second track shows that its own title is preferred to the
    // differing "Recording title".
    EXPECT_EQ(entry.titles[cdaudio::kTitleRow], (std::vector<std::string> {"アルバム", "One", "Two"}));
    EXPECT_EQ(entry.titles[cdaudio::kPerformerRow], (std::vector<std::string> {"A & B", "", "Guest"}))
        << "a track names its artist only where it differs";
    // The year is cut from the date of this release, 2001-02-03; the release group's 1999 is kept
    // apart as the original date.
    EXPECT_EQ(entry.year, "2001");
    ASSERT_TRUE(entry.release);
    const cdaudio::TitleRelease& release = *entry.release;
    EXPECT_EQ(release.discNumber, 2);
    EXPECT_EQ(release.discTotal, 2);
    EXPECT_EQ(release.originalDate, "1999");
    EXPECT_EQ(release.releaseGroupId, "rg");
    EXPECT_EQ(release.script, "Jpan");
    EXPECT_EQ(release.artistIds, (std::vector<std::string> {"a1", "b1"}));
    // One entry for the disc and two for the tracks, so tracks[1] is the first track, in step with
    // the title rows.
    ASSERT_EQ(release.tracks.size(), 3u);
    EXPECT_EQ(release.tracks[1].isrc, "JPAA00000001");
    // The first track has no credit of its own: its performer cell stays empty, yet its artist ids
    // are filled in from the release. The second track's credit replaces both.
    EXPECT_EQ(release.tracks[1].artistIds, release.artistIds);
    EXPECT_EQ(release.tracks[2].id, "t2");
    EXPECT_EQ(release.tracks[2].recordingId, "r2");
    EXPECT_EQ(release.tracks[2].artistIds, (std::vector<std::string> {"g1"}));
}

// Covers the fallback when the disc id is not listed, then values of the wrong form, then whole
// answers that hold no usable release.
TEST(MusicBrainzReply, MediumByTrackCountAndAnswersThatAreNoList)
{
    // A fuzzy match: no medium lists the id; the first CD medium with as many tracks holds it.
    const char* fuzzy = R"({"releases":[
      {"id":"r","title":"T","media":[{"format":"DVD","tracks":[{},{}]},{"format":"CD","tracks":[{},{}]}]},
      {"id":"s","title":"Short","media":[{"format":"CD","tracks":[{}]}]}]})";
    const auto found = cdaudio::ParseMusicBrainzReply(fuzzy, {"unknown", 1, 2, 2});
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u) << "a release without such a medium is no candidate";
    // The DVD also has two tracks but is passed over. The media give no position, so the number 2
    // comes from the CD's place in the list.
    EXPECT_EQ((*found)[0].entry.release->discNumber, 2);
    // Values of the wrong form are not kept: nothing from the answer adds a line to a cue sheet.
    const char* odd = R"({"releases":[{"barcode":"123\nFILE x","media":[{"tracks":[
      {"recording":{"isrcs":["JPAA0000000\n"]}}]}]}]})";
    // In the raw literal "\n" is a JSON escape, which becomes a real line break once parsed. With
    // it the ISRC is 12 characters long, the proper length, so a check of the length alone would
    // let it through.
    const auto oddValues = cdaudio::ParseMusicBrainzReply(odd, {"x", 1, 1, 1});
    ASSERT_TRUE(oddValues && oddValues->size() == 1);
    EXPECT_EQ((*oddValues)[0].entry.release->barcode, "");
    EXPECT_EQ((*oddValues)[0].entry.release->tracks[1].isrc, "");
    // The last entry is a proper list whose release has fields of the wrong type; the parser has
    // to get past that without throwing.
    for (const char* junk : {"", "<html>busy</html>", "[1,2]", R"({"error":"Not Found"})",
             R"({"releases":{"a":1}})", R"({"releases":[{"media":"x","title":5}]})"}) {
        SCOPED_TRACE(junk);
        const auto parsed = cdaudio::ParseMusicBrainzReply(junk, {"x", 1, 2, 2});
        // Either result is accepted, no value or an empty list, so callers must handle both.
        EXPECT_TRUE(!parsed || parsed->empty());
    }
}

// Reads the settings three times from one profile: empty, filled with a command-line override, and
// with a value that cannot be understood.
TEST(MusicBrainzSettings, ProfileCommandLineAndAgent)
{
    test::MemoryProfile profile;
    cdaudio::MusicBrainzSettings defaults = cdaudio::ReadMusicBrainzSettings(profile, {});
    EXPECT_TRUE(defaults.enabled);
    EXPECT_EQ(defaults.serverUrl, "https://musicbrainz.org");
    EXPECT_EQ(defaults.coverArtUrl, "https://coverartarchive.org");
    EXPECT_EQ(cdaudio::MusicBrainzUserAgent(defaults), "Tolvane/1.0");

    // The assignment replaces the whole profile, so nothing carries over between the steps.
    // "False" with a capital is understood.
    profile.values = {{"MusicBrainz/Enabled", "False"}, {"MusicBrainz/ServerUrl", "http://mb.example/"},
        {"MusicBrainz/Contact", "me@example.org\r\nX: y"}, {"CoverArt/ServerUrl", "http://art.example"}};
    // The override replaces the music server alone; the second value is unset, so the cover server
    // still comes from the profile. Both trailing slashes are removed, as paths such as
    // "/cdtoc/attach" bring their own.
    const auto set = cdaudio::ReadMusicBrainzSettings(profile, {"http://cli.example//", std::nullopt});
    EXPECT_FALSE(set.enabled);
    EXPECT_EQ(set.serverUrl, "http://cli.example") << "the command line wins, without its trailing '/'";
    EXPECT_EQ(set.coverArtUrl, "http://art.example");
    // The CR and LF are dropped without a space in their place, which is why "X: y" directly
    // follows the contact. Kept, they would begin a new header line in the request.
    EXPECT_EQ(cdaudio::MusicBrainzUserAgent(set), "Tolvane/1.0 ( me@example.orgX: y )")
        << "no line break reaches the header";
    profile.values = {{"MusicBrainz/Enabled", "maybe"}};
    // A value that is neither true nor false leaves the default in force, so a typing error does
    // not switch the lookup off.
    EXPECT_TRUE(cdaudio::ReadMusicBrainzSettings(profile, {}).enabled);
}

// An image is accepted when its declared type and its leading bytes agree on one of the two
// formats. The extension follows from that, and anything else gives no image.
TEST(CoverArt, OnlyJpegAndPngAsThemselves)
{
    const std::vector<std::uint8_t> jpeg {0xFF, 0xD8, 0xFF, 0xE0};
    const std::vector<std::uint8_t> png {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::vector<std::uint8_t> html {'<', 'h', 't', 'm', 'l', '>'};
    struct Case {
        const char* type;
        std::vector<std::uint8_t> bytes;
        const char* extension; // null: refused
    };
    // The second case shows that letter case and parameters after ';' do not matter. The next two
    // each get one half wrong: HTML sent as a JPEG, then JPEG bytes sent as text. The GIF bytes
    // fit their type, but the format is not taken.
    const Case cases[] = {
        {"image/jpeg", jpeg, ".jpg"},
        {"Image/PNG; charset=binary", png, ".png"},
        {"image/jpeg", html, nullptr},
        {"text/html", jpeg, nullptr},
        {"image/gif", {'G', 'I', 'F', '8'}, nullptr},
        {"", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto image = cdaudio::CoverImageOf(c.type, c.bytes);
        // A null extension marks a refusal, so it must be tested before the image is dereferenced
        // or the extension compared.
        if (c.extension == nullptr) {
            EXPECT_FALSE(image);
        } else {
            ASSERT_TRUE(image);
            EXPECT_EQ(image->extension, c.extension);
        }
    }
}

} // namespace
