/*
 * Passes window messages to one handler through a GuiCallQueue, using Post where no answer is
 * needed and Call where the sender waits for the result.
 */
#include "platform/ui/qt/QtMessageOwner.h"

#include <utility>

namespace platform {

QtMessageOwner::QtMessageOwner(Handler handler)
    : m_handler(std::move(handler))
{
}

bool QtMessageOwner::PostMessage(MessageId message, WParam wparam, LParam lparam)
{
    return m_calls.Post([this, message, wparam, lparam] { m_handler(message, wparam, lparam); });
}

LResult QtMessageOwner::SendMessage(MessageId message, WParam wparam, LParam lparam)
{
    // This is the answer a sender gets when the queue closes before the handler has run.
    LResult result = 0;
    m_calls.Call([&] { result = m_handler(message, wparam, lparam); });
    return result;
}

void QtMessageOwner::Close()
{
    m_calls.Close();
}

bool QtMessageOwner::IsClosed() const
{
    return m_calls.IsClosed();
}

} // namespace platform
