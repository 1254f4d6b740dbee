/*
 * Queues messages from any thread and handles them on the thread that pumps. Posts and sends from
 * other threads wait in m_queue; Pump takes the oldest, records it, runs the handlers and answers
 * a send through its promise. One mutex guards the queue, the history and the handlers, but
 * handlers run with it released, so they may call the owner again.
 */
#include "tests/support/QueueOwner.h"

#include <future>

namespace test {

// Shared by the queue and the blocked sender, so the promise lives until both are done with it,
// even if the owner goes first.
struct QueueOwner::Entry {
    Message message;
    std::promise<platform::LResult> reply; // for sends from another thread
};

QueueOwner::QueueOwner()
    : m_ownerThread(std::this_thread::get_id())
{
}

QueueOwner::~QueueOwner()
{
    std::deque<std::shared_ptr<Entry>> left;
    {
        const std::lock_guard lock(m_mutex);
        // Set in the same locked step that empties the queue: a later send returns 0 at once
        // instead of waiting for a pump that will not come.
        m_closing = true;
        left.swap(m_queue);
    }
    for (auto& entry : left) {
        if (entry->message.sent)
            entry->reply.set_value(0);
    }
}

bool QueueOwner::PostMessage(platform::MessageId message, platform::WParam wparam, platform::LParam lparam)
{
    auto entry = std::make_shared<Entry>();
    entry->message = {message, wparam, lparam, false};
    // Notified under the lock: once it is released the owner may be gone.
    const std::lock_guard lock(m_mutex);
    if (m_closing)
        return false;
    m_queue.push_back(std::move(entry));
    m_arrived.notify_all();
    return true;
}

platform::LResult QueueOwner::SendMessage(
    platform::MessageId message, platform::WParam wparam, platform::LParam lparam)
{
    const Message sent {message, wparam, lparam, true};
    // Queueing here would block the only thread that pumps. The message is handled directly
    // instead, ahead of any still queued.
    if (std::this_thread::get_id() == m_ownerThread) {
        SendHandler handler;
        std::function<void(const Message&)> pumpHandler;
        {
            const std::lock_guard lock(m_mutex);
            m_history.push_back(sent);
            handler = m_sendHandler;
            pumpHandler = m_pumpHandler;
        }
        if (pumpHandler)
            pumpHandler(sent);
        return handler ? handler(sent) : 0;
    }
    auto entry = std::make_shared<Entry>();
    entry->message = sent;
    std::future<platform::LResult> reply = entry->reply.get_future();
    {
        const std::lock_guard lock(m_mutex);
        if (m_closing)
            return 0;
        m_queue.push_back(entry);
        m_arrived.notify_all();
    }
    // Waits without the lock, so the owner can pump, and touches no member afterwards, so the
    // owner may be destroyed meanwhile.
    return reply.get();
}

void QueueOwner::SetSendHandler(SendHandler handler)
{
    const std::lock_guard lock(m_mutex);
    m_sendHandler = std::move(handler);
}

void QueueOwner::SetPumpHandler(std::function<void(const Message&)> handler)
{
    const std::lock_guard lock(m_mutex);
    m_pumpHandler = std::move(handler);
}

// Call with the lock held and the queue not empty; the lock is held again on return. The pump
// handler runs before a send is answered, while the sender is still blocked and what it passed is
// still valid.
Message QueueOwner::Pump(std::unique_lock<std::mutex>& lock)
{
    std::shared_ptr<Entry> entry = std::move(m_queue.front());
    m_queue.pop_front();
    m_history.push_back(entry->message);
    SendHandler handler = m_sendHandler;
    std::function<void(const Message&)> pumpHandler = m_pumpHandler;
    lock.unlock();
    if (pumpHandler)
        pumpHandler(entry->message);
    if (entry->message.sent)
        entry->reply.set_value(handler ? handler(entry->message) : 0);
    lock.lock();
    return entry->message;
}

std::optional<Message> QueueOwner::WaitForMessage(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    if (!m_arrived.wait_for(lock, timeout, [this] { return !m_queue.empty(); }))
        return std::nullopt;
    return Pump(lock);
}

std::optional<Message> QueueOwner::WaitFor(platform::MessageId id, std::chrono::milliseconds timeout)
{
    // One deadline for the whole search, so a stream of other messages cannot extend it. Those
    // messages are handled and recorded, but not returned.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_arrived.wait_until(lock, deadline, [this] { return !m_queue.empty(); }))
            return std::nullopt;
        const Message message = Pump(lock);
        if (message.id == id)
            return message;
    }
}

std::vector<Message> QueueOwner::Drain()
{
    std::vector<Message> out;
    std::unique_lock lock(m_mutex);
    // Pump releases the lock while handlers run, so messages that arrive in that time are drained
    // too.
    while (!m_queue.empty())
        out.push_back(Pump(lock));
    return out;
}

std::size_t QueueOwner::Pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::vector<Message> QueueOwner::History() const
{
    const std::lock_guard lock(m_mutex);
    return m_history;
}

std::size_t QueueOwner::Count(platform::MessageId id) const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(
        std::count_if(m_history.begin(), m_history.end(), [id](const Message& m) { return m.id == id; }));
}

} // namespace test
