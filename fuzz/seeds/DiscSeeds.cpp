// What a drive and a disc's files give: the CUE sheets of test discs, the full-TOC and CD-Text
// replies their images answer with, and ".cda" track files.
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/cdaudio/FuzzSubChannel.h"
#include "fuzz/seeds/SeedWriters.h"
#include "platform/cdrom/DiscImage.h"
#include "platform/cdrom/ImageDevice.h"
#include "platform/cdrom/SubChannel.h"
#include "tests/support/WavWriter.h"
#include "tools/discmaker/DiscMaker.h"

namespace {

using discmaker::CdTextKind;
using discmaker::DiscSpec;
using discmaker::FileFormat;

// Makes the starting inputs for the disc targets by building small discs, loading them as images
// and saving what the images answer. SeedDiscs describes the discs, MakeDiscs writes and loads
// them, and WriteDiscSeeds saves the one part its caller picks, building the discs afresh on each
// call. The sub-channel seeds come from a disc of their own, read through an image device, while
// the ".cda" files and the sheets in special character sets are put together byte by byte. Every
// writer stops at the first failure and returns false.
void AddTexts(DiscSpec& disc, bool shiftJis)
{
    // テスト盤 / トラック in Shift-JIS: double-byte packs.
    disc.discText.title = shiftJis ? "\x83\x65\x83\x58\x83\x67\x94\xd5" : "Seed Disc";
    disc.discText.performer = "Tolvane";
    disc.discText.message = "seed";
    for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
        const std::string word = shiftJis ? "\x83\x67\x83\x89\x83\x62\x83\x4e" : "Track";
        disc.tracks[i].text.title = word + " " + std::to_string(i + 1);
        disc.tracks[i].text.performer = "Tolvane";
        // Tracks 1 and 3 get a songwriter and track 2 an empty one, so the field is filled for
        // only part of the disc.
        disc.tracks[i].text.songwriter = i % 2 == 0 ? "Writer" : "";
    }
}

// Short discs covering the file formats, CD-Text kinds, gaps and sessions that images know.
std::vector<DiscSpec> SeedDiscs()
{
    // Each shape edits a fresh copy of the same base disc. Some index tracks[1] and tracks[2], so
    // the base needs at least three tracks.
    const std::vector<std::function<void(DiscSpec&)>> shapes = {
        [](DiscSpec&) {},
        [](DiscSpec& d) {
            d.format = FileFormat::Motorola;
            d.cdText = CdTextKind::CueText;
            d.tracks[1].index0Sectors = d.tracks[2].index0Sectors = 20;
        },
        [](DiscSpec& d) {
            d.format = FileFormat::Wave;
            d.filePerTrack = true;
            d.cdText = CdTextKind::RawLatin1;
            for (auto& track : d.tracks) {
                // The first track is told apart by its address, as the loop has no index; it alone
                // gets no pregap.
                track.pregapSectors = &track == &d.tracks[0] ? 0 : 30;
                track.postgapSectors = 10;
            }
        },
        [](DiscSpec& d) {
            d.cdText = CdTextKind::RawShiftJis;
            // The result replaces the whole disc, so the text kind is set beforehand, on the disc
            // that is passed in.
            d = discmaker::WithDataSession(d);
        },
        [](DiscSpec& d) {
            d.cdText = CdTextKind::CueText;
            d.tracks[0].data = true;
        },
    };
    std::vector<DiscSpec> discs;
    for (const auto& shape : shapes) {
        DiscSpec disc = discmaker::AudioDisc({1, 2, 1});
        shape(disc);
        // Texts go in after the shape has run, because the shape picks the kind and may change the
        // track list. Only the raw Shift-JIS kind gets double-byte titles; the others get ASCII.
        if (disc.cdText != CdTextKind::None) {
            AddTexts(disc, disc.cdText == CdTextKind::RawShiftJis);
        }
        discs.push_back(disc);
    }
    return discs;
}

// What is kept of one disc, all held in memory so that nothing refers back to the scratch folder.
// An empty cdText means the image has none.
struct MadeDisc {
    std::string cueText;
    std::vector<std::uint8_t> fullToc;
    std::vector<std::uint8_t> cdText;
    std::size_t trackCount = 0;
};

