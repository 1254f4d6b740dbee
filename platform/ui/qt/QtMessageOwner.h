#pragma once

#include <functional>

#include "platform/ui/MessageOwner.h"
#include "platform/ui/qt/GuiCallQueue.h"

namespace platform {

// A MessageOwner for a window on Qt's GUI thread, on top of a GuiCallQueue: posted messages are
// handled on the thread the owner was made on, in the order posted; a send from another thread
// waits until the handler has run there, and a send on that thread calls the handler directly.
//
// Close() ends the owner's life as a target: later posts are dropped, later sends return 0 at
// once, and sends that are waiting are released with 0. A window calls it before it goes away, so
// that a worker blocked in a send can never wait for a window that is gone, and so that the
// window may wait for its workers without deadlock.
//
// Threads: every operation may be called from any thread; the handler runs on the owner's thread.
class QtMessageOwner final : public MessageOwner {
public:
    using Handler = std::function<LResult(MessageId, WParam, LParam)>;

    // GUI thread.
    explicit QtMessageOwner(Handler handler);

    bool PostMessage(MessageId message, WParam wparam, LParam lparam) override;
    LResult SendMessage(MessageId message, WParam wparam, LParam lparam) override;

    void Close();
    bool IsClosed() const;

    // The queue the messages go through, for other work that belongs to the same window.
    GuiCallQueue& Calls() { return m_calls; }

private:
    Handler m_handler;
    GuiCallQueue m_calls;
};

} // namespace platform
