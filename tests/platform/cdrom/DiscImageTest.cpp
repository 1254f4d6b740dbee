/*
 * Writes disc images into a temporary directory, loads them with DiscImage::Load and checks track
 * positions, audio, table of contents and CD-Text. The first tests let the disc maker write a
 * DiscSpec as a cue sheet with its data files, then compare the image with what the disc maker
 * computes from the same DiscSpec. The later ones write small cue sheets by hand to test refusals,
 * the search for data files and the character codes of titles. Positions in the disc maker's
 * layout include kCdLeadInSectors, those of the image do not.
 */
#include "platform/cdrom/DiscImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/CdTextPacks.h"
#include "platform/cdrom/ImageDevice.h"
#include "tests/support/WavWriter.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using discmaker::DiscSpec;
using discmaker::FileFormat;

using platform::kCdLeadInSectors;

struct Descriptor {
    std::uint8_t session, adr, control, point;
    std::uint32_t address; // of bytes 8 to 10
};

// Splits a full table of contents into its 11-byte entries, which start after a 4-byte header.
// Bytes 8 to 10 are minutes, seconds and frames at 75 frames a second, so 0, 2, 0 gives 150. An
// incomplete entry at the end is dropped.
std::vector<Descriptor> Descriptors(const std::vector<std::uint8_t>& reply)
{
    std::vector<Descriptor> out;
    for (std::size_t at = 4; at + 11 <= reply.size(); at += 11) {
        const std::uint8_t* d = reply.data() + at;
        out.push_back({d[0], static_cast<std::uint8_t>(d[1] >> 4), static_cast<std::uint8_t>(d[1] & 0xF),
            d[3], d[8] * 4500u + d[9] * 75u + d[10]});
    }
    return out;
}

// Reports the loader's message but does not stop the test, as EXPECT_TRUE only records the
// failure. The result may then be null, so callers assert it before use.
std::shared_ptr<const platform::DiscImage> LoadOrFail(const std::string& cue)
{
    std::string error;
    auto image = platform::DiscImage::Load(cue, error);
    EXPECT_TRUE(image) << error;
    return image;
}

std::vector<std::uint8_t> ReadSectors(platform::CdDevice& device, std::uint32_t lba, std::uint32_t count)
{
    std::vector<std::uint8_t> out(std::size_t {count} * 2352);
    if (!device.ReadCdda(lba, count, out)) {
        out.clear();
    }
    return out;
}

// Three audio tracks with different kinds of gaps, followed by a second session whose data track
// is track 4. The gap lengths 20, 5, 12 and 7 all differ, so leaving one out shifts the later
// tracks by an amount that tells which.
DiscSpec GappedDisc(FileFormat format, bool filePerTrack)
{
    DiscSpec disc = discmaker::AudioDisc({1.0, 0.5, 0.8});
    disc.format = format;
    disc.filePerTrack = filePerTrack;
    disc.tracks[1].index0Sectors = 20;
    disc.tracks[1].postgapSectors = 5;
    disc.tracks[2].pregapSectors = 12;
    disc.tracks[2].index0Sectors = 7;
    return discmaker::WithDataSession(disc, 40);
}

