#include "cdimport/FlacTrackTags.h"

#include <string>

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
