#include "platform/ui/CallQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {

// The work itself crosses the threads under this mutex only; a wake-up carries no data, so every
// hand-over is one the thread checkers can see.
struct CallQueue::State {
    struct Item {
        enum class Stage { Queued, Running, Done, Dropped };
        std::function<void()> work;
        Stage stage = Stage::Queued;
    };

    explicit State(std::function<void()> wakeUp)
        : wake(std::move(wakeUp))
    {
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Item>> items;
    bool closed = false;
    const std::function<void()> wake; // only called under mutex while not closed

    // Under mutex: queues item and wakes the GUI thread's event loop and a waiting RunNext.
    void Queue(std::shared_ptr<Item> item)
    {
        items.push_back(std::move(item));
        if (wake)
            wake();
        changed.notify_all();
    }

    // GUI thread: runs the oldest queued work, if any.
    bool RunOne()
    {
        std::shared_ptr<Item> item;
        {
            std::lock_guard lock(mutex);
            if (items.empty())
                return false;
            item = std::move(items.front());
            items.pop_front();
            item->stage = Item::Stage::Running;
        }
        item->work();
        std::lock_guard lock(mutex);
        item->stage = Item::Stage::Done;
        changed.notify_all();
        return true;
    }
};

CallQueue::CallQueue(std::function<void()> wake)
    : m_state(std::make_shared<State>(std::move(wake)))
    , m_guiThread(std::this_thread::get_id())
{
}

CallQueue::~CallQueue()
{
    Close();
}

bool CallQueue::Post(std::function<void()> work)
{
    auto item = std::make_shared<State::Item>();
    item->work = std::move(work);
    std::lock_guard lock(m_state->mutex);
    if (m_state->closed)
        return false;
    m_state->Queue(std::move(item));
    return true;
}

bool CallQueue::Call(std::function<void()> work)
{
    if (std::this_thread::get_id() == m_guiThread) {
        if (IsClosed())
            return false;
        work();
        return true;
    }
    // The state outlives the queue for as long as this caller needs it.
    const std::shared_ptr<State> state = m_state;
    auto item = std::make_shared<State::Item>();
    item->work = std::move(work);
    std::unique_lock lock(state->mutex);
    if (state->closed)
        return false;
    state->Queue(item);
    using Stage = State::Item::Stage;
    state->changed.wait(lock, [&] { return item->stage == Stage::Done || item->stage == Stage::Dropped; });
    return item->stage == Stage::Done;
}

bool CallQueue::RunNext()
{
    {
        std::unique_lock lock(m_state->mutex);
        m_state->changed.wait(lock, [this] { return m_state->closed || !m_state->items.empty(); });
        if (m_state->closed)
            return false;
    }
    m_state->RunOne();
    return true;
}

bool CallQueue::RunQueued()
{
    return m_state->RunOne();
}

void CallQueue::Close()
{
    std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
    for (const auto& item : m_state->items)
        item->stage = State::Item::Stage::Dropped;
    m_state->items.clear();
    m_state->changed.notify_all();
}

bool CallQueue::IsClosed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->closed;
}

void CallQueue::Reopen()
{
    std::lock_guard lock(m_state->mutex);
    m_state->closed = false;
}

} // namespace platform
