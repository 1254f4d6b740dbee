#include "shell/LockIndicators.h"

#include <QKeyEvent>

#include "shell/CommandIds.h"
#include "shell/RecoderStatusBar.h"

CLockIndicators::CLockIndicators(CRecoderStatusBar& bar, bool keyStateKnown, QObject* parent)
    : QObject(parent)
    , m_bar(bar)
    , m_keyStateKnown(keyStateKnown)
{
}

bool CLockIndicators::eventFilter(QObject* watched, QEvent* event)
{
    if (m_keyStateKnown && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // The state is the one before the event: a lock key's press still shows the old state,
        // its release the new one.
        const std::uint32_t state = static_cast<QKeyEvent*>(event)->nativeModifiers();
        m_bar.SetIndicatorOn(shell::ID_INDICATOR_CAPS, (state & kX11LockMask) != 0);
        m_bar.SetIndicatorOn(shell::ID_INDICATOR_NUM, (state & kX11Mod2Mask) != 0);
    }
    return QObject::eventFilter(watched, event);
}
