#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/ui/MessageOwner.h"

namespace test {

// A message and its parameters as an owner received it.
struct Message {
    platform::MessageId id = 0;
    platform::WParam wparam = 0;
    platform::LParam lparam = 0;
    bool sent = false; // SendMessage rather than PostMessage
};

// A MessageOwner for tests: posted and sent messages land in a queue that the test pumps on its own
// thread (the thread that made the owner). A send from another thread blocks until the test pumps
// it; the send handler (default: returns 0) gives its result. A send on the test's thread is
// handled at once and also recorded. Thread-safe.
class QueueOwner final : public platform::MessageOwner {
public:
    using SendHandler = std::function<platform::LResult(const Message&)>;

    QueueOwner();
    // Pending sends return 0.
    ~QueueOwner() override;

    bool PostMessage(platform::MessageId message, platform::WParam wparam, platform::LParam lparam) override;
    platform::LResult SendMessage(
        platform::MessageId message, platform::WParam wparam, platform::LParam lparam) override;

    // Runs on the test's thread for every send, when it is pumped.
    void SetSendHandler(SendHandler handler);
    // Runs on the test's thread for every message taken from the queue, before it is returned
    // (for instance to read a posted header while it is valid).
    void SetPumpHandler(std::function<void(const Message&)> handler);

    // The next message in order (sends are answered here), or nothing after `timeout`.
    std::optional<Message> WaitForMessage(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Pumps messages until one with `id` comes (returned); nothing after `timeout`.
    std::optional<Message> WaitFor(
        platform::MessageId id, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Pumps everything that is queued now, without waiting.
    std::vector<Message> Drain();
    // Messages queued and not yet pumped.
    std::size_t Pending() const;
    // Every message pumped so far, in order.
    std::vector<Message> History() const;
    // How many pumped messages had `id`.
    std::size_t Count(platform::MessageId id) const;

private:
    struct Entry;
    Message Pump(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<std::shared_ptr<Entry>> m_queue;
    std::vector<Message> m_history;
    SendHandler m_sendHandler;
    std::function<void(const Message&)> m_pumpHandler;
    std::thread::id m_ownerThread;
    bool m_closing = false;
};

} // namespace test
