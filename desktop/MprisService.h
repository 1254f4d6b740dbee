#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QVariantMap>
#include <cstdint>

#include "desktop/CoverArt.h"
#include "desktop/CoverArtLookup.h"
#include "shell/PlaybackController.h"
#include "shell/PlaybackObserver.h"

namespace shell {
class RemoteWindow;
}

namespace desktop {

// The player on the session bus as an MPRIS 2 media player: the object /org/mpris/MediaPlayer2
// with the interfaces org.mpris.MediaPlayer2 and org.mpris.MediaPlayer2.Player (MprisRootAdaptor,
// MprisPlayerAdaptor), under the name org.mpris.MediaPlayer2.tolvane. Media keys, the desktop's
// media widgets and playerctl reach the player through it. It follows the window and sends
// PropertiesChanged for every change of the status, the item, the volume and the Can* flags, and
// Seeked after a seek. An item's picture is looked for off the GUI thread: its metadata goes out
// without mpris:artUrl first, and again with it once the picture is found.
//
// Threads: GUI thread only; D-Bus calls arrive there.
class MprisService : public QObject, protected QDBusContext, private shell::PlaybackObserver {
    Q_OBJECT

public:
    static constexpr char kServiceName[] = "org.mpris.MediaPlayer2.tolvane";
    static constexpr char kObjectPath[] = "/org/mpris/MediaPlayer2";

    MprisService(shell::RemoteWindow& window, QDBusConnection bus, CoverArt art);
    ~MprisService() override;

    // Exports the object and claims the name; false, with what the bus answered on stderr, when
    // either fails.
    bool Start();

    // --- For the adaptors.
    shell::RemoteWindow& Window() { return m_window; }
    // During a D-Bus call: the error reply for a refused command (nothing for None and NotNow,
    // which leave the call without effect as the disabled menu item does).
    void Refuse(shell::CommandRefusal refusal);
    // An error reply with `name` (under org.mpris.MediaPlayer2.tolvane.Error) and `text`.
    void Fail(const char* name, const QString& text);
    QVariantMap Metadata();
    // The current row's track id (the "no track" id when there is none).
    QString CurrentTrackId();
    // The play position of what is heard, in microseconds.
    qlonglong PositionUs() const;

private:
    // --- PlaybackObserver.
    void PlaybackChanged() override;
    void Seeked(std::uint32_t positionMs) override;

    // The Player properties a change is told of, as they are now.
    QVariantMap PlayerProperties();
    void TellChanged(const char* interface, const QVariantMap& changed);

    shell::RemoteWindow& m_window;
    QDBusConnection m_bus;
    QVariantMap m_told; // the Player properties as last told
    bool m_started = false;
    // Last: its thread ends before the rest goes. A picture found later tells the metadata again.
    CoverArtLookup m_art;
};

} // namespace desktop
