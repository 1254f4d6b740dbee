#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cdimport/DiscSheets.h"
#include "encode/FlacCueSheet.h"

namespace cdaudio {
struct DiscToc;
}

// The image-and-cue import's one file: the disc's audio tracks in a row, from the first one's
// INDEX 01 to the last one's end, each track's gap before INDEX 01 at the end of the track before
// it, as on the disc. Its cue sheet is written beside it and inside it.
namespace cdimport {

struct DiscImage {
    SheetDisc disc; // every audio track, each with the image's file name
    std::string fileName; // "<performer> - <title>.flac"
    std::vector<std::uint32_t> starts; // each track's INDEX 01, in sectors from the file's start
    std::uint32_t sectors = 0; // the file's length
    std::uint32_t firstAddress = 0; // the disc address of the file's first sector
};

// The image of the audio range of `toc`. `titles` gives the disc's texts and, by number, the
// tracks' titles and performers; the table gives the rest (gaps, ISRC, flags, catalogue number).
DiscImage MakeDiscImage(const cdaudio::DiscToc& toc, const SheetDisc& titles);

// The sheet of the one file: CATALOG, PERFORMER, TITLE, REM DISCID (and REM MUSICBRAINZ_DISCID),
// FILE "<name>" WAVE, then per track TRACK nn AUDIO, TITLE, PERFORMER, FLAGS, ISRC, INDEX 00 where
// the track has a gap in the file and INDEX 01. Without a byte-order mark.
std::string ImageCueSheetText(const DiscImage& image);
// The cue sheet file: UTF-8 with a byte-order mark, so that players on every system read it so.
std::string ImageCueSheetFile(const DiscImage& image);

// The same points as FLAC's CUESHEET block records them, in samples.
FlacCueSheet ImageFlacCueSheet(const DiscImage& image);

} // namespace cdimport