// Writes every seed disc into a scratch folder and takes what the fuzz targets read from it.
bool MakeDiscs(std::vector<MadeDisc>& made)
{
    const test::TempDir scratch;
    const std::vector<DiscSpec> discs = SeedDiscs();
    for (std::size_t i = 0; i < discs.size(); ++i) {
        std::string error;
        const std::string cue
            = discmaker::WriteDisc(discs[i], scratch.Path(), "seed" + std::to_string(i), error);
        // A failed write gives an empty path and so a null image, which lets the one check below
        // report either failure through `error`.
        const auto image = cue.empty() ? nullptr : platform::DiscImage::Load(cue, error);
        if (!image) {
            std::cerr << "tolvane-fuzz-seeds: seed disc " << i << ": " << error << "\n";
            return false;
        }
        // Binary mode keeps the sheet's line ends as they were written.
        std::ifstream sheet(cue, std::ios::binary);
        made.push_back({std::string(std::istreambuf_iterator<char>(sheet), std::istreambuf_iterator<char>()),
            image->FullToc(), image->CdText(), discs[i].tracks.size()});
    }
    return true;
}

// Writes `pick`(disc) of every seed disc as seed<n><extension>, skipping empty ones.
bool WriteDiscSeeds(const std::filesystem::path& folder, const std::string& extension,
    const std::function<std::string(const MadeDisc&)>& pick)
{
    std::vector<MadeDisc> made;
    if (!MakeDiscs(made)) {
        return false;
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
        const std::string bytes = pick(made[i]);
        // The number is the disc's place in the list, even when an earlier one was skipped, so
        // seed2.cue and seed2.toc come from the same disc.
        if (!bytes.empty() && !fuzzseeds::WriteSeed(folder, "seed" + std::to_string(i) + extension, bytes)) {
            return false;
        }
    }
    return true;
}

// Copies by range, so zero bytes inside the reply are kept.
std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Lowest byte first and always four characters, zeros included: 24 becomes 18 00 00 00.
std::string Le32(std::uint32_t v)
{
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
        static_cast<char>(v >> 24)};
}

// The size field counts the body but not the pad byte that keeps chunks on even offsets: a body of
// 25 stores 25 and takes 8 + 25 + 1 = 34 bytes.
std::string Chunk(const std::string& id, const std::string& body)
{
    return id + Le32(static_cast<std::uint32_t>(body.size())) + body + std::string(body.size() % 2, '\0');
}

// The RIFF size covers the form type and the chunks, not the 8 bytes before them: one fmt chunk
// with a body of 24 takes 32 bytes, so 36 is stored in a file of 44.
std::string CdaForm(const std::string& chunks)
{
    return "RIFF" + Le32(static_cast<std::uint32_t>(4 + chunks.size())) + "CDDA" + chunks;
}

} // namespace

namespace fuzzseeds {

bool WriteCueSeeds(const std::filesystem::path& folder)
{
    // One sheet in each character set a sheet is read in, with "夜明けの歌" and "ソナタ" (whose
    // code page 932 form holds a backslash).
    const std::string cp932 = "TITLE \"\x96\xE9\x96\xBE\x82\xAF\x82\xCC\x89\xCC\"\r\n"
                              "FILE \"C:\\rips\\\x83\x5C\x83\x69\x83\x5E.wav\" WAVE\r\n"
                              "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n";
    std::string utf16 = "\xFF\xFE";
    // The view leaves out the literal's closing NUL, which a loop over the array itself would
    // write into the sheet. Units go out low byte first to match the FF FE mark: U+591C becomes 1C
    // 59.
    for (const char16_t unit : std::u16string_view(u"TITLE \"夜明けの歌\"\r\nFILE \"ソナタ.bin\" BINARY\r\n"
                                                   u"TRACK 01 AUDIO\r\nINDEX 01 00:00:00\r\n")) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
    }
    // E9 followed by a plain letter is not valid UTF-8, and 92 is an apostrophe in Windows-1252
    // but a control in Latin-1. The last seed puts a UTF-8 mark before these same bytes, so mark
    // and content disagree.
    const std::string latin
        = "PERFORMER \"M\xE9lodie Don\x92t\"\nFILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    return WriteDiscSeeds(folder, ".cue", [](const MadeDisc& d) { return d.cueText; })
        && fuzzseeds::WriteSeed(folder, "cp932.cue", cp932)
        && fuzzseeds::WriteSeed(folder, "utf16.cue", utf16)
        && fuzzseeds::WriteSeed(folder, "windows1252.cue", latin)
        && fuzzseeds::WriteSeed(folder, "utf8-mark.cue", "\xEF\xBB\xBF" + latin);
}

