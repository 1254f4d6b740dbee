/*
 * Builds the comment list in one pass over a fixed table that pairs field names with the addresses
 * of the text members, then appends the two artist lists. The table's row order is the output
 * order, so moving a row reorders the comments.
 */
#include "encode/TrackTags.h"

#include <array>

std::vector<std::pair<std::string_view, std::string>> VorbisComments(const TrackTags& tags)
{
    // The field names the common taggers write and read.
    const std::array<std::pair<std::string_view, const std::string*>, 24> fields = {{
        {"TITLE", &tags.title},
        {"ARTIST", &tags.artist},
        {"ALBUM", &tags.album},
        {"ALBUMARTIST", &tags.albumArtist},
        {"TRACKNUMBER", &tags.trackNumber},
        {"TRACKTOTAL", &tags.trackTotal},
        {"DISCNUMBER", &tags.discNumber},
        {"DISCTOTAL", &tags.discTotal},
        {"DATE", &tags.date},
        {"ORIGINALDATE", &tags.originalDate},
        {"GENRE", &tags.genre},
        {"CDDB_DISCID", &tags.discId},
        {"ISRC", &tags.isrc},
        {"BARCODE", &tags.barcode},
        {"LABEL", &tags.label},
        {"CATALOGNUMBER", &tags.catalogNumber},
        {"RELEASECOUNTRY", &tags.releaseCountry},
        {"MUSICBRAINZ_DISCID", &tags.musicBrainzDiscId},
        {"MUSICBRAINZ_ALBUMID", &tags.musicBrainzAlbumId},
        {"MUSICBRAINZ_RELEASEGROUPID", &tags.musicBrainzReleaseGroupId},
        {"MUSICBRAINZ_TRACKID", &tags.musicBrainzTrackId},
        {"MUSICBRAINZ_RELEASETRACKID", &tags.musicBrainzReleaseTrackId},
        {"CUESHEET", &tags.cueSheet},
        {"PRE_EMPHASIS", nullptr},
    }};
    std::vector<std::pair<std::string_view, std::string>> comments;
    for (const auto& [name, value] : fields) {
        // A null address marks the one row whose value is a flag and not a text. It is written as
        // "1" when set and left out when not.
        if (value == nullptr) {
            if (tags.preEmphasis)
                comments.emplace_back(name, "1");
        } else if (!value->empty()) {
            // The value is copied, and the name is a view of a string literal, so the result stays
            // valid after `tags` is gone.
            comments.emplace_back(name, *value);
        }
    }
    // Two ids give two comments of the same name, in list order, which is how Vorbis comments hold
    // several values.
    for (const std::string& id : tags.musicBrainzArtistIds)
        comments.emplace_back("MUSICBRAINZ_ARTISTID", id);
    for (const std::string& id : tags.musicBrainzAlbumArtistIds)
        comments.emplace_back("MUSICBRAINZ_ALBUMARTISTID", id);
    return comments;
}
