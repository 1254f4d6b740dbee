// Tracks encoded to FLAC and read back with libFLAC's decoder: the samples exactly, the tags, and
// nothing left behind when an encode fails or is stopped.
#include "encode/EncodeFlac.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/encode/FlacReader.h"
#include "tests/support/WavWriter.h"

namespace {

// The default layout stands for a CD track, 16-bit stereo with 4 bytes a frame. The tests change
// single fields of it to get mono or 24-bit samples.
test::WavLayout Cd()
{
    return {};
}

// The names in `dir`, for seeing what an encode left there.
std::set<std::string> Names(const test::TempDir& dir)
{
    std::set<std::string> names;
    // Lists files and folders directly in `dir`, so a temporary file left beside the result, or a
    // folder made on the way, shows up as an extra name.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

// Makes stereo samples that switch between 32767 and -32768 every three samples. Three does not
// divide evenly into channel pairs, so the frames repeat as high/high, high/low, low/low. In the
// middle one the channels differ by 65535, which needs 17 bits when an encoder stores the
// difference between left and right.
std::vector<std::uint8_t> Extremes(std::uint32_t frames)
{
    std::vector<std::uint8_t> data;
    for (std::uint32_t i = 0; i < frames * 2; ++i) {
        const bool high = (i / 3) % 2 == 0;
        // Low byte first: FF 7F is 32767 and 00 80 is -32768.
        data.push_back(high ? 0xFF : 0x00);
        data.push_back(high ? 0x7F : 0x80);
    }
    return data;
}

TEST(EncodeFlac, DecodesToExactlyTheSamples)
{
    test::WavLayout mono;
    mono.channels = 1;
    mono.sampleRate = 22050;
    struct Case {
        const char* name;
        test::WavLayout layout;
        std::vector<std::uint8_t> samples;
    };
    // The first length is 132307 frames; being odd, it is no multiple of an even block size, so
    // the last block is a short one. One frame and no frames are the smallest inputs, and both
    // must still give a file that can be read.
    const std::vector<Case> cases = {
        {"a CD track that ends inside a block", Cd(), test::PatternSamples(Cd(), 44100 * 3 + 7)},
        {"a tone", Cd(), test::ToneSamples(Cd(), 44100)},
        {"full scale both ways", Cd(), Extremes(20000)},
        {"silence", Cd(), std::vector<std::uint8_t>(4 * 10000)},
        {"one frame", Cd(), test::PatternSamples(Cd(), 1)},
        {"no frames", Cd(), {}},
        {"mono at 22050 Hz", mono, test::PatternSamples(mono, 30001)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // The name starts with a space, which has to survive: the folder listing below compares it
        // exactly.
        const std::string path = dir.File(" 1 Intro.flac");
        ASSERT_EQ(EncodeFlac(path, c.samples, test::FormatOf(c.layout), {}, nullptr), EncodeResult::Written);
        const auto decoded = test::ReadFlac(path);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->samples, c.samples);
        // For the empty input only the result, the empty samples and the file name are checked,
        // not the format.
        if (!c.samples.empty()) {
            EXPECT_EQ(decoded->channels, c.layout.channels);
            EXPECT_EQ(decoded->sampleRate, c.layout.sampleRate);
            EXPECT_EQ(decoded->bitsPerSample, 16u);
        }
        EXPECT_EQ(Names(dir), std::set<std::string> {" 1 Intro.flac"});
    }
}

TEST(EncodeFlac, WritesEveryKnownTagOnceAndNoOther)
{
    using Comments = std::multimap<std::string, std::string>;
    // Sets each field to a value of its own, so a value written under the wrong tag is noticed.
    // The title holds " = " because a FLAC comment is itself NAME=value: only the first equals
    // sign separates, and the rest belongs to the value.
    TrackTags full;
    full.title = "イントロ = Intro";
    full.artist = "Gäst";
    full.album = "アルバム";
    full.albumArtist = "Artist";
    full.trackNumber = "1";
    full.trackTotal = "12";
    full.date = "1999";
    full.genre = "Rock";
    full.discId = "a70c0b0c";
    full.discNumber = "2";
    full.discTotal = "3";
    full.originalDate = "1998-03-01";
    full.isrc = "JPA123456789";
    full.barcode = "4988002123456";
    full.label = "Lbl";
    full.catalogNumber = "LBL-1";
    full.releaseCountry = "JP";
    full.preEmphasis = true;
    // A value may contain quotes and line breaks, and must come back with both.
    full.cueSheet = "FILE \"a.flac\" WAVE\n";
    full.musicBrainzDiscId = "IeldkVfIh1wep_M8CMuDvA0nQ7Q-";
    full.musicBrainzAlbumId = "r";
    full.musicBrainzReleaseGroupId = "g";
    full.musicBrainzTrackId = "t";
    full.musicBrainzReleaseTrackId = "rt";
    // Two ids must become two comments of the same name, not one joined value; this is why the
    // expected tags are a multimap.
    full.musicBrainzArtistIds = {"a1", "a2"};
    full.musicBrainzAlbumArtistIds = {"aa"};
    // Fields left unset must give no comment at all, not an empty one.
    TrackTags some;
    some.title = "Outro";
    some.trackNumber = "12";
    struct Case {
        const char* name;
        TrackTags tags;
        Comments expected;
    };
    const std::vector<Case> cases = {
        {"all known", full,
            {{"TITLE", "イントロ = Intro"}, {"ARTIST", "Gäst"}, {"ALBUM", "アルバム"},
                {"ALBUMARTIST", "Artist"}, {"TRACKNUMBER", "1"}, {"TRACKTOTAL", "12"}, {"DATE", "1999"},
                {"GENRE", "Rock"}, {"CDDB_DISCID", "a70c0b0c"}, {"DISCNUMBER", "2"}, {"DISCTOTAL", "3"},
                {"ORIGINALDATE", "1998-03-01"}, {"ISRC", "JPA123456789"}, {"BARCODE", "4988002123456"},
                {"LABEL", "Lbl"}, {"CATALOGNUMBER", "LBL-1"}, {"RELEASECOUNTRY", "JP"}, {"PRE_EMPHASIS", "1"},
                {"CUESHEET", "FILE \"a.flac\" WAVE\n"},
                {"MUSICBRAINZ_DISCID", "IeldkVfIh1wep_M8CMuDvA0nQ7Q-"}, {"MUSICBRAINZ_ALBUMID", "r"},
                {"MUSICBRAINZ_RELEASEGROUPID", "g"}, {"MUSICBRAINZ_TRACKID", "t"},
                {"MUSICBRAINZ_RELEASETRACKID", "rt"}, {"MUSICBRAINZ_ARTISTID", "a1"},
                {"MUSICBRAINZ_ARTISTID", "a2"}, {"MUSICBRAINZ_ALBUMARTISTID", "aa"}}},
        {"some known", some, {{"TITLE", "Outro"}, {"TRACKNUMBER", "12"}}},
        {"none known", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.File("t.flac");
        ASSERT_EQ(EncodeFlac(path, test::PatternSamples(Cd(), 5000), test::FormatOf(Cd()), c.tags, nullptr),
            EncodeResult::Written);
        const auto decoded = test::ReadFlac(path);
        ASSERT_TRUE(decoded);
        // Comparing the whole multimap also counts entries, so a tag written twice or one not
        // expected fails. Equal names keep the order they were inserted in.
        EXPECT_EQ(decoded->comments, c.expected);
    }
}

TEST(EncodeFlac, LeavesNothingUnderTheNameWhenItFailsOrIsStopped)
{
    test::WavLayout wide;
    wide.bitsPerSample = 24;
    // Already set before the encode starts, so the result does not depend on timing.
    const std::atomic<bool> stopped {true};
    struct Case {
        const char* name;
        std::string folder; // under the test folder; "" for itself
        test::WavLayout layout;
        const std::atomic<bool>* stop;
        EncodeResult expected;
    };
    const std::vector<Case> cases = {
        {"stopped", "", Cd(), &stopped, EncodeResult::Stopped},
        {"a folder that does not exist", "missing/", Cd(), nullptr, EncodeResult::Failed},
        {"24-bit samples", "", wide, nullptr, EncodeResult::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::vector<std::uint8_t> before = {'o', 'l', 'd'};
        // An encode that fails or is stopped must leave an earlier file of that name as it was, so
        // the old content may not be touched before the new file is complete.
        ASSERT_TRUE(test::WriteFile(dir.File("kept.flac"), before));
        // The capture lasts until it is fetched below. The checks in between are EXPECT, not
        // ASSERT, as an early return would leave it open for the next case.
        testing::internal::CaptureStderr();
        EXPECT_EQ(EncodeFlac(dir.File(c.folder + "new.flac"), test::PatternSamples(c.layout, 3000),
                      test::FormatOf(c.layout), {}, c.stop),
            c.expected);
        // The second call aims at a name already taken, except in the missing folder, where
        // neither path can be created.
        EXPECT_EQ(EncodeFlac(dir.File(c.folder + "kept.flac"), test::PatternSamples(c.layout, 3000),
                      test::FormatOf(c.layout), {}, c.stop),
            c.expected);
        const std::string said = testing::internal::GetCapturedStderr();
        // Only a failure has to be explained on stderr; what a stopped encode prints is not
        // checked.
        if (c.expected == EncodeResult::Failed) {
            EXPECT_NE(said.find("tolvane: encode: "), std::string::npos);
        }
        // No new.flac, no temporary file, and no "missing" folder created to make the path work.
        EXPECT_EQ(Names(dir), std::set<std::string> {"kept.flac"});
        EXPECT_EQ(test::ReadFile(dir.File("kept.flac")), before);
    }
}

TEST(EncodeFlac, ReplacesAFileOfTheSameName)
{
    test::TempDir dir;
    const std::string path = dir.File("t.flac");
    // The old file is not FLAC and, at 100000 bytes, is far longer than the 16000 bytes of samples
    // encoded over it, so the new file has to replace it and not just write over its start.
    ASSERT_TRUE(test::WriteFile(path, std::vector<std::uint8_t>(100000, 0xAB)));
    const std::vector<std::uint8_t> samples = test::PatternSamples(Cd(), 4000);
    ASSERT_EQ(EncodeFlac(path, samples, test::FormatOf(Cd()), {}, nullptr), EncodeResult::Written);
    const auto decoded = test::ReadFlac(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->samples, samples);
}

} // namespace
