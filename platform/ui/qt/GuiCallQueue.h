#pragma once

#include <functional>
#include <memory>
#include <thread>

namespace platform {

// The one way work reaches the GUI thread, the thread that makes the queue. Call waits until the
// GUI thread has run the work, and on the GUI thread itself runs it at once, so it cannot deadlock
// there; Post queues it and returns. Close abandons the queue, as a window that goes away does:
// queued work is dropped, a waiting Call returns false without its work having run, later ones are
// refused; work that already runs is finished first.
//
// Widgets never move calls onto their own thread: they are GUI-thread only, and a caller on another
// thread puts its calls through a queue. Queued work runs in the order queued (a Call on the GUI
// thread runs at once, ahead of it), outside any lock of the queue, so it may show a modal dialog
// or queue more work.
class GuiCallQueue {
public:
    // GUI thread.
    GuiCallQueue();
    // GUI thread. Closes the queue; a caller that is still returning from a Call is safe.
    ~GuiCallQueue();

    GuiCallQueue(const GuiCallQueue&) = delete;
    GuiCallQueue& operator=(const GuiCallQueue&) = delete;

    // Any thread. Queues work for the GUI thread; false, and nothing queued, once closed.
    bool Post(std::function<void()> work);
    // Any thread. Runs work on the GUI thread and waits for it; true when it ran.
    bool Call(std::function<void()> work);

    // GUI thread. Waits for the next queued work and runs it; false at once when the queue is closed.
    // For a GUI thread that waits for a worker which may itself wait in Call: the two never wait on
    // each other.
    bool RunNext();

    // Any thread.
    void Close();
    bool IsClosed() const;
    // GUI thread, with no caller waiting: takes work again after a Close, for an owner that starts
    // new work once the last has ended.
    void Reopen();

private:
    struct State;
    class Receiver;

    std::shared_ptr<State> m_state;
    std::unique_ptr<Receiver> m_receiver; // the GUI thread's end: wakes it for each queued work
    std::thread::id m_guiThread;
};

} // namespace platform
