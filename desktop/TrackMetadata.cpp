/*
 * Turns a playlist row into the property map that MPRIS clients read. Tags come first, and the
 * row's own title, performer or CD track name fills in where a tag is missing or empty. Values
 * that stay unknown are left out of the map, except the track id and title, which are set for
 * every row.
 */
#include "desktop/TrackMetadata.h"

#include <QDBusObjectPath>
#include <QStringList>
#include <QUrl>
#include <charconv>
#include <string_view>

#include "cdaudio/CDDAFile.h"
#include "shell/PlaylistRow.h"

namespace desktop {
namespace {

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The value of tag `name` (case-insensitive, as Vorbis comments are), or empty.
std::string TagValue(const PlaylistRow& row, std::string_view name)
{
    // The first tag of that name wins, even when its value is empty.
    for (const PlaylistRow::Tag& tag : row.tags) {
        if (QString::fromStdString(tag.first).compare(FromUtf8(name), Qt::CaseInsensitive) == 0)
            return tag.second;
    }
    return {};
}

// "7" or "7/12" as tags write it; 0 when there is none.
int TrackNumber(const PlaylistRow& row)
{
    const std::string text = TagValue(row, "TRACKNUMBER");
    // from_chars stops at the first character that is no digit, so "7/12" gives 7 and "A1" leaves
    // 0.
    int number = 0;
    if (!text.empty())
        std::from_chars(text.data(), text.data() + text.size(), number);
    // A CD track without a usable tag takes its number from its name.
    if (number <= 0 && cdaudio::CDDAFile::IsTrackName(row.path))
        number = static_cast<int>(cdaudio::CDDAFile::TrackNumberOf(row.path));
    return number > 0 ? number : 0;
}

QString FileUrl(const std::string& path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded());
}

} // namespace

QString TrackIdOf(std::uint64_t rowId)
{
    return QStringLiteral("/org/tolvane/Tolvane/Track/%1").arg(rowId);
}

QVariantMap TrackMetadata(const PlaylistRow& row, const std::string& artPath)
{
    QVariantMap metadata;
    // MPRIS wants a D-Bus object path here, not a plain string.
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(TrackIdOf(row.id))));
    // MPRIS counts in microseconds: 180000 ms become 180000000. The value is widened before it is
    // multiplied.
    if (row.lengthMs && *row.lengthMs > 0)
        metadata.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(*row.lengthMs) * 1000);
    const std::string title = TagValue(row, "TITLE");
    metadata.insert(QStringLiteral("xesam:title"), FromUtf8(title.empty() ? row.title : title));
    const std::string artist = TagValue(row, "ARTIST");
    // The artist is a list in MPRIS, even for one name.
    if (!artist.empty() || !row.performer.empty())
        metadata.insert(
            QStringLiteral("xesam:artist"), QStringList {FromUtf8(artist.empty() ? row.performer : artist)});
    if (const std::string album = TagValue(row, "ALBUM"); !album.empty())
        metadata.insert(QStringLiteral("xesam:album"), FromUtf8(album));
    if (const int number = TrackNumber(row); number > 0)
        metadata.insert(QStringLiteral("xesam:trackNumber"), number);
    if (!row.path.empty() && !cdaudio::CDDAFile::IsTrackName(row.path))
        metadata.insert(QStringLiteral("xesam:url"), FileUrl(row.path));
    if (!artPath.empty())
        metadata.insert(QStringLiteral("mpris:artUrl"), FileUrl(artPath));
    return metadata;
}

QVariantMap NoTrackMetadata()
{
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"),
        QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(kNoTrackId))));
    return metadata;
}

} // namespace desktop
