#include "cdimport/DiscSheets.h"

#include <cstdio>

#include "cdaudio/DiscId.h"
#include "cdimport/SanitizeFileName.h"

namespace cdimport {
namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += "\u201D";
        else if (c == '\r' || c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

std::string Flags(const SheetTrack& track)
{
    if (!track.preEmphasis && !track.digitalCopy)
        return {};
    std::string flags = "    FLAGS";
    if (track.digitalCopy)
        flags += " DCP";
    if (track.preEmphasis)
        flags += " PRE";
    return flags + "\n";
}

} // namespace

std::string SheetFileName(const SheetDisc& disc, const char* extension)
{
    std::string name = disc.performer + " - " + disc.title;
    SanitizeFileName(name);
    // Again with the extension: a long name is cut before it, so that the file name stays valid.
    name += extension;
    SanitizeFileName(name);
    return name;
}

std::string CueSheetText(const SheetDisc& disc)
{
    std::string text;
    if (!disc.catalog.empty())
        text += "CATALOG " + disc.catalog + "\n";
    text += "PERFORMER " + Quoted(disc.performer) + "\n";
    text += "TITLE " + Quoted(disc.title) + "\n";
    text += "REM DISCID " + cdaudio::DiscIdText(disc.discId) + "\n";
    if (!disc.musicBrainzDiscId.empty())
        text += "REM MUSICBRAINZ_DISCID " + disc.musicBrainzDiscId + "\n";
    for (const SheetTrack& track : disc.tracks) {
        char number[8];
        std::snprintf(number, sizeof number, "%02d", track.number);
        text += "FILE " + Quoted(track.fileName) + " WAVE\n";
        text += std::string("  TRACK ") + number + " AUDIO\n";
        text += "    TITLE " + Quoted(track.title) + "\n";
        text += "    PERFORMER " + Quoted(track.performer.empty() ? disc.performer : track.performer) + "\n";
        text += Flags(track);
        if (!track.isrc.empty())
            text += "    ISRC " + track.isrc + "\n";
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
