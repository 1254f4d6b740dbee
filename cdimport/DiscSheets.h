#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The files an import leaves beside the WAV files for other players: a cue sheet and an m3u8
// playlist, both UTF-8, named "<performer> - <title>" as the folder is.
namespace cdimport {

struct SheetTrack {
    int number = 0;
    std::string fileName; // the WAV file's name in the folder
    std::string title;
    std::string performer; // empty: the disc's
    std::string isrc; // empty: none known
    bool preEmphasis = false;
    bool digitalCopy = false; // the disc permits digital copies
    // The gap before INDEX 01 in frames; it lies at the end of the previous track's file.
    std::uint32_t gapFrames = 0;
    std::uint32_t frames = 0; // the file's length in frames: where a gap at its end starts
};

struct SheetDisc {
    std::string performer;
    std::string title;
    std::uint32_t discId = 0; // CDDB
    std::string musicBrainzDiscId; // empty: not computed
    std::string catalog; // the barcode or the disc's catalogue number; empty: none known
    // The files written, in order. Number 0 is the audio hidden before track 1: a file that holds
    // track 1's gap alone.
    std::vector<SheetTrack> tracks;
};

// "<performer> - <title>" made a file name by the import's rules, plus `extension`.
std::string SheetFileName(const SheetDisc& disc, const char* extension);

// CATALOG, PERFORMER, TITLE, REM DISCID, REM MUSICBRAINZ_DISCID, then per track FILE "<name>"
// WAVE, TRACK nn AUDIO, its TITLE, PERFORMER, FLAGS, ISRC and INDEX 01 00:00:00; what is not known
// is left out. A track with a gap has its TRACK line and INDEX 00 in the previous file, at the
// gap's start, and its INDEX 01 in its own file (a gap whose previous file was not written is
// left out). A '"' in a text becomes '”' and a line break a space, so that
// no text can end its field or add a line.
std::string CueSheetText(const SheetDisc& disc);

// What a sheet says of the disc before its first FILE: CATALOG, PERFORMER, TITLE, REM DISCID and
// REM MUSICBRAINZ_DISCID, each only where known.
std::string CueDiscHead(const SheetDisc& disc);

// TRACK nn AUDIO and what the sheet says of the track before its indexes: TITLE, PERFORMER (the
// disc's where the track has none), FLAGS and ISRC.
std::string CueTrackHead(const SheetDisc& disc, const SheetTrack& track);

// The file names in order, one a line.
std::string PlaylistText(const SheetDisc& disc);

} // namespace cdimport
