#include "desktop/MprisRootAdaptor.h"

#include <QTimer>

#include "desktop/MprisService.h"
#include "desktop/PlayableTypes.h"
#include "shell/RemoteWindow.h"

namespace desktop {

MprisRootAdaptor::MprisRootAdaptor(MprisService& service)
    : QDBusAbstractAdaptor(&service)
    , m_service(service)
{
}

QString MprisRootAdaptor::Identity() const
{
    return QStringLiteral("トルヴェーン");
}

QString MprisRootAdaptor::DesktopEntry() const
{
    // resources/tolvane.desktop, without ".desktop".
    return QStringLiteral("tolvane");
}

QStringList MprisRootAdaptor::SupportedUriSchemes() const
{
    return {QStringLiteral("file")};
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const
{
    return PlayableMimeTypes();
}

void MprisRootAdaptor::Raise()
{
    m_service.Window().Raise({});
}

void MprisRootAdaptor::Quit()
{
    // After the reply: the caller hears that the call was taken before the window goes.
    QTimer::singleShot(0, &m_service, [this] { m_service.Window().Quit(); });
}

} // namespace desktop