// Every audio track read from the image equals the bytes the disc maker says it holds, and the
// table of contents places tracks and lead-outs where the description puts them.
TEST(DiscImage, LaysOutAndReadsEveryFormat)
{
    struct Case {
        const char* name;
        FileFormat format;
        bool filePerTrack;
    };
    const Case cases[] = {
        {"binary", FileFormat::Binary, false},
        {"binary-split", FileFormat::Binary, true},
        {"motorola", FileFormat::Motorola, false},
        {"motorola-split", FileFormat::Motorola, true},
        {"wave", FileFormat::Wave, false},
        {"wave-split", FileFormat::Wave, true},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DiscSpec disc = GappedDisc(c.format, c.filePerTrack);
        std::string error;
        const std::string cue = discmaker::WriteDisc(disc, dir.Path(), c.name, error);
        ASSERT_FALSE(cue.empty()) << error;
        const auto image = LoadOrFail(cue);
        ASSERT_TRUE(image);
        const discmaker::Layout layout = discmaker::ExpectedLayout(disc);

        ASSERT_EQ(image->Tracks().size(), disc.tracks.size());
        for (std::size_t t = 0; t < disc.tracks.size(); ++t) {
            EXPECT_EQ(image->Tracks()[t].start + kCdLeadInSectors, layout.trackStart[t]) << "track " << t + 1;
        }
        ASSERT_EQ(image->Sessions().size(), 2u);
        EXPECT_EQ(image->Sessions()[0].leadOut + kCdLeadInSectors, layout.sessionLeadOut[0]);
        EXPECT_EQ(
            image->Tracks()[3].start, image->Sessions()[0].leadOut + platform::DiscImage::kFirstSessionGap);

        auto device = platform::ImageDevice::Open(image);
        ASSERT_TRUE(device);
        for (int t = 1; t <= 3; ++t) {
            // Tracks are counted from 1 for TrackPcm and from 0 in the layout. Taking off the
            // lead-in turns the layout's positions into the sector numbers that ReadCdda takes.
            const std::uint32_t start = layout.trackStart[static_cast<std::size_t>(t - 1)] - kCdLeadInSectors;
            const std::uint32_t end = layout.trackEnd[static_cast<std::size_t>(t - 1)] - kCdLeadInSectors;
            // A refused read gives an empty vector and fails here too. EXPECT_TRUE on the
            // comparison keeps the sample bytes out of the failure message.
            EXPECT_TRUE(ReadSectors(*device, start, end - start) == discmaker::TrackPcm(disc, t))
                << "track " << t;
        }
        // The data track and the gap between the sessions cannot be read as audio.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(ReadSectors(*device, image->Tracks()[3].start, 1).empty());
        EXPECT_TRUE(ReadSectors(*device, image->Sessions()[0].leadOut + 10, 1).empty());
        // Ends the capture begun above. GoogleTest allows one capture of stderr at a time, so the
        // next case could not start its own without this.
        testing::internal::GetCapturedStderr();
    }
}

TEST(DiscImage, FullTocHasThePointsOfEverySession)
{
    test::TempDir dir;
    DiscSpec disc = GappedDisc(FileFormat::Binary, false);
    std::string error;
    const auto image = LoadOrFail(discmaker::WriteDisc(disc, dir.Path(), "d", error));
    ASSERT_TRUE(image);
    const auto& reply = image->FullToc();
    ASSERT_GE(reply.size(), 4u);
    // The length is big-endian and leaves out its own two bytes. Eleven entries make a reply of 4
    // + 11 * 11 = 125 bytes, so it reads 123.
    EXPECT_EQ(std::size_t {reply[0]} << 8 | reply[1], reply.size() - 2);
    EXPECT_EQ(reply[2], 1); // first and last session
    EXPECT_EQ(reply[3], 2);

    const discmaker::Layout layout = discmaker::ExpectedLayout(disc);
    const std::vector<Descriptor> d = Descriptors(reply);
    // Session 1: A0 A1 A2 B0 1 2 3; session 2: A0 A1 A2 4.
    const std::uint8_t points[] = {0xA0, 0xA1, 0xA2, 0xB0, 1, 2, 3, 0xA0, 0xA1, 0xA2, 4};
    // Stops on a wrong count, since the checks below pick entries by fixed index.
    ASSERT_EQ(d.size(), std::size(points));
    for (std::size_t i = 0; i < d.size(); ++i) {
        EXPECT_EQ(d[i].point, points[i]) << i;
        EXPECT_EQ(d[i].session, i < 7 ? 1 : 2) << i;
        EXPECT_EQ(d[i].adr, d[i].point == 0xB0 ? 5 : 1) << i;
    }
    EXPECT_EQ(d[0].address / 4500, 1u); // A0: first track 1 in the minutes byte
    EXPECT_EQ(d[1].address / 4500, 3u); // A1: last track 3
    // Addresses in the entries are absolute disc times, so they match the layout without taking
    // off the lead-in.
    EXPECT_EQ(d[2].address, layout.sessionLeadOut[0]);
    EXPECT_EQ(d[9].address, layout.sessionLeadOut[1]);
    for (std::size_t i : {4u, 5u, 6u}) {
        EXPECT_EQ(d[i].control, 0) << i;
        EXPECT_EQ(d[i].address, layout.trackStart[d[i].point - 1u]);
    }
    // Control 4 marks a data track; the audio tracks above have 0.
    EXPECT_EQ(d[10].control, 4);
    EXPECT_EQ(d[10].address, layout.trackStart[3]);
}

