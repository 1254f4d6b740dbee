#pragma once

#include <string>
#include <vector>

namespace cdaudio {
class CDDAFile;
} // namespace cdaudio

namespace shell {

// One playlist row of a CD track.
struct CdTrackRow {
    int number = 0; // the track's number on the disc
    std::string text; // what the row shows
    std::string fileName; // the file the track would be imported as
    std::string path; // what the player opens ("D:\Track01.cdda")
};

// How the rows of a disc are named.
enum class CdRowNaming {
    // CD取込's first listing: every track of the audio range under the disc's own title text
    // ("トラック n" when it has none), as the file name too, until the import names them.
    ImportListing,
    // CD再生 of a disc without titles: its audio tracks as "トラック n".
    Untitled,
    // CD再生 under the titles the player holds (CD-Text, or a lookup's): "%2d title", "%2d title.wav",
    // "トラック n" for a track the titles leave out.
    Titled,
};

// The rows of the disc open in the player, in drive `letter`; data tracks are left out but in
// ImportListing.
std::vector<CdTrackRow> BuildCdTrackRows(const cdaudio::CDDAFile& player, char letter, CdRowNaming naming);
// The row of track `number`.
CdTrackRow BuildCdTrackRow(const cdaudio::CDDAFile& player, char letter, int number, CdRowNaming naming);

} // namespace shell
