#include "desktop/MprisPlayerAdaptor.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "desktop/MprisService.h"
#include "shell/CommandEnabling.h"
#include "shell/PlaylistModel.h"
#include "shell/RemoteWindow.h"

namespace desktop {
namespace {

constexpr qlonglong kUsPerMs = 1000;

bool Enabled(shell::RemoteWindow& window, shell::CommandId id)
{
    return shell::IsCommandEnabled(window.Playback().State(), id);
}

} // namespace

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService& service)
    : QDBusAbstractAdaptor(&service)
    , m_service(service)
{
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    switch (m_service.Window().Playback().State()) {
    case PlayerState::Playing:
        return QStringLiteral("Playing");
    case PlayerState::Paused:
        return QStringLiteral("Paused");
    case PlayerState::Stopped:
    case PlayerState::Importing:
        break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisPlayerAdaptor::Metadata() const
{
    return m_service.Metadata();
}

double MprisPlayerAdaptor::Volume() const
{
    return static_cast<double>(m_service.Window().VolumeLevel()) / shell::RemoteWindow::kVolumeMax;
}

void MprisPlayerAdaptor::SetVolume(double volume)
{
    // The slider follows, as if it had been moved.
    const double level = std::round(std::clamp(volume, 0.0, 1.0) * shell::RemoteWindow::kVolumeMax);
    m_service.Window().SetVolumeLevel(static_cast<int>(level));
}

qlonglong MprisPlayerAdaptor::Position() const
{
    return m_service.PositionUs();
}

bool MprisPlayerAdaptor::CanGoNext() const
{
    return Enabled(m_service.Window(), shell::ID_NEXT_ITEM);
}

bool MprisPlayerAdaptor::CanGoPrevious() const
{
    return Enabled(m_service.Window(), shell::ID_PREV_ITEM);
}

bool MprisPlayerAdaptor::CanPlay() const
{
    // 再生 while stopped or paused, 一時停止 while playing: clients read false as "nothing to
    // play" and leave the player out, so playing counts as able to play.
    shell::RemoteWindow& window = m_service.Window();
    return window.Playlist().Count() > 0
        && (Enabled(window, shell::ID_PLAY) || Enabled(window, shell::ID_PAUSE));
}

bool MprisPlayerAdaptor::CanPause() const
{
    // A pause is paused already; 再生 goes on from it.
    shell::RemoteWindow& window = m_service.Window();
    return Enabled(window, shell::ID_PAUSE) || window.Playback().State() == PlayerState::Paused;
}

bool MprisPlayerAdaptor::CanSeek() const
{
    return Enabled(m_service.Window(), shell::ID_SEEK_FORWARD);
}

bool MprisPlayerAdaptor::CanControl() const
{
    // An import owns the player: remote controls then have nothing to offer.
    return m_service.Window().Playback().State() != PlayerState::Importing;
}

void MprisPlayerAdaptor::Next()
{
    m_service.Refuse(m_service.Window().Playback().Carry(shell::ID_NEXT_ITEM));
}

void MprisPlayerAdaptor::Previous()
{
    m_service.Refuse(m_service.Window().Playback().Carry(shell::ID_PREV_ITEM));
}

void MprisPlayerAdaptor::Pause()
{
    m_service.Refuse(m_service.Window().Playback().Carry(shell::ID_PAUSE));
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service.Refuse(m_service.Window().Playback().PlayPause());
}

void MprisPlayerAdaptor::Stop()
{
    shell::PlaybackController& playback = m_service.Window().Playback();
    // The menu's 停止 ends an import; a remote button never does.
    if (playback.State() == PlayerState::Importing)
        m_service.Refuse(shell::CommandRefusal::Importing);
    else
        m_service.Refuse(playback.Carry(shell::ID_STOP));
}

void MprisPlayerAdaptor::Play()
{
    m_service.Refuse(m_service.Window().Playback().Carry(shell::ID_PLAY));
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    shell::PlaybackController& playback = m_service.Window().Playback();
    const shell::CommandRefusal refusal = playback.Refusal(shell::ID_SEEK_FORWARD);
    if (refusal != shell::CommandRefusal::None) {
        m_service.Refuse(refusal);
        return;
    }
    const qlonglong target = qlonglong {playback.PositionMs()} + offset / kUsPerMs;
    // Past the end the next row plays, as the interface asks.
    if (target > qlonglong {playback.LengthMs()}) {
        m_service.Refuse(playback.Carry(shell::ID_NEXT_ITEM));
        return;
    }
    m_service.Refuse(playback.SeekCommand(static_cast<std::uint32_t>(std::max<qlonglong>(target, 0))));
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position)
{
    shell::PlaybackController& playback = m_service.Window().Playback();
    if (playback.State() == PlayerState::Importing) {
        m_service.Refuse(shell::CommandRefusal::Importing);
        return;
    }
    // A position for another row, or beyond this one's length, is stale: it is ignored.
    if (trackId.path() != m_service.CurrentTrackId() || position < 0
        || position / kUsPerMs > qlonglong {playback.LengthMs()})
        return;
    m_service.Refuse(playback.SeekCommand(static_cast<std::uint32_t>(position / kUsPerMs)));
}

void MprisPlayerAdaptor::OpenUri(const QString& uri)
{
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        m_service.Fail("NotSupported", QStringLiteral("only file URIs can be opened: ") + uri);
        return;
    }
    const QString path = url.toLocalFile();
    if (!QFileInfo(path).isFile()) {
        m_service.Fail("NoSuchFile", QStringLiteral("no such file: ") + path);
        return;
    }
    if (m_service.Window().Playback().State() == PlayerState::Importing) {
        m_service.Refuse(shell::CommandRefusal::Importing);
        return;
    }
    // After the reply: opening may show a message box, which must not hold the caller.
    QTimer::singleShot(
        0, &m_service, [this, file = path.toStdString()] { m_service.Window().OpenFiles({file}); });
}

} // namespace desktop
