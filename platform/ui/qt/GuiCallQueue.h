#pragma once

#include <memory>

#include "platform/ui/CallQueue.h"

namespace platform {

// The CallQueue of Qt's GUI thread: every work queued wakes its event loop, which runs the work, so
// nobody has to pump the queue. Make it on the GUI thread; everything else is as CallQueue says.
class GuiCallQueue final : public CallQueue {
public:
    // GUI thread.
    GuiCallQueue();
    // GUI thread.
    ~GuiCallQueue() override;

    GuiCallQueue(const GuiCallQueue&) = delete;
    GuiCallQueue& operator=(const GuiCallQueue&) = delete;

private:
    class Receiver;

    std::unique_ptr<Receiver> m_receiver; // the GUI thread's end: woken once for each queued work
};

} // namespace platform
