/*
 * Fills a file's tags in layers: the player's titles and track table first, then the release's
 * values over them, then the disc's catalogue number as a fallback. The order matters, because a
 * later layer overwrites or tests what an earlier one set. FlacAlbumTags starts from the first
 * track's tags and takes that track's own values out again.
 */
#include "cdimport/FlacTrackTags.h"

#include <string>
#include <utility>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdaudio/MusicBrainzDiscId.h"
#include "cdimport/ImportTexts.h"

namespace {

// What the release the database named the disc by tells of the disc and of track n.
void TakeRelease(const cdaudio::TitleRelease& release, int n, TrackTags& tags)
{
    // A number of zero or less leaves the tag as it was.
    if (release.discNumber > 0)
        tags.discNumber = std::to_string(release.discNumber);
    if (release.discTotal > 0)
        tags.discTotal = std::to_string(release.discTotal);
    // An empty date keeps the player's year, which FlacTrackTags has already put there.
    if (!release.date.empty())
        tags.date = release.date;
    tags.originalDate = release.originalDate;
    tags.barcode = release.barcode;
    tags.label = release.label;
    tags.catalogNumber = release.catalogNumber;
    tags.releaseCountry = release.country;
    tags.musicBrainzAlbumId = release.id;
    tags.musicBrainzReleaseGroupId = release.releaseGroupId;
    tags.musicBrainzAlbumArtistIds = release.artistIds;
    // The list is indexed by track number, so 13 slots serve tracks 1 to 12. Hidden audio, n = 0,
    // leaves here with the disc's values alone.
    if (n < 1 || static_cast<std::size_t>(n) >= release.tracks.size())
        return;
    const cdaudio::ReleaseTrack& track = release.tracks[static_cast<std::size_t>(n)];
    if (!track.isrc.empty())
        tags.isrc = track.isrc;
    tags.musicBrainzTrackId = track.recordingId;
    tags.musicBrainzReleaseTrackId = track.id;
    tags.musicBrainzArtistIds = track.artistIds;
}

} // namespace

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
        // Track 1's ISRC identifies track 1's recording, so hidden audio goes without it, though
        // it takes over that track's pre-emphasis flag.
        if (n != 0)
            tags.isrc = track.isrc;
        tags.preEmphasis = (track.control & cdaudio::CDDAFile::kControlPreEmphasis) != 0;
    }
    // Whichever service named the disc: taggers match files by it.
    tags.musicBrainzDiscId = cdaudio::MusicBrainzDiscId(cdaudio::TocOf(player));
    // Must run before the barcode test: TakeRelease assigns the barcode even when the release has
    // none, which would wipe out a catalogue number set earlier.
    if (player.m_release)
        TakeRelease(*player.m_release, n, tags);
    // The disc's own catalogue number, where nothing better names the release.
    if (tags.barcode.empty())
        tags.barcode = player.m_mcn;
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
    // The artist became the album artist above, so the ids must follow, or they would still name
    // the first track's artists.
    tags.musicBrainzArtistIds = tags.musicBrainzAlbumArtistIds;
    tags.cueSheet = std::move(cueSheet);
    return tags;
}
