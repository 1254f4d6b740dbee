/*
 * Builds the cue sheet for an import of one file per track, the playlist and the file name they
 * share. CueDiscHead and CueTrackHead give the parts that the image's sheet uses too; they add no
 * FILE or INDEX lines, since the two layouts differ there. CueSheetText compares neighbouring rows
 * to decide which file a TRACK line falls under, so disc.tracks must be in the order written.
 */
#include "cdimport/DiscSheets.h"

#include <cstdio>

#include "cdaudio/DiscId.h"
#include "cdimport/CueText.h"
#include "cdimport/SanitizeFileName.h"

namespace cdimport {

std::string SheetFileName(const SheetDisc& disc, const char* extension)
{
    std::string name = disc.performer + " - " + disc.title;
    SanitizeFileName(name);
    // Again with the extension: a long name is cut before it, so that the file name stays valid.
    name += extension;
    SanitizeFileName(name);
    return name;
}

std::string CueDiscHead(const SheetDisc& disc)
{
    std::string text;
    if (!disc.catalog.empty())
        text += "CATALOG " + disc.catalog + "\n";
    text += "PERFORMER " + CueQuoted(disc.performer) + "\n";
    text += "TITLE " + CueQuoted(disc.title) + "\n";
    text += "REM DISCID " + cdaudio::DiscIdText(disc.discId) + "\n";
    if (!disc.musicBrainzDiscId.empty())
        text += "REM MUSICBRAINZ_DISCID " + disc.musicBrainzDiscId + "\n";
    return text;
}

std::string CueTrackHead(const SheetDisc& disc, const SheetTrack& track)
{
    char number[8];
    std::snprintf(number, sizeof number, "%02d", track.number);
    std::string text = std::string("  TRACK ") + number + " AUDIO\n";
    text += "    TITLE " + CueQuoted(track.title) + "\n";
    text += "    PERFORMER " + CueQuoted(track.performer.empty() ? disc.performer : track.performer) + "\n";
    text += CueFlags(track.digitalCopy, track.preEmphasis);
    if (!track.isrc.empty())
        text += "    ISRC " + track.isrc + "\n";
    return text;
}

std::string CueSheetText(const SheetDisc& disc)
{
    std::string text = CueDiscHead(disc);
    for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
        const SheetTrack& track = disc.tracks[i];
        const SheetTrack* previous = i > 0 ? &disc.tracks[i - 1] : nullptr;
        // The gap can be placed when the previous row is the track just before on the disc and its
        // file is long enough to hold it. If track 3 was not written, track 4's gap has no file
        // and is dropped.
        const bool gapInPrevious = track.gapFrames > 0 && previous != nullptr
            && previous->number + 1 == track.number && previous->frames >= track.gapFrames;
        if (!gapInPrevious)
            text += "FILE " + CueQuoted(track.fileName) + " WAVE\n";
        if (track.number == 0)
            continue; // the hidden audio's file holds the next track's gap alone
        text += CueTrackHead(disc, track);
        if (gapInPrevious) {
            // A previous file of 15000 frames and a gap of 150 put INDEX 00 at 14850, written
            // 03:18:00. The new FILE line must come after it, because INDEX 01 counts from the new
            // file's start.
            text += "    INDEX 00 " + CueTime(previous->frames - track.gapFrames) + "\n";
            text += "FILE " + CueQuoted(track.fileName) + " WAVE\n";
        }
        text += "    INDEX 01 00:00:00\n";
    }
    return text;
}

std::string PlaylistText(const SheetDisc& disc)
{
    std::string text;
    for (const SheetTrack& track : disc.tracks)
        text += track.fileName + "\n";
    return text;
}

} // namespace cdimport
