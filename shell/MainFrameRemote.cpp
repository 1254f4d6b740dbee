// The main frame as a desktop remote control sees it (shell/RemoteWindow.h).
#include <QSlider>
#include <algorithm>

#include "shell/MainFrame.h"
#include "shell/PlaybackObserver.h"
#include "shell/TolvaneApp.h"
#include "shell/TolvaneView.h"

const PlaylistModel& CMainFrame::Playlist() const
{
    return m_view->GetPlaylist();
}

int CMainFrame::VolumeLevel() const
{
    // The slider's top is full volume.
    return kVolumeMax - std::clamp(m_view->GetVolumeCtrl().value(), 0, kVolumeMax);
}

void CMainFrame::SetVolumeLevel(int level)
{
    // As a move of the slider: the output follows and the profile keeps it.
    m_view->SetVolumeLevel(level);
}

void CMainFrame::Raise(const std::string& activationToken)
{
    // On Wayland only a token the desktop handed out lets a window take the focus.
    if (!activationToken.empty())
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    show();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void CMainFrame::Quit()
{
    close();
}

shell::CommandRefusal CMainFrame::OpenFiles(const std::vector<std::string>& paths)
{
    if (GetPlayerState() == PlayerState::Importing)
        return shell::CommandRefusal::Importing;
    m_app.OpenDocumentFiles(paths);
    return shell::CommandRefusal::None;
}

void CMainFrame::SetObserver(shell::PlaybackObserver* observer)
{
    m_remoteObserver = observer;
    m_playback.SetObserver(observer);
    if (!m_view || m_volumeWatched)
        return;
    m_volumeWatched = true;
    connect(&m_view->GetVolumeCtrl(), &QSlider::valueChanged, this, [this] {
        if (m_remoteObserver)
            m_remoteObserver->PlaybackChanged();
    });
}
