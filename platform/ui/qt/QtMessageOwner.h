#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/MessageOwner.h"

namespace platform {

// A MessageOwner for a window on Qt's GUI thread. Posted messages become queued events on the
// thread the owner was made on, handled in the order posted; a send from another thread queues
// the same way and blocks until the handler has run there. Sends from the owner's own thread call
// the handler directly.
//
// Close() ends the owner's life as a target: later posts are dropped, later sends return 0 at
// once, and sends that are waiting are released with 0. A window calls it before it goes away, so
// that a worker blocked in a send can never wait for a window that is gone, and so that the
// window may wait for its workers without deadlock.
//
// Threads: every operation may be called from any thread; the handler runs on the owner's thread.
class QtMessageOwner final : public QObject, public MessageOwner {
public:
    using Handler = std::function<LResult(MessageId, WParam, LParam)>;

    explicit QtMessageOwner(Handler handler, QObject* parent = nullptr);
    ~QtMessageOwner() override;

    bool PostMessage(MessageId message, WParam wparam, LParam lparam) override;
    LResult SendMessage(MessageId message, WParam wparam, LParam lparam) override;

    // Runs `call` on the owner's thread and waits for its result, with the rules of SendMessage.
    LResult Call(std::function<LResult()> call);

    void Close();
    bool IsClosed() const;

private:
    struct PendingCall;

    void Run(const std::shared_ptr<PendingCall>& pending);

    Handler m_handler;
    mutable std::mutex m_mutex;
    bool m_closed = false;
    std::vector<std::shared_ptr<PendingCall>> m_pending;
};

} // namespace platform
