#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace platform {

// The one way work reaches the GUI thread, the thread that makes the queue, without Qt. Call waits
// until the GUI thread has run the work, and on the GUI thread itself runs it at once, so it cannot
// deadlock there; Post queues it and returns. Close abandons the queue, as a window that goes away
// does: queued work is dropped, a waiting Call returns false without its work having run, later
// ones are refused; work that already runs is finished first.
//
// The GUI thread runs queued work in RunNext (which waits for it) or RunQueued (which does not);
// `wake`, given at construction, tells that thread's event loop that work was queued (the Qt side,
// GuiCallQueue, posts an event that calls RunQueued). It is called once per work queued, on the
// queueing thread and under the queue's lock, and never after Close: it must only wake. Without it
// the GUI thread has to pump the queue itself, as tests do.
//
// Widgets never move calls onto their own thread: they are GUI-thread only, and a caller on another
// thread puts its calls through a queue. Queued work runs in the order queued (a Call on the GUI
// thread runs at once, ahead of it), outside any lock of the queue, so it may show a modal dialog
// or queue more work.
class CallQueue {
public:
    // GUI thread.
    explicit CallQueue(std::function<void()> wake = {});
    // GUI thread. Closes the queue; a caller that is still returning from a Call is safe.
    virtual ~CallQueue();

    CallQueue(const CallQueue&) = delete;
    CallQueue& operator=(const CallQueue&) = delete;

    // Any thread. Queues work for the GUI thread; false, and nothing queued, once closed.
    bool Post(std::function<void()> work);
    // Any thread. Runs work on the GUI thread and waits for it; true when it ran.
    bool Call(std::function<void()> work);

    // GUI thread. Waits for the next queued work and runs it; false at once when the queue is closed.
    // For a GUI thread that waits for a worker which may itself wait in Call: the two never wait on
    // each other.
    bool RunNext();
    // GUI thread. Runs the oldest queued work, if any; false when there was none.
    bool RunQueued();

    // Any thread.
    void Close();
    bool IsClosed() const;
    // GUI thread, with no caller waiting: takes work again after a Close, for an owner that starts
    // new work once the last has ended.
    void Reopen();

private:
    struct State;

    std::shared_ptr<State> m_state;
    std::thread::id m_guiThread;
};

} // namespace platform
