/*
 * Describes the application to D-Bus clients: Qt answers property reads through the getters and
 * bus calls through the slots, which act on the service's window.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QString>
#include <QStringList>

namespace desktop {

class MprisService;

// org.mpris.MediaPlayer2: who the player is, what it opens, and its window (Raise, Quit).
//
// Threads: GUI thread only.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    // `service` becomes the QObject parent: it deletes the adaptor, and Qt D-Bus finds adaptors
    // among the children of the exported object.
    explicit MprisRootAdaptor(MprisService& service);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    // Tells clients not to look for the optional TrackList interface.
    bool HasTrackList() const { return false; }
    QString Identity() const;
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const;
    QStringList SupportedMimeTypes() const;

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    MprisService& m_service;
};

} // namespace desktop