TEST(DiscImage, AnswersCdTextOnlyWhenTheDiscHasIt)
{
    test::TempDir dir;
    struct Case {
        const char* name;
        discmaker::CdTextKind kind;
    };
    const Case cases[] = {{"none", discmaker::CdTextKind::None}, {"cue", discmaker::CdTextKind::CueText},
        {"latin1", discmaker::CdTextKind::RawLatin1}, {"sjis", discmaker::CdTextKind::RawShiftJis}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscSpec disc = discmaker::AudioDisc({1.0, 1.0});
        disc.cdText = c.kind;
        if (c.kind != discmaker::CdTextKind::None) {
            disc.discText.title
                = c.kind == discmaker::CdTextKind::RawShiftJis ? "\x83\x65\x83\x58\x83\x67" : "Disc";
            disc.tracks[0].text.title = "One";
            disc.tracks[1].text.performer = "Two's performer";
        }
        std::string error;
        const auto image = LoadOrFail(discmaker::WriteDisc(disc, dir.Path(), c.name, error));
        ASSERT_TRUE(image);
        auto device = platform::ImageDevice::Open(image);
        std::vector<std::uint8_t> reply(4096);
        std::size_t returned = 0;
        const bool answered = device->ReadToc({platform::kTocFormatCdText, false, 0}, reply, returned);
        if (c.kind == discmaker::CdTextKind::None) {
            EXPECT_FALSE(answered);
            continue;
        }
        ASSERT_TRUE(answered);
        reply.resize(returned);
        const std::vector<std::uint8_t> packs = discmaker::CdTextPacks(disc);
        ASSERT_EQ(reply.size(), packs.size() + 4);
        EXPECT_TRUE(std::equal(packs.begin(), packs.end(), reply.begin() + 4));
        // Packs start after the 4-byte header. Each has 18 bytes and ends in a checksum of its
        // first 16, high byte first.
        for (std::size_t at = 4; at < reply.size(); at += 18) {
            const std::uint16_t crc = platform::CdTextCrc(std::span(reply).subspan(at, 16));
            EXPECT_EQ(reply[at + 16], crc >> 8);
            EXPECT_EQ(reply[at + 17], crc & 0xFF);
        }
        // A short buffer gets the start of the reply, as a drive gives it.
        std::array<std::uint8_t, 2> head {};
        ASSERT_TRUE(device->ReadToc({platform::kTocFormatCdText, false, 0}, head, returned));
        EXPECT_EQ(returned, 2u);
        // The length still describes the whole reply, less its own two bytes, so a caller can read
        // the head first and then allocate. For 5 packs, 90 bytes, it would be 92.
        EXPECT_EQ(std::size_t {head[0]} << 8 | head[1], packs.size() + 2);
    }
}

