/*
 * Keeps one window per session by means of a name on the bus. ClaimWindow tries to own the name; a
 * process that finds it taken can use Send to pass its files to the owner, where the adaptor's
 * slots lead to Take and on to the receiver. Serve gives that receiver the window to act on.
 */
#include "desktop/BusInstanceChannel.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>
#include <QVariantMap>
#include <cstdio>

#include "desktop/ApplicationAdaptor.h"

namespace desktop {
namespace {

constexpr int kAnswerTimeoutMs = 1000;
constexpr char kInterface[] = "org.freedesktop.Application";

} // namespace

BusInstanceChannel::BusInstanceChannel(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    // The adaptor makes itself a child of this object, which both exports it with the object and
    // deletes it at the end.
    new ApplicationAdaptor(*this);
}

BusInstanceChannel::~BusInstanceChannel()
{
    // Only the owner has something to give back. The name goes before the object, the reverse of
    // claiming, so the name never points to a missing object.
    if (m_claimed) {
        m_bus.unregisterService(QString::fromLatin1(kServiceName));
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    }
}

InstanceChannel::Claim BusInstanceChannel::ClaimWindow()
{
    // The object first, so that no call that comes with the name finds nothing there.
    m_bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportAdaptors);
    // DontQueueService makes a taken name an immediate answer instead of a place in the queue;
    // DontAllowReplacement stops a later start from taking the name over.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply
        = m_bus.interface()->registerService(QString::fromLatin1(kServiceName),
            QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        m_claimed = true;
        return Claim::First;
    }
    // Registered before the outcome was known, so withdrawn on both paths below. m_claimed stays
    // false, and the destructor then leaves the bus alone.
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    if (!reply.isValid()) {
        // A bus that cannot tell is no reason not to play: this window goes on alone.
        std::fprintf(stderr, "tolvane: one window: claiming %s failed: %s\n", kServiceName,
            qPrintable(reply.error().message()));
        return Claim::First;
    }
    return Claim::Running;
}

bool BusInstanceChannel::Send(const HandOver& handOver, std::string& error)
{
    QVariantMap platformData;
    if (!handOver.activationToken.empty())
        platformData.insert(
            QStringLiteral("activation-token"), QString::fromStdString(handOver.activationToken));
    QDBusMessage call;
    if (handOver.paths.empty()) {
        call = QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName),
            QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface), QStringLiteral("Activate"));
        call << platformData;
    } else {
        QStringList uris;
        for (const std::string& path : handOver.paths)
            uris << QString::fromUtf8(QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded());
        call = QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName),
            QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface), QStringLiteral("Open"));
        call << uris << platformData;
    }
    // Blocks the caller for up to kAnswerTimeoutMs. A timeout and a refusal sent by the other
    // side's Take both arrive as error messages, so false covers either.
    const QDBusMessage answer = m_bus.call(call, QDBus::Block, kAnswerTimeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return true;
    error = answer.errorMessage().toStdString();
    return false;
}

void BusInstanceChannel::Serve(shell::RemoteWindow& window)
{
    m_receiver.Serve(window);
}

void BusInstanceChannel::Take(HandOver handOver)
{
    const shell::CommandRefusal refusal = m_receiver.Receive(std::move(handOver));
    // An error reply needs a bus call to answer; without one the refusal is dropped here.
    if (refusal != shell::CommandRefusal::None && calledFromDBus())
        sendErrorReply(QStringLiteral("org.tolvane.Tolvane.Error.Importing"),
            QString::fromUtf8(shell::RefusalText(refusal).data()));
}

void BusInstanceChannel::RefuseAction(const QString& name)
{
    if (calledFromDBus())
        sendErrorReply(QDBusError::NotSupported, QStringLiteral("the player has no action ") + name);
}

} // namespace desktop
