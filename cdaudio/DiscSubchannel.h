#pragma once

namespace cdaudio {

class CDDAFile;

// What the Q sub-channel tells of the disc open in the player, beyond its table of contents: the
// catalogue number (m_mcn), each audio track's ISRC and where its gap starts (INDEX 00), into the
// track table. Asking costs drive time (seeks for every gap), so the import asks and playback
// does not. A drive that has none of it, or answers junk, leaves the fields empty; a drive that
// gives no Q of a sector leaves the gaps unknown (0). Track 1's gap is the range before its
// INDEX 01 when that lies past the two seconds every disc has.
void ReadDiscSubchannel(CDDAFile& player);

} // namespace cdaudio
