#include "cdimport/CdImportJob.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/ui/qt/QtFolderChooser.h"

struct CdImportJob::Request {
    enum class State { Pending, Running, Done, Dropped };
    std::function<void()> work;
    State state = State::Pending;
};

// Shared between the job object, its worker thread and the GUI thread's wake-up handler.
struct CdImportJob::Requests {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<Request> pending; // the request the worker waits for
    bool stopping = false;
    bool finished = true; // the worker thread has ended its work

    // GUI thread: carries out the request the worker waits for, if there is one.
    void RunPending()
    {
        std::shared_ptr<Request> request;
        {
            std::lock_guard lock(mutex);
            request = pending;
        }
        if (request)
            Run(request);
    }

    // GUI thread: carries out request unless it was dropped or has run already.
    void Run(const std::shared_ptr<Request>& request)
    {
        {
            std::lock_guard lock(mutex);
            if (request->state != Request::State::Pending)
                return;
            request->state = Request::State::Running;
        }
        request->work();
        std::lock_guard lock(mutex);
        request->state = Request::State::Done;
        changed.notify_all();
    }
};

// Wakes the GUI thread's event loop through an eventfd, so that a request is handed over with
// nothing but the job's own locked state crossing the threads.
class CdImportJob::Waker {
public:
    explicit Waker(std::function<void()> onWake)
        : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
        , m_onWake(std::move(onWake))
    {
        if (m_fd >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
                std::uint64_t count = 0;
                while (read(m_fd, &count, sizeof count) > 0) { }
                m_onWake();
            });
        } else {
            // Without an eventfd, look for requests now and then.
            std::fprintf(
                stderr, "cd import: eventfd failed (%s); polling for requests\n", std::strerror(errno));
            m_timer = std::make_unique<QTimer>();
            QObject::connect(m_timer.get(), &QTimer::timeout, [this] { m_onWake(); });
            m_timer->start(10);
        }
    }
    ~Waker()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            close(m_fd);
    }
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    // Any thread.
    void Wake()
    {
        if (m_fd < 0)
            return;
        const std::uint64_t one = 1;
        if (write(m_fd, &one, sizeof one) < 0 && errno != EAGAIN)
            std::fprintf(stderr, "cd import: write to eventfd failed: %s\n", std::strerror(errno));
    }

private:
    int m_fd;
    std::function<void()> m_onWake;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QTimer> m_timer;
};

CdImportJob::CdImportJob()
    : m_requests(std::make_shared<Requests>())
    , m_guiThread(std::this_thread::get_id())
    , m_waker(std::make_unique<Waker>([requests = m_requests] { requests->RunPending(); }))
{
}

CdImportJob::~CdImportJob()
{
    RequestStop();
    Wait();
}

bool CdImportJob::StartWork(std::function<void()> work)
{
    if (m_thread.joinable()) {
        std::unique_lock lock(m_requests->mutex);
        if (!m_requests->finished)
            return false;
        lock.unlock();
        m_thread.join();
    }
    m_stop = false;
    m_running = true;
    {
        std::lock_guard lock(m_requests->mutex);
        m_requests->stopping = false;
        m_requests->finished = false;
        m_requests->pending.reset();
    }
    m_thread = std::thread([this, work = std::move(work)] {
        work();
        m_running = false;
        std::lock_guard lock(m_requests->mutex);
        m_requests->finished = true;
        m_requests->changed.notify_all();
    });
    return true;
}

void CdImportJob::RequestStop()
{
    m_stop = true;
    std::lock_guard lock(m_requests->mutex);
    m_requests->stopping = true;
    if (m_requests->pending && m_requests->pending->state == Request::State::Pending)
        m_requests->pending->state = Request::State::Dropped;
    m_requests->changed.notify_all();
}

void CdImportJob::Wait()
{
    if (!m_thread.joinable())
        return;
    // The worker may be waiting for a request queued behind this call on the GUI thread: carry
    // such requests out here instead of in the event loop.
    std::unique_lock lock(m_requests->mutex);
    while (!m_requests->finished) {
        const std::shared_ptr<Request> request = m_requests->pending;
        if (request && request->state == Request::State::Pending) {
            lock.unlock();
            m_requests->Run(request);
            lock.lock();
            continue;
        }
        m_requests->changed.wait(lock);
    }
    lock.unlock();
    m_thread.join();
}

bool CdImportJob::CallOnGuiThread(std::function<void()> request)
{
    if (std::this_thread::get_id() == m_guiThread) {
        if (m_stop)
            return false;
        request();
        return true;
    }
    auto call = std::make_shared<Request>();
    call->work = std::move(request);
    {
        std::lock_guard lock(m_requests->mutex);
        if (m_requests->stopping)
            return false;
        m_requests->pending = call;
        m_requests->changed.notify_all(); // a Wait on the GUI thread carries it out
    }
    m_waker->Wake();
    std::unique_lock lock(m_requests->mutex);
    m_requests->changed.wait(
        lock, [&] { return call->state == Request::State::Done || call->state == Request::State::Dropped; });
    if (m_requests->pending == call)
        m_requests->pending.reset();
    return call->state == Request::State::Done;
}

void CdImportJob::SetFolderChooser(std::unique_ptr<platform::FolderChooser> chooser)
{
    m_chooser = std::move(chooser);
}

platform::FolderChooser& CdImportJob::GetFolderChooser(QWidget* owner)
{
    if (!m_chooser)
        m_chooser = platform::CreateQtFolderChooser(owner);
    return *m_chooser;
}
