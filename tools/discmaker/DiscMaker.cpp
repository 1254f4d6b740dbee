/*
 * Turns a DiscSpec into a CUE sheet with its data files and, separately, computes the addresses
 * and bytes a reader of that disc must get. WriteDisc works out the layout, groups the tracks into
 * files, builds each file in memory, and writes the sheet last. ExpectedLayout, TrackPcm and
 * CdTextPacks work from the same description without reading what was written, so a test can
 * compare them with an image. The two sides share the tone and INDEX 00 helpers and hold no state
 * between calls. They must agree on one rule: pregaps and postgaps take up addresses but no file
 * bytes, while INDEX 00 sectors of audio take up both.
 */
#include "tools/discmaker/DiscMaker.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string_view>

#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/CdTextPacks.h"

namespace discmaker {
namespace {

using platform::kCdFramesPerSector, platform::kCdLeadInSectors, platform::kCdSectorBytes;
using platform::kCdSectorsPerMinute, platform::kCdSectorsPerSecond;

// At 75 sectors a second this makes 588 stereo frames a sector, so a tone of sectors *
// kCdFramesPerSector frames fills whole sectors.
constexpr std::uint32_t kSampleRate = 44100;
constexpr std::uint32_t kFirstSessionGap = 11400; // lead-out, lead-in and pregap of an enhanced CD
// A later session's lead-out lasts 30 seconds where the first one's lasts 90, hence 4500 sectors
// fewer.
constexpr std::uint32_t kLaterSessionGap = 6900;
// Peak of the left channel. It stays well inside the 16-bit range, which matters because
// AppendLe16 wraps larger values and does not clamp them.
constexpr double kAmplitude = 12000.0;
constexpr double kIndex0Gain
    = 0.125; // INDEX 00 sectors hold a quiet tone, not silence, so that misplaced ones show

// The value passes through int16_t so that a negative sample keeps its two's complement bits: -2
// becomes 0xFFFE and is stored as FE FF.
void AppendLe16(std::vector<std::uint8_t>& out, int value)
{
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Left a sine, right a cosine at half level: a swapped or shifted channel does not compare equal.
void AppendTone(std::vector<std::uint8_t>& out, int track, std::uint32_t frames, double gain)
{
    // Radians per frame. The phase starts at zero on each call, so an INDEX 00 tone and the
    // track's own tone each begin with left at 0 and right at its peak; at full gain the first
    // frame is 0, 6000.
    const double step = 2.0 * std::numbers::pi * ToneFrequency(track) / kSampleRate;
    // Four bytes a frame: two channels of 16 bits. Widening to size_t before the multiplication
    // keeps it from overflowing 32 bits.
    out.reserve(out.size() + std::size_t {frames} * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // Multiplied out from the frame number and not summed up, so rounding errors do not pile
        // up over a long track.
        const double phase = step * i;
        AppendLe16(out, static_cast<int>(std::lround(kAmplitude * gain * std::sin(phase))));
        AppendLe16(out, static_cast<int>(std::lround(kAmplitude * gain * 0.5 * std::cos(phase))));
    }
}

// Puts the tens in the high nibble and the units in the low one: 59 becomes 0x59. The value must
// be below 100 for the result to fit the single byte the callers store.
int Bcd(std::uint32_t value)
{
    return static_cast<int>((value / 10) << 4 | value % 10);
}

// A MODE1/2352 sector: sync, header with its address, a pattern as user data, no EDC/ECC.
void AppendDataSector(std::vector<std::uint8_t>& out, std::uint32_t address)
{
    const std::size_t at = out.size();
    // The zero fill also supplies the bytes that are not set below: the first and last of the 12
    // sync bytes, and the 288 bytes after the user data.
    out.resize(at + kCdSectorBytes, 0);
    for (int i = 1; i <= 10; ++i) {
        out[at + static_cast<std::size_t>(i)] = 0xFF;
    }
    // The address is absolute, 150 for logical sector 0, as ExpectedLayout counts. Address 4650
    // gives 01 02 00: one minute, then 150 left over, which is two seconds and no frames.
    out[at + 12] = static_cast<std::uint8_t>(Bcd(address / kCdSectorsPerMinute));
    out[at + 13] = static_cast<std::uint8_t>(Bcd(address % kCdSectorsPerMinute / kCdSectorsPerSecond));
    out[at + 14] = static_cast<std::uint8_t>(Bcd(address % kCdSectorsPerSecond));
    out[at + 15] = 1;
    for (std::size_t i = 0; i < 2048; ++i) {
        // Only the low byte is kept, so the pattern starts one higher in each following sector.
        // Sector 150 begins with 0x96 and sector 151 with 0x97, which makes a read that is off by
        // one sector show up.
        out[at + 16 + i] = static_cast<std::uint8_t>(address + i);
    }
}

// Takes a plain count of sectors, a length or a position within a file, with no 150 added: 4575
// gives 01:01:00. The buffer holds the longest text a 32-bit count can produce.
std::string Msf(std::uint32_t frames)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", frames / kCdSectorsPerMinute,
        frames % kCdSectorsPerMinute / kCdSectorsPerSecond, frames % kCdSectorsPerSecond);
    return text;
}

// Shifts the bytes out one by one, so the result does not depend on the byte order of the host.
void WriteLe32(std::ostream& out, std::uint32_t v)
{
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
        static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24)};
    out.write(bytes, 4);
}

