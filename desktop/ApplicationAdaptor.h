#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace desktop {

class BusInstanceChannel;

// org.freedesktop.Application, the desktop's interface for opening files in a program that runs:
// Activate raises the window, Open adds file URIs to the playlist. There are no actions.
//
// Threads: GUI thread only.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(BusInstanceChannel& channel);

public Q_SLOTS:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& name, const QVariantList& parameter, const QVariantMap& platformData);

private:
    BusInstanceChannel& m_channel;
};

} // namespace desktop