bool WriteTocSeeds(const std::filesystem::path& folder)
{
    return WriteDiscSeeds(folder, ".toc", [](const MadeDisc& d) { return Text(d.fullToc); });
}

bool WriteCdTextSeeds(const std::filesystem::path& folder)
{
    // The target takes its first byte as the disc's track count.
    return WriteDiscSeeds(folder, ".cdtext", [](const MadeDisc& d) {
        // A disc without CD-Text must stay empty here; with the count in front it would no longer
        // be skipped and would be saved as a single byte.
        return d.cdText.empty() ? std::string() : static_cast<char>(d.trackCount) + Text(d.cdText);
    });
}

bool WriteSubChannelSeeds(const std::filesystem::path& folder)
{
    // The target's disc: tracks at 0, 40 and 80, the last two with a gap of 10, as an image
    // answers for it (a catalogue number, ISRCs, one with junk, or none at all).
    DiscSpec disc = discmaker::AudioDisc({});
    // Gaps come on top of the lengths: 30, then 10 + 30, then 10 + 40 put the starts at 0, 40 and
    // 80 and the lead-out at 120. The size is 1 only for the first track, as the disc begins with
    // none.
    for (const std::uint32_t sectors : {30u, 30u, 40u}) {
        disc.tracks.emplace_back().sectors = sectors;
        disc.tracks.back().index0Sectors = disc.tracks.size() == 1 ? 0 : 10;
    }
    test::TempDir dir;
    const std::pair<const char*, const char*> codes[]
        = {{"4006381333931", "JPK631400001"}, {"", ""}, {"12345", "junk!"}};
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        disc.catalog = codes[i].first;
        for (auto& track : disc.tracks)
            track.isrc = codes[i].second;
        std::string error;
        const auto image
            = platform::DiscImage::Load(discmaker::WriteDisc(disc, dir.Path(), "sub", error), error);
        auto device = image ? platform::ImageDevice::Open(image) : nullptr;
        // The target lays its own table of contents over these frames, so a disc that ends
        // elsewhere would give seeds that do not fit it.
        if (!device || image->Sessions().front().leadOut != fuzzsubchannel::kLeadOut) {
            std::cerr << "tolvane-fuzz-seeds: the sub-channel disc: " << error << '\n';
            return false;
        }
        // Both replies have fixed places at the front, and bytes that a call does not write stay
        // zero.
        std::vector<std::uint8_t> input(2 * fuzzsubchannel::kReplyBytes);
        std::size_t returned = 0;
        device->ReadSubChannel(
            platform::kSubChannelMcn, 0, std::span(input).first(fuzzsubchannel::kReplyBytes), returned);
        // Track 1 is enough, since the target gives this one reply for every track.
        device->ReadSubChannel(
            platform::kSubChannelIsrc, 1, std::span(input).subspan(fuzzsubchannel::kReplyBytes), returned);
        // One frame for each sector up to the lead-out makes 120, so the target's modulo gives
        // each sector its own Q. The seed comes to 48 + 120 * 16 = 1968 bytes.
        for (std::uint32_t lba = 0; lba < fuzzsubchannel::kLeadOut; ++lba) {
            std::uint8_t q[fuzzsubchannel::kQBytes] = {};
            device->ReadSubQ(lba, q);
            input.insert(input.end(), std::begin(q), std::end(q));
        }
        if (!WriteSeed(folder, "disc" + std::to_string(i) + ".sub", input))
            return false;
    }
    return true;
}

// The bodies sit around the 24-byte limit: exactly 24, one short, and 25, which needs a pad byte.
// In the last seed the one-byte junk chunk takes 10 bytes with its padding, so fmt starts at byte
// 22 instead of 12.
bool WriteCdaSeeds(const std::filesystem::path& folder)
{
    // The check wants a fmt chunk of 24 bytes or more, found past any chunk before it.
    return WriteSeed(folder, "track01.cda", CdaForm(Chunk("fmt ", std::string(24, '\1'))))
        && WriteSeed(folder, "short-fmt.cda", CdaForm(Chunk("fmt ", std::string(23, '\0'))))
        && WriteSeed(folder, "odd-fmt.cda", CdaForm(Chunk("fmt ", std::string(25, '\2'))))
        && WriteSeed(
            folder, "junk-first.cda", CdaForm(Chunk("junk", "x") + Chunk("fmt ", std::string(24, '\3'))));
}

} // namespace fuzzseeds
