#include "platform/ui/qt/QtMessageOwner.h"

#include <QThread>
#include <algorithm>
#include <future>
#include <utility>

namespace platform {

struct QtMessageOwner::PendingCall {
    std::function<LResult()> call;
    std::promise<LResult> result;
    bool answered = false; // under m_mutex
};

QtMessageOwner::QtMessageOwner(Handler handler, QObject* parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

QtMessageOwner::~QtMessageOwner()
{
    Close();
}

bool QtMessageOwner::PostMessage(MessageId message, WParam wparam, LParam lparam)
{
    if (IsClosed())
        return false;
    // Queued invocations to one receiver are delivered in the order they were posted.
    QMetaObject::invokeMethod(
        this,
        [this, message, wparam, lparam] {
            if (!IsClosed())
                m_handler(message, wparam, lparam);
        },
        Qt::QueuedConnection);
    return true;
}

LResult QtMessageOwner::SendMessage(MessageId message, WParam wparam, LParam lparam)
{
    return Call([this, message, wparam, lparam] { return m_handler(message, wparam, lparam); });
}

LResult QtMessageOwner::Call(std::function<LResult()> call)
{
    if (QThread::currentThread() == thread())
        return IsClosed() ? 0 : call();

    auto pending = std::make_shared<PendingCall>();
    pending->call = std::move(call);
    std::future<LResult> result = pending->result.get_future();
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return 0;
        m_pending.push_back(pending);
    }
    QMetaObject::invokeMethod(
        this, [this, pending] { Run(pending); }, Qt::QueuedConnection);
    return result.get();
}

void QtMessageOwner::Run(const std::shared_ptr<PendingCall>& pending)
{
    if (IsClosed())
        return; // Close() has answered it already
    const LResult value = pending->call();
    std::lock_guard lock(m_mutex);
    if (!pending->answered) {
        pending->answered = true;
        pending->result.set_value(value);
    }
    std::erase(m_pending, pending);
}

void QtMessageOwner::Close()
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (const auto& pending : m_pending) {
        if (!pending->answered) {
            pending->answered = true;
            pending->result.set_value(0);
        }
    }
    m_pending.clear();
}

bool QtMessageOwner::IsClosed() const
{
    std::lock_guard lock(m_mutex);
    return m_closed;
}

} // namespace platform