void WriteWaveHeader(std::ostream& out, std::uint32_t dataBytes)
{
    out.write("RIFF", 4);
    // The RIFF size counts everything after itself: 4 bytes of WAVE, 24 of the format chunk and 8
    // of the data chunk's header, then the samples.
    WriteLe32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    WriteLe32(out, 16);
    // Must describe exactly what AppendTone produces, 44.1 kHz 16-bit stereo. The casts are there
    // because values above 127 may not be narrowed to a signed char inside braces.
    const char format[16]
        = {1, 0, 2, 0, 0x44, static_cast<char>(0xAC), 0, 0, 0x10, static_cast<char>(0xB1), 2, 0, 4, 0, 16, 0};
    out.write(format, sizeof format);
    out.write("data", 4);
    WriteLe32(out, dataBytes);
}

// Consecutive tracks that share a data file.
struct FileGroup {
    std::string name;
    // The word written after the file name in the sheet. It also decides whether the file gets a
    // WAV header or has its bytes swapped.
    const char* type = "BINARY";
    bool dataFile = false; // holds a data track of a disc whose audio is not BINARY
    std::vector<int> tracks; // 0-based
};

// BINARY discs keep everything in one file; other formats keep their audio together and give
// every data track a BINARY file of its own.
std::vector<FileGroup> GroupFiles(const DiscSpec& disc, const std::string& name)
{
    std::vector<FileGroup> groups;
    for (int t = 0; t < static_cast<int>(disc.tracks.size()); ++t) {
        const bool data = disc.tracks[static_cast<std::size_t>(t)].data;
        // A track can join only the file just before it, so the files keep the order of the disc.
        // A WAVE disc of audio, audio, data, audio named "x" gives x.wav with tracks 1 and 2,
        // x-03.bin, and x-04.wav, because audio may not follow data into its file.
        const bool joins = !disc.filePerTrack && !groups.empty()
            && (disc.format == FileFormat::Binary || (!data && !groups.back().dataFile));
        if (joins) {
            groups.back().tracks.push_back(t);
            continue;
        }
        FileGroup group;
        // Stays false on a BINARY disc, where audio and data share one file.
        group.dataFile = data && disc.format != FileFormat::Binary;
        if (!data && disc.format == FileFormat::Motorola) {
            group.type = "MOTOROLA";
        } else if (!data && disc.format == FileFormat::Wave) {
            group.type = "WAVE";
        }
        char suffix[16];
        // The number is that of the first track in the file, not a count of files.
        std::snprintf(suffix, sizeof suffix, "-%02d", t + 1);
        // Compared as a string_view because == on two char pointers would compare addresses, not
        // text.
        const bool wave = std::string_view(group.type) == "WAVE";
        group.name = name + (groups.empty() && !disc.filePerTrack ? "" : suffix) + (wave ? ".wav" : ".bin");
        group.tracks.push_back(t);
        groups.push_back(std::move(group));
    }
    return groups;
}