// Binary mode keeps line ends and non-ASCII bytes as given. The stream is a temporary that closes
// at the end of the statement, so the file is complete when the caller loads it.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(DiscImage, RefusesUnusableImagesNamingFileAndLine)
{
    test::TempDir dir;
    const std::string bin = dir.File("a.bin");
    std::vector<std::uint8_t> sectors(2352 * 10, 1);
    test::WriteFile(bin, sectors);
    test::WavLayout mono;
    mono.channels = 1;
    test::WriteWavFile(dir.File("mono.wav"), mono, std::vector<std::uint8_t>(2352));
    // Twenty bytes are not a whole number of 18-byte packs, with or without a 4-byte header.
    WriteText(dir.File("odd.cdt"), std::string(20, 'x'));

    struct Case {
        const char* sheet;
        const char* expected; // in the error, after "<cue>:"
    };
    // The sectors of a.bin are numbered 0 to 9, so an index at frame 10 leaves the track empty and
    // one at 20 lies outside. Both are reported at the FILE line, not at the INDEX line. Blank
    // lines count in the numbering, and a track without INDEX 01 is reported at its TRACK line.
    const Case cases[] = {
        {"FILE missing.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "1: data file '"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:10\n", "1: data file '"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:20\n",
            "1: data file '"},
        {"\nFILE mono.wav WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "2: WAVE file '"},
        {"\n\nFILE a.bin WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "3: WAVE file '"},
        {"CDTEXTFILE odd.cdt\nFILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "1: CD-Text file '"},
        {"CDTEXTFILE none.cdt\nFILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "1: CD-Text file"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\n", "2: track 1 has no INDEX 01"},
    };
    for (const Case& c : cases) {
        const std::string cue = dir.File("bad.cue");
        WriteText(cue, c.sheet);
        std::string error;
        EXPECT_FALSE(platform::DiscImage::Load(cue, error)) << c.sheet;
        EXPECT_NE(error.find(cue + ":" + c.expected), std::string::npos) << c.sheet << " gave: " << error;
    }
    std::string error;
    EXPECT_FALSE(platform::DiscImage::Load(dir.File("no-such.cue"), error));
    EXPECT_NE(error.find("no-such.cue"), std::string::npos) << error;
}

TEST(DiscImage, FindsDataFilesWrittenWithForeignPathsOrCase)
{
    test::TempDir dir;
    // The two files differ in length, 3 and 4 sectors, so the lead-out tells which one was found.
    test::WriteFile(dir.File("a.bin"), std::vector<std::uint8_t>(2352 * 3, 0));
    test::WriteFile(dir.File("cdda.bin"), std::vector<std::uint8_t>(2352 * 4, 0));
    for (const char* name : {"C:\\rips\\a.bin", "CDDA.BIN", "C:\\rips\\Cdda.Bin"}) {
        SCOPED_TRACE(name);
        WriteText(dir.File("x.cue"),
            std::string("FILE \"") + name + "\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n");
        const auto image = LoadOrFail(dir.File("x.cue"));
        ASSERT_TRUE(image);
        // ends_with is case-sensitive: CDDA.BIN and Cdda.Bin do not end with a.bin and so expect
        // 4.
        EXPECT_EQ(image->Sessions()[0].leadOut, std::string_view(name).ends_with("a.bin") ? 3u : 4u);
    }
}

// "ソナタ" in code page 932: its first trail byte is a backslash.
const std::string kSonataCp932 = "\x83\x5C\x83\x69\x83\x5E";

// Encodes text as little-endian UTF-16 behind the byte order mark FF FE. Each unit goes low byte
// first, so U+30BD becomes BD 30.
std::string Utf16Le(std::u16string_view text)
{
    std::string out = "\xFF\xFE";
    for (const char16_t unit : text) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

TEST(DiscImage, FindsDataFilesUnderEverySpellingOfTheirName)
{
    struct Case {
        const char* name;
        std::string sheet;
        std::string onDisk;
    };
    const std::string track = "TRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    // In the first case, cutting the path at the last 5C byte would split the character 83 5C and
    // look for a name starting with 83 69, so the cut has to respect two-byte characters. The
    // other cases spell one name in different encodings in the sheet and on disk.
    const Case cases[] = {
        {"code page 932 as written", "FILE \"C:\\rips\\" + kSonataCp932 + ".bin\" BINARY\n" + track,
            kSonataCp932 + ".bin"},
        {"code page 932 sheet, UTF-8 name", "FILE \"" + kSonataCp932 + ".bin\" BINARY\n" + track,
            "ソナタ.bin"},
        {"UTF-8 sheet, code page 932 name", "FILE \"ソナタ.bin\" BINARY\n" + track, kSonataCp932 + ".bin"},
        {"UTF-16 sheet, UTF-8 name",
            Utf16Le(u"FILE \"ソナタ.bin\" BINARY\r\nTRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n"), "ソナタ.bin"},
        {"Windows-1252 sheet, UTF-8 name", "FILE \"M\xE9lodie.bin\" BINARY\n" + track, "Mélodie.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case: in a shared one, two spellings of the same name would
        // both be present, and a sheet could find the wrong file.
        test::TempDir dir;
        test::WriteFile(dir.File(c.onDisk), std::vector<std::uint8_t>(2352 * 3, 0));
        WriteText(dir.File("x.cue"), c.sheet);
        const auto image = LoadOrFail(dir.File("x.cue"));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->FilePaths().front(), dir.File(c.onDisk));
        EXPECT_EQ(image->Sessions()[0].leadOut, 3u);
    }
}

// The packs of one block holding a disc title and the title of track 1.
std::vector<std::uint8_t> TitlePacks(
    std::uint8_t code, std::uint8_t language, const std::string& disc, const std::string& one)
{
    platform::CdTextBlock block;
    block.characterCode = code;
    block.language = language;
    block.doubleByte = code == platform::kCdTextCharsetMsJis;
    block.texts[0] = {disc, one};
    return platform::CdTextReply(platform::BuildCdTextPacks(std::span(&block, 1)));
}

TEST(DiscImage, CdTextCarriesTheCharacterCodeOfTheSheetsTexts)
{
    test::TempDir dir;
    test::WriteFile(dir.File("a.bin"), std::vector<std::uint8_t>(2352 * 3, 0));
    // The place of a TITLE decides what it names: before the first TRACK the disc, after it the
    // track.
    const auto sheet = [](const std::string& disc, const std::string& one) {
        return "TITLE \"" + disc + "\"\nFILE a.bin BINARY\nTRACK 01 AUDIO\nTITLE \"" + one
            + "\"\nINDEX 01 00:00:00\n";
    };
    const std::string songCp932 = "\x96\xE9\x96\xBE\x82\xAF\x82\xCC\x89\xCC"; // 夜明けの歌
    struct Case {
        const char* name;
        std::string sheet;
        std::vector<std::uint8_t> reply;
    };
    // Japanese sheets in UTF-8 and in code page 932 must give the same packs. The é is C3 A9 in
    // UTF-8 and E9 in Latin-1, so UTF-8 Latin titles have to be converted as well. Results in the
    // Japanese code carry language 0x69, the others 0x09.
    const Case cases[] = {
        {"UTF-8 Japanese", sheet("夜明けの歌", "ソナタ"), TitlePacks(0x80, 0x69, songCp932, kSonataCp932)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + sheet("夜明けの歌", "ソナタ"),
            TitlePacks(0x80, 0x69, songCp932, kSonataCp932)},
        {"code page 932", sheet(songCp932, kSonataCp932), TitlePacks(0x80, 0x69, songCp932, kSonataCp932)},
        {"Latin-1", sheet("M\xE9lodie", "One"), TitlePacks(0x00, 0x09, "M\xE9lodie", "One")},
        {"UTF-8 Latin", sheet("Mélodie", "One"), TitlePacks(0x00, 0x09, "M\xE9lodie", "One")},
        // No code holds both: the texts stay UTF-8.
        {"Latin and Japanese", sheet("Mélodie", "ソナタ"), TitlePacks(0x7F, 0x09, "Mélodie", "ソナタ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(dir.File("x.cue"), c.sheet);
        const auto image = LoadOrFail(dir.File("x.cue"));
        ASSERT_TRUE(image);
        // Compares the whole reply, so character code, language and checksums have to match along
        // with the texts.
        EXPECT_EQ(image->CdText(), c.reply);
    }
}

} // namespace
