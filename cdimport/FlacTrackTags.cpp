#include "cdimport/FlacTrackTags.h"

#include <string>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdimport/ImportTexts.h"

TrackTags FlacTrackTags(const cdaudio::CDDAFile& player, int n, int total)
{
    // Track 0, the audio hidden before track 1, goes under track 1's names.
    const int named = n == 0 ? 1 : n;
    TrackTags tags;
    tags.title = cdimport::TrackTitle(player, named) + (n == 0 ? std::string(cdimport::kHiddenSuffix) : "");
    tags.artist = cdimport::TrackPerformer(player, named);
    if (tags.artist.empty())
        tags.artist = cdimport::Performer(player);
    tags.album = cdimport::DiscTitle(player);
    tags.albumArtist = cdimport::Performer(player);
    tags.trackNumber = std::to_string(n);
    tags.trackTotal = std::to_string(total);
    tags.genre = cdimport::Genre(player);
    tags.date = cdimport::Year(player);
    tags.discId = cdaudio::DiscIdText(player.GetDiscId());
    if (named < static_cast<int>(cdaudio::CDDAFile::kTrackSlots)) {
        const cdaudio::CDTrackEntry& track = player.m_tracks[static_cast<std::size_t>(named)];
        if (n != 0)
            tags.isrc = track.isrc;
        tags.preEmphasis = (track.control & cdaudio::CDDAFile::kControlPreEmphasis) != 0;
    }
    // The disc's own catalogue number, where nothing better names the release.
    if (tags.barcode.empty())
        tags.barcode = player.m_mcn;
    return tags;
}
