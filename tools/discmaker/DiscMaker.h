#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Makes test discs: a CUE sheet with its data files, each audio track a tone of its own
// frequency, and the exact bytes a drive reads for every track, for comparisons.
namespace discmaker {

enum class FileFormat {
    Binary, // raw little-endian sectors
    Motorola, // raw big-endian sectors
    Wave, // 44.1 kHz 16-bit stereo WAV files (data tracks still go into a BINARY file)
};

enum class CdTextKind {
    None,
    CueText, // TITLE, PERFORMER, ... lines in the sheet (the image builds one-byte packs)
    RawLatin1, // a CDTEXTFILE of one-byte packs
    RawShiftJis, // a CDTEXTFILE of double-byte packs: the texts are Shift-JIS bytes
};

struct TextFields {
    std::string title;
    std::string performer;
    std::string songwriter;
    std::string composer;
    std::string arranger;
    std::string message;
};

struct TrackSpec {
    std::uint32_t sectors = 300; // from INDEX 01 to the end of the track's data
    bool data = false; // a MODE1/2352 data track instead of audio
    // INDEX 00 sectors before INDEX 01, held in the file (a quiet tone); for track 1 the audio
    // hidden before it.
    std::uint32_t index0Sectors = 0;
    bool silentIndex0 = false; // those sectors hold digital silence instead
    bool preEmphasis = false; // FLAGS PRE
    bool copyPermitted = false; // FLAGS DCP
    std::string isrc; // an ISRC line, as given
    std::uint32_t pregapSectors = 0; // PREGAP: silence before the track that no file holds
    std::uint32_t postgapSectors = 0; // POSTGAP: silence after it that no file holds
    int session = 1; // REM SESSION of the track; sessions count up from 1
    TextFields text;
};

struct DiscSpec {
    std::vector<TrackSpec> tracks;
    FileFormat format = FileFormat::Binary;
    bool filePerTrack = false;
    CdTextKind cdText = CdTextKind::None;
    TextFields discText;
    std::string catalog; // a CATALOG line, as given
};

// Where the image's drive puts things, as absolute addresses (logical sector + 150).
struct Layout {
    std::vector<std::uint32_t> trackStart; // [n - 1] for track n: INDEX 01
    std::vector<std::uint32_t> trackEnd; // next track's start, or its session's lead-out
    std::vector<std::uint32_t> sessionLeadOut; // [s - 1] for session s
};

// A disc of audio tracks with the given lengths in seconds (a second is 75 sectors).
DiscSpec AudioDisc(std::initializer_list<double> seconds);

// The same disc followed by a data session of one data track of `sectors`.
DiscSpec WithDataSession(DiscSpec disc, std::uint32_t sectors = 300);

// Writes `name`.cue and its data files into `folder` (which must exist) and returns the sheet's
// path; empty, with the reason in error, when a file cannot be written.
std::string WriteDisc(
    const DiscSpec& disc, const std::string& folder, const std::string& name, std::string& error);

// The tone frequency of track n in Hz.
double ToneFrequency(int track);

// The bytes a drive reads for track n (1-based) from its INDEX 01 to its end in the table of
// contents: its tone, its POSTGAP, then the next track's PREGAP silence and INDEX 00 sectors.
// Little-endian whatever the file format. Empty for a data track.
std::vector<std::uint8_t> TrackPcm(const DiscSpec& disc, int track);

// The bytes of track n's INDEX 00 sectors as the drive reads them (for track 1: the audio hidden
// before it).
std::vector<std::uint8_t> Index0Pcm(const DiscSpec& disc, int track);

// The addresses the image's table of contents gives, computed from the description alone.
Layout ExpectedLayout(const DiscSpec& disc);

// The CD-Text packs the disc carries (no reply header); empty for CdTextKind::None.
std::vector<std::uint8_t> CdTextPacks(const DiscSpec& disc);

} // namespace discmaker