// Lays the tracks end to end in the order WriteDisc counts positions for the sheet: INDEX 00
// sectors, then the track itself. Pregaps and postgaps are left out here because the sheet
// announces them with lines of their own.
std::vector<std::uint8_t> FileBytes(const DiscSpec& disc, const FileGroup& group, const Layout& layout)
{
    std::vector<std::uint8_t> bytes;
    for (const int t : group.tracks) {
        const TrackSpec& track = disc.tracks[static_cast<std::size_t>(t)];
        if (track.data) {
            const std::uint32_t start = layout.trackStart[static_cast<std::size_t>(t)];
            for (std::uint32_t s = 0; s < track.sectors; ++s) {
                // The sector headers carry disc addresses, not positions in the file, which is why
                // the layout is needed here.
                AppendDataSector(bytes, start + s);
            }
            continue;
        }
        const std::vector<std::uint8_t> index0 = Index0Pcm(disc, t + 1);
        bytes.insert(bytes.end(), index0.begin(), index0.end());
        AppendTone(bytes, t + 1, track.sectors * kCdFramesPerSector, 1.0);
    }
    // The samples are built little-endian and swapped in one pass at the end. That is right for
    // the whole file, since a MOTOROLA group never holds a data track.
    if (std::string_view(group.type) == "MOTOROLA") {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            std::swap(bytes[i], bytes[i + 1]);
        }
    }
    return bytes;
}

platform::CdTextBlock TextBlock(const DiscSpec& disc)
{
    platform::CdTextBlock block;
    block.firstTrack = 1;
    block.lastTrack = static_cast<std::uint8_t>(disc.tracks.size());
    // With the other kinds the block keeps its default character code, language and one-byte
    // texts.
    if (disc.cdText == CdTextKind::RawShiftJis) {
        block.doubleByte = true;
        block.characterCode = platform::kCdTextCharsetMsJis;
        block.language = 0x69; // Japanese
    }
    // Returns pointers, so no text is copied before it goes into its row. The order of the six
    // decides which row of block.texts a field lands in.
    auto fields = [](const TextFields& f) {
        return std::array<const std::string*, 6> {
            &f.title, &f.performer, &f.songwriter, &f.composer, &f.arranger, &f.message};
    };
    for (std::size_t field = 0; field < 6; ++field) {
        auto& row = block.texts[field];
        // Entry 0 of a row is the disc's text and entry n is track n's. Empty texts are pushed
        // too, or the later entries would move to the wrong track.
        row.push_back(*fields(disc.discText)[field]);
        for (const TrackSpec& track : disc.tracks) {
            row.push_back(*fields(track.text)[field]);
        }
    }
    return block;
}

// Serves both levels of the sheet: the disc's texts go before the first FILE without indent, a
// track's texts under its TRACK line. Empty fields produce no line.
void WriteTexts(std::ostream& cue, const TextFields& text, const char* indent)
{
    const std::pair<const char*, const std::string*> lines[] = {
        {"TITLE", &text.title},
        {"PERFORMER", &text.performer},
        {"SONGWRITER", &text.songwriter},
        {"COMPOSER", &text.composer},
        {"ARRANGER", &text.arranger},
        {"MESSAGE", &text.message},
    };
    for (const auto& [command, value] : lines) {
        if (!value->empty()) {
            cue << indent << command << " \"" << *value << "\"\n";
        }
    }
}

