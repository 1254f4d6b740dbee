#pragma once

#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <string>

struct PlaylistRow;

namespace desktop {

// mpris:trackid when no row is current.
inline constexpr char kNoTrackId[] = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

// The object path that names a row to remote controls: it stays with the row through moves.
QString TrackIdOf(std::uint64_t rowId);

// The MPRIS metadata of a row: its track id, length, title, artist, album, track number, the
// file's URL (not for a CD track, whose album folder is not known) and, when `artPath` is not
// empty, the picture's URL.
QVariantMap TrackMetadata(const PlaylistRow& row, const std::string& artPath);

// The metadata when no row is current: only the "no track" id.
QVariantMap NoTrackMetadata();

} // namespace desktop
