#include "cdimport/FlacTrackTags.h"

#include <string>
#include <utility>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdimport/ImportTexts.h"

TrackTags FlacTrackTags(const cdaudio::CDDAFile& player, int n, int total)
{
    TrackTags tags;
    tags.title = cdimport::TrackTitle(player, n);
    tags.artist = cdimport::TrackPerformer(player, n);
    if (tags.artist.empty())
        tags.artist = cdimport::Performer(player);
    tags.album = cdimport::DiscTitle(player);
    tags.albumArtist = cdimport::Performer(player);
    tags.trackNumber = std::to_string(n);
    tags.trackTotal = std::to_string(total);
    tags.genre = cdimport::Genre(player);
    tags.date = cdimport::Year(player);
    tags.discId = cdaudio::DiscIdText(player.GetDiscId());
    return tags;
}

TrackTags FlacAlbumTags(const cdaudio::CDDAFile& player, int first, int total, std::string cueSheet)
{
    TrackTags tags = FlacTrackTags(player, first, total);
    tags.title.clear();
    tags.artist = tags.albumArtist;
    tags.trackNumber.clear();
    tags.isrc.clear();
    tags.preEmphasis = false;
    tags.musicBrainzTrackId.clear();
    tags.musicBrainzReleaseTrackId.clear();
    tags.musicBrainzArtistIds = tags.musicBrainzAlbumArtistIds;
    tags.cueSheet = std::move(cueSheet);
    return tags;
}
