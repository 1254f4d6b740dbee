#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace cdaudio {

class CDDAFile;

// One track as the disc's table of contents gives it. Addresses are absolute frames (logical
// sector 0 is address 150). What later readers learn of a track (INDEX 00, ISRC) has its place here.
struct DiscTrack {
    std::uint8_t number = 0;
    std::uint32_t start = 0; // INDEX 01
    std::uint32_t end = 0; // the frame after its last one
    std::uint8_t control = 0; // Q-channel control nibble
    std::uint8_t session = 0;
    bool audio = true;
    // INDEX 00, where the gap before INDEX 01 starts; 0 when the track has none or it is not known.
    std::uint32_t index00 = 0;
    std::string isrc; // twelve characters A-Z/0-9; empty when the disc gives none

    bool PreEmphasis() const { return (control & 0x1) != 0; }
    bool DigitalCopyPermitted() const { return (control & 0x2) != 0; }
};

// The disc's table of contents: the one value from which the disc's identifiers derive (CDDB,
// the checksum database's) and what a title source is given of the disc.
struct DiscToc {
    std::vector<DiscTrack> tracks; // every track in order, data and later sessions too
    // The audio range, as the player's GetAudioTrackRange gives it: the tracks that are played
    // and imported. 0 when the disc has none.
    std::uint8_t firstAudio = 0;
    std::uint8_t lastAudio = 0;
    std::uint32_t leadOut = 0; // the lead-out of the last session
    std::uint32_t sessions = 0;
    std::string mcn; // the disc's catalogue number (13 digits); empty when it gives none

    // The track of that number; null when the table has none.
    const DiscTrack* Track(std::uint32_t number) const;
    // The starts of the audio range's tracks, in order; empty without one.
    std::vector<std::uint32_t> AudioStarts() const;
    // The end of the audio range's last track; 0 without one.
    std::uint32_t AudioEnd() const;
    // The logical sector after the audio range: where reads of audio end.
    std::uint32_t AudioEndSector() const;
    // The starts of every track.
    std::vector<std::uint32_t> AllStarts() const;
};

// The logical sector of an absolute address; 0 for one in the lead-in.
std::uint32_t SectorOf(std::uint32_t address);

// The table of contents of the disc open in the player; empty without a disc.
DiscToc TocOf(const CDDAFile& player);

} // namespace cdaudio
