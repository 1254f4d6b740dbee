#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>

#include "desktop/HandOverReceiver.h"
#include "desktop/InstanceChannel.h"

namespace desktop {

// The one window of the session on the bus: the first start owns org.tolvane.Tolvane and serves
// org.freedesktop.Application at /org/tolvane/Tolvane (Activate raises the window, Open adds
// files); a later start calls them.
//
// Threads: GUI thread only.
class BusInstanceChannel : public QObject, public InstanceChannel, protected QDBusContext {
    Q_OBJECT

public:
    static constexpr char kServiceName[] = "org.tolvane.Tolvane";
    static constexpr char kObjectPath[] = "/org/tolvane/Tolvane";

    explicit BusInstanceChannel(QDBusConnection bus);
    ~BusInstanceChannel() override;

    Claim ClaimWindow() override;
    bool Send(const HandOver& handOver, std::string& error) override;
    void Serve(shell::RemoteWindow& window) override;

    // For the adaptor, during its call: takes the hand-over or answers with the refusal.
    void Take(HandOver handOver);
    // For the adaptor, during its call: the player has no actions.
    void RefuseAction(const QString& name);

private:
    QDBusConnection m_bus;
    HandOverReceiver m_receiver;
    bool m_claimed = false;
};

} // namespace desktop
