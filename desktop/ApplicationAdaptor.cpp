/*
 * Receives the desktop's D-Bus calls and turns them into hand-overs for the channel. Activate and
 * Open both end in BusInstanceChannel::Take, Activate with no paths; the channel, not this class,
 * answers a refusal.
 */
#include "desktop/ApplicationAdaptor.h"

#include <QUrl>

#include "desktop/BusInstanceChannel.h"

namespace desktop {
namespace {

std::string ActivationToken(const QVariantMap& platformData)
{
    // A missing key gives an empty token, not an error.
    return platformData.value(QStringLiteral("activation-token")).toString().toStdString();
}

} // namespace

ApplicationAdaptor::ApplicationAdaptor(BusInstanceChannel& channel)
    : QDBusAbstractAdaptor(&channel)
    , m_channel(channel)
{
}

void ApplicationAdaptor::Activate(const QVariantMap& platformData)
{
    m_channel.Take({{}, ActivationToken(platformData)});
}

void ApplicationAdaptor::Open(const QStringList& uris, const QVariantMap& platformData)
{
    HandOver handOver {{}, ActivationToken(platformData)};
    // Only files the player can reach by name; anything else is no file of this machine.
    for (const QString& uri : uris) {
        const QUrl url(uri);
        if (url.isLocalFile())
            handOver.paths.push_back(url.toLocalFile().toStdString());
    }
    m_channel.Take(std::move(handOver));
}

void ApplicationAdaptor::ActivateAction(const QString& name, const QVariantList&, const QVariantMap&)
{
    m_channel.RefuseAction(name);
}

} // namespace desktop
