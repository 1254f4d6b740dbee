#include "platform/ui/qt/GuiCallQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace platform {

// One wake-up event per queued work; one that finds the work gone (run by RunNext, or dropped) does
// nothing. Qt's event carries no data: the work crosses under the queue's own mutex.
class GuiCallQueue::Receiver final : public QObject {
public:
    explicit Receiver(CallQueue& queue)
        : m_queue(queue)
    {
    }

protected:
    void customEvent(QEvent*) override { m_queue.RunQueued(); }

private:
    CallQueue& m_queue;
};

// The wake-up is only called while the queue is open, and the destructor closes it before the
// receiver goes; Qt owns each event once posted.
GuiCallQueue::GuiCallQueue()
    : CallQueue([this] { QCoreApplication::postEvent(m_receiver.get(), new QEvent(QEvent::User)); })
    , m_receiver(std::make_unique<Receiver>(*this))
{
}

GuiCallQueue::~GuiCallQueue()
{
    Close();
}

} // namespace platform