bool WriteFile(
    const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, bool wave, std::string& error)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (wave) {
        WriteWaveHeader(out, static_cast<std::uint32_t>(bytes.size()));
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // RIFF chunks are padded to an even length. The tone files are whole four-byte frames, so they
    // get no pad byte.
    if (wave && bytes.size() % 2 != 0) {
        out.put(0);
    }
    // Closing flushes what is still buffered, so the single check after it covers a failed open, a
    // failed write and a failed flush alike.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace

double ToneFrequency(int track)
{
    // Six tracks make an octave, a whole tone apart: track 1 is 220 Hz, track 2 about 247 Hz and
    // track 7 440 Hz. Dividing by 6.0 and not 6 keeps the steps within the octave.
    return 220.0 * std::pow(2.0, (track - 1) / 6.0);
}

DiscSpec AudioDisc(std::initializer_list<double> seconds)
{
    DiscSpec disc;
    for (const double s : seconds) {
        TrackSpec track;
        // Rounds to the nearest sector, halves upwards: 2.5 seconds is 187.5 sectors and becomes
        // 188.
        track.sectors = static_cast<std::uint32_t>(std::lround(s * kCdSectorsPerSecond));
        disc.tracks.push_back(track);
    }
    return disc;
}

DiscSpec WithDataSession(DiscSpec disc, std::uint32_t sectors)
{
    TrackSpec data;
    data.data = true;
    data.sectors = sectors;
    // On an empty disc the data track becomes session 1, which leaves a disc of a single session.
    data.session = disc.tracks.empty() ? 1 : disc.tracks.back().session + 1;
    disc.tracks.push_back(data);
    return disc;
}

Layout ExpectedLayout(const DiscSpec& disc)
{
    Layout layout;
    // Counts logical sectors; 150 is added only when an address is stored. Two tracks of 300
    // sectors, the second with a PREGAP of 150 and 75 sectors of INDEX 00, start at 150 and 675,
    // and the lead-out is at 975.
    std::uint32_t lba = 0;
    int session = disc.tracks.empty() ? 1 : disc.tracks.front().session;
    for (const TrackSpec& track : disc.tracks) {
        if (track.session != session) {
            // The old session's lead-out is stored before the gap is added, and the size test
            // relies on that: one entry means the first session has just ended. After 300 sectors
            // of audio the lead-out is at 450 and a data session starts at 11850.
            layout.sessionLeadOut.push_back(lba + kCdLeadInSectors);
            lba += layout.sessionLeadOut.size() == 1 ? kFirstSessionGap : kLaterSessionGap;
            session = track.session;
        }
        // index0Sectors is ignored for a data track, as it is in the file and in the sheet. All
        // three have to agree or every later address would be off.
        lba += track.pregapSectors + (track.data ? 0 : track.index0Sectors);
        layout.trackStart.push_back(lba + kCdLeadInSectors);
        lba += track.sectors + track.postgapSectors;
    }
    layout.sessionLeadOut.push_back(lba + kCdLeadInSectors);
    for (std::size_t t = 0; t < disc.tracks.size(); ++t) {
        // Needs a second pass, because a track ends where the next one starts or at a lead-out
        // that comes later. Indexing by the session difference requires session numbers that rise
        // by one without skipping any.
        const bool nextInSession
            = t + 1 < disc.tracks.size() && disc.tracks[t + 1].session == disc.tracks[t].session;
        layout.trackEnd.push_back(nextInSession ? layout.trackStart[t + 1]
                                                : layout.sessionLeadOut[static_cast<std::size_t>(
                                                    disc.tracks[t].session - disc.tracks.front().session)]);
    }
    return layout;
}

// The length always matches trackEnd - trackStart for an audio track. In the example of
// ExpectedLayout, track 1 gives 300 + 150 + 75 = 525 sectors. A track number outside the disc
// gives an empty result.
std::vector<std::uint8_t> TrackPcm(const DiscSpec& disc, int track)
{
    std::vector<std::uint8_t> pcm;
    if (track < 1 || track > static_cast<int>(disc.tracks.size())) {
        return pcm;
    }
    const auto index = static_cast<std::size_t>(track - 1);
    const TrackSpec& spec = disc.tracks[index];
    if (spec.data) {
        return pcm;
    }
    AppendTone(pcm, track, spec.sectors * kCdFramesPerSector, 1.0);
    pcm.resize(pcm.size() + std::size_t {spec.postgapSectors} * kCdSectorBytes, 0);
    // The last track of a session ends at the lead-out, so nothing of the next session's first
    // track belongs to it.
    if (index + 1 < disc.tracks.size() && disc.tracks[index + 1].session == spec.session) {
        const TrackSpec& next = disc.tracks[index + 1];
        pcm.resize(pcm.size() + std::size_t {next.pregapSectors} * kCdSectorBytes, 0);
        const std::vector<std::uint8_t> index0 = Index0Pcm(disc, track + 1);
        pcm.insert(pcm.end(), index0.begin(), index0.end());
    }
    return pcm;
}

// FileBytes writes these same bytes into the file and TrackPcm appends them to the track before,
// so a change here moves both sides of a comparison. Empty for a data track or a number outside
// the disc.
std::vector<std::uint8_t> Index0Pcm(const DiscSpec& disc, int track)
{
    std::vector<std::uint8_t> pcm;
    if (track < 1 || track > static_cast<int>(disc.tracks.size())) {
        return pcm;
    }
    const TrackSpec& spec = disc.tracks[static_cast<std::size_t>(track - 1)];
    if (spec.data) {
        return pcm;
    }
    if (spec.silentIndex0) {
        pcm.resize(std::size_t {spec.index0Sectors} * kCdSectorBytes, 0);
    } else {
        AppendTone(pcm, track, spec.index0Sectors * kCdFramesPerSector, kIndex0Gain);
    }
    return pcm;
}

// With CueText the packs are only handed to the caller, as WriteDisc puts text lines into the
// sheet and no pack file beside it.
std::vector<std::uint8_t> CdTextPacks(const DiscSpec& disc)
{
    if (disc.cdText == CdTextKind::None) {
        return {};
    }
    const platform::CdTextBlock block = TextBlock(disc);
    return platform::BuildCdTextPacks(std::span(&block, 1));
}

// The sheet is written after all the files it names. A failure on the way returns an empty path
// and leaves the files written so far in the folder.
std::string WriteDisc(
    const DiscSpec& disc, const std::string& folder, const std::string& name, std::string& error)
{
    const std::filesystem::path dir(folder);
    const Layout layout = ExpectedLayout(disc);
    const bool multiSession
        = !disc.tracks.empty() && disc.tracks.back().session != disc.tracks.front().session;
    std::ostringstream cue;
    cue << "REM made by the test disc maker\n";
    if (!disc.catalog.empty()) {
        cue << "CATALOG " << disc.catalog << "\n";
    }
    if (disc.cdText == CdTextKind::CueText) {
        WriteTexts(cue, disc.discText, "");
    } else if (disc.cdText != CdTextKind::None) {
        const std::string cdtName = name + ".cdt";
        const std::vector<std::uint8_t> packs = CdTextPacks(disc);
        if (!WriteFile(dir / cdtName, packs, false, error)) {
            return {};
        }
        cue << "CDTEXTFILE \"" << cdtName << "\"\n";
    }
    // No session has the number 0, so on a disc of several sessions the first track also gets its
    // REM SESSION line.
    int session = 0;
    for (const FileGroup& group : GroupFiles(disc, name)) {
        const bool wave = std::string_view(group.type) == "WAVE";
        if (!WriteFile(dir / group.name, FileBytes(disc, group, layout), wave, error)) {
            return {};
        }
        cue << "FILE \"" << group.name << "\" " << group.type << "\n";
        // Sectors from the start of the current file. It restarts with each FILE line because
        // INDEX times are relative to the file.
        std::uint32_t position = 0;
        for (const int t : group.tracks) {
            const TrackSpec& track = disc.tracks[static_cast<std::size_t>(t)];
            if (multiSession && track.session != session) {
                char rem[32];
                std::snprintf(rem, sizeof rem, "  REM SESSION %02d\n", track.session);
                cue << rem;
            }
            session = track.session;
            char line[32];
            std::snprintf(line, sizeof line, "  TRACK %02d %s\n", t + 1, track.data ? "MODE1/2352" : "AUDIO");
            cue << line;
            if (disc.cdText == CdTextKind::CueText) {
                WriteTexts(cue, track.text, "    ");
            }
            if (track.preEmphasis || track.copyPermitted) {
                cue << "    FLAGS" << (track.copyPermitted ? " DCP" : "") << (track.preEmphasis ? " PRE" : "")
                    << "\n";
            }
            if (!track.isrc.empty()) {
                cue << "    ISRC " << track.isrc << "\n";
            }
            if (track.pregapSectors > 0) {
                cue << "    PREGAP " << Msf(track.pregapSectors) << "\n";
            }
            const std::uint32_t index0 = track.data ? 0 : track.index0Sectors;
            if (index0 > 0) {
                cue << "    INDEX 00 " << Msf(position) << "\n";
            }
            // With a first track of 300 sectors and 75 sectors of INDEX 00 before the second in
            // the same file, track 2 gets INDEX 00 at 00:04:00 and INDEX 01 at 00:05:00.
            cue << "    INDEX 01 " << Msf(position + index0) << "\n";
            if (track.postgapSectors > 0) {
                cue << "    POSTGAP " << Msf(track.postgapSectors) << "\n";
            }
            // Pregap and postgap are not added: they are silence the file does not hold.
            position += index0 + track.sectors;
        }
    }
    const std::filesystem::path cuePath = dir / (name + ".cue");
    const std::string text = cue.str();
    if (!WriteFile(cuePath, std::vector<std::uint8_t>(text.begin(), text.end()), false, error)) {
        return {};
    }
    return cuePath.string();
}

} // namespace discmaker
