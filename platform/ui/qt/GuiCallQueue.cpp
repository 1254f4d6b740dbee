#include "platform/ui/qt/GuiCallQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace platform {

// The work itself crosses the threads under this mutex only; Qt's event carries no data and only
// wakes the GUI thread, so every hand-over is one the thread checkers can see.
struct GuiCallQueue::State {
    struct Item {
        enum class Stage { Queued, Running, Done, Dropped };
        std::function<void()> work;
        Stage stage = Stage::Queued;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Item>> items;
    bool closed = false;
    QObject* receiver = nullptr; // wakes the GUI thread; only used under mutex while not closed

    // Under mutex: queues item and wakes the GUI thread's event loop and a waiting RunNext.
    void Queue(std::shared_ptr<Item> item)
    {
        items.push_back(std::move(item));
        // Qt owns the event once posted.
        QCoreApplication::postEvent(receiver, new QEvent(QEvent::User));
        changed.notify_all();
    }

    // GUI thread: runs the oldest queued work, if any.
    void RunOne()
    {
        std::shared_ptr<Item> item;
        {
            std::lock_guard lock(mutex);
            if (items.empty())
                return;
            item = std::move(items.front());
            items.pop_front();
            item->stage = Item::Stage::Running;
        }
        item->work();
        std::lock_guard lock(mutex);
        item->stage = Item::Stage::Done;
        changed.notify_all();
    }
};

// One wake-up event per queued work; one that finds the work gone (run by RunNext, or dropped) does
// nothing.
class GuiCallQueue::Receiver final : public QObject {
public:
    explicit Receiver(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

protected:
    void customEvent(QEvent*) override { m_state->RunOne(); }

private:
    std::shared_ptr<State> m_state;
};

GuiCallQueue::GuiCallQueue()
    : m_state(std::make_shared<State>())
    , m_receiver(std::make_unique<Receiver>(m_state))
    , m_guiThread(std::this_thread::get_id())
{
    m_state->receiver = m_receiver.get();
}

GuiCallQueue::~GuiCallQueue()
{
    Close();
}

bool GuiCallQueue::Post(std::function<void()> work)
{
    auto item = std::make_shared<State::Item>();
    item->work = std::move(work);
    std::lock_guard lock(m_state->mutex);
    if (m_state->closed)
        return false;
    m_state->Queue(std::move(item));
    return true;
}

bool GuiCallQueue::Call(std::function<void()> work)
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

bool GuiCallQueue::RunNext()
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

void GuiCallQueue::Close()
{
    std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
    for (const auto& item : m_state->items)
        item->stage = State::Item::Stage::Dropped;
    m_state->items.clear();
    m_state->changed.notify_all();
}

bool GuiCallQueue::IsClosed() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->closed;
}

void GuiCallQueue::Reopen()
{
    std::lock_guard lock(m_state->mutex);
    m_state->closed = false;
}

} // namespace platform
