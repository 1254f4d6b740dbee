/*
 * Publishes the window's playback on the bus and tells clients only what differs from what they
 * last heard. Playback events, playlist changes and found pictures all end in PlaybackChanged,
 * which reads the player adaptor's properties again, compares them with m_told and sends the
 * differences in one signal. Bus calls travel the other way, through the adaptors to the window,
 * and refusals return as error replies. Nothing is told until Start has succeeded, which m_started
 * records.
 */
#include "desktop/MprisService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <cstdio>

#include "desktop/MprisPlayerAdaptor.h"
#include "desktop/MprisRootAdaptor.h"
#include "desktop/TrackMetadata.h"
#include "shell/PlaylistModel.h"
#include "shell/RemoteWindow.h"

namespace desktop {
namespace {

constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
// Fail appends a short name: "Importing" goes out as
// org.mpris.MediaPlayer2.tolvane.Error.Importing.
constexpr char kErrorPrefix[] = "org.mpris.MediaPlayer2.tolvane.Error.";

// The Player properties whose changes are told (Position is not: clients ask for it).
constexpr const char* kToldProperties[] = {"PlaybackStatus", "Metadata", "Volume", "CanGoNext",
    "CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"};

} // namespace

MprisService::MprisService(shell::RemoteWindow& window, QDBusConnection bus, CoverArt art)
    : m_window(window)
    , m_bus(std::move(bus))
    , m_art(std::move(art), [this] { PlaybackChanged(); })
{
    // Both adaptors are children of this object, which is how ExportAdaptors finds them. They must
    // exist before Start, which also reads the player adaptor's properties.
    new MprisRootAdaptor(*this);
    new MprisPlayerAdaptor(*this);
    // Rows renamed, lengths read, rows removed or moved: the metadata may have changed.
    const QAbstractItemModel* rows = &m_window.Playlist();
    connect(rows, &QAbstractItemModel::dataChanged, this, [this] { PlaybackChanged(); });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { PlaybackChanged(); });
    // The first row added can turn CanPlay true, as it needs a row count above zero.
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { PlaybackChanged(); });
    connect(rows, &QAbstractItemModel::rowsMoved, this, [this] { PlaybackChanged(); });
    connect(rows, &QAbstractItemModel::modelReset, this, [this] { PlaybackChanged(); });
}

MprisService::~MprisService()
{
    // The window must not keep a pointer to a service that is going away.
    m_window.SetObserver(nullptr);
    if (m_started) {
        m_bus.unregisterService(QString::fromLatin1(kServiceName));
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

bool MprisService::Start()
{
    const QString name = QString::fromLatin1(kServiceName);
    // The object is exported before the name is claimed, so a client that sees the name appear
    // finds the object behind it.
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors)) {
        std::fprintf(stderr, "tolvane: remote control: exporting %s on the session bus failed: %s\n",
            kObjectPath, qPrintable(m_bus.lastError().message()));
        return false;
    }
    // A taken name is reported at once instead of queued for, and once owned it cannot be taken
    // over. A valid reply may still say that the name was not obtained, so the value is checked
    // too.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = m_bus.interface()->registerService(
            name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        std::fprintf(stderr, "tolvane: remote control: off: the bus name %s could not be claimed (%s)\n",
            kServiceName, reply.isValid() ? "another program owns it" : qPrintable(reply.error().message()));
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
        return false;
    }
    m_started = true;
    // The state at the start is the baseline: the first signal then carries only what changed
    // since.
    m_told = PlayerProperties();
    m_window.SetObserver(this);
    return true;
}

void MprisService::Refuse(shell::CommandRefusal refusal)
{
    if (refusal == shell::CommandRefusal::Importing)
        Fail("Importing", QString::fromUtf8(shell::RefusalText(refusal).data()));
}

void MprisService::Fail(const char* name, const QString& text)
{
    // Outside a bus call there is no message to answer. After an error reply Qt ignores the slot's
    // normal return.
    if (calledFromDBus())
        sendErrorReply(QString::fromLatin1(kErrorPrefix) + QString::fromLatin1(name), text);
}

QVariantMap MprisService::Metadata()
{
    const PlaylistModel& rows = m_window.Playlist();
    const PlaylistRow* row = rows.Row(m_window.Playback().CurrentRow());
    if (!row)
        return NoTrackMetadata();
    // Null (still looking) and empty (no picture) both pass on an empty string. The first ask
    // starts the lookup, whose callback leads back here through PlaybackChanged.
    const std::string* art = m_art.Known(row->path);
    return TrackMetadata(*row, art ? *art : std::string());
}

QString MprisService::CurrentTrackId()
{
    const PlaylistRow* row = m_window.Playlist().Row(m_window.Playback().CurrentRow());
    return row ? TrackIdOf(row->id) : QString::fromLatin1(kNoTrackId);
}

qlonglong MprisService::PositionUs() const
{
    const shell::PlaybackController& playback = m_window.Playback();
    const PlayerState state = playback.State();
    if (state != PlayerState::Playing && state != PlayerState::Paused)
        return 0;
    // Widened before multiplying: 32 unsigned bits of microseconds would overflow after about 71
    // minutes.
    return qlonglong {playback.PositionMs()} * 1000;
}

void MprisService::PlaybackChanged()
{
    if (!m_started)
        return;
    const QVariantMap now = PlayerProperties();
    QVariantMap changed;
    // If the volume goes from 0.5 to 0.6 and nothing else differs, Volume alone is sent.
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (m_told.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    m_told = now;
    if (!changed.isEmpty())
        TellChanged(kPlayerInterface, changed);
}

void MprisService::Seeked(std::uint32_t positionMs)
{
    if (!m_started)
        return;
    // A seek may also have changed what the remote shows (a pause ended, say).
    PlaybackChanged();
    // Position is not among the told properties, so this signal announces the jump: 1500 ms goes
    // out as 1500000.
    if (auto* player = findChild<MprisPlayerAdaptor*>())
        Q_EMIT player->Seeked(qlonglong {positionMs} * 1000);
}

QVariantMap MprisService::PlayerProperties()
{
    QVariantMap properties;
    const auto* player = findChild<MprisPlayerAdaptor*>();
    // Reading through the Qt properties gives the same values that a client's own query gets.
    for (const char* name : kToldProperties)
        properties.insert(QString::fromLatin1(name), player->property(name));
    return properties;
}

void MprisService::TellChanged(const char* interface, const QVariantMap& changed)
{
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    // The empty list is for properties invalidated without a value; here each change carries its
    // value.
    signal << QString::fromLatin1(interface) << changed << QStringList();
    m_bus.send(signal);
}

} // namespace desktop
