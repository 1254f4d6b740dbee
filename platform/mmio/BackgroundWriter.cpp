/*
 * Start queues jobs that a single thread takes off in order, and WaitFor sleeps until enough of
 * them have ended. One mutex guards the queue, the count of ended writes and the flags. One
 * condition variable serves both sides, hence notify_all.
 */
#include "platform/mmio/BackgroundWriter.h"

namespace platform {

BackgroundWriter::BackgroundWriter(WriteFunction write)
    : m_write(std::move(write))
    , m_thread([this] { Run(); })
{
}

BackgroundWriter::~BackgroundWriter()
{
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [this] { return m_jobs.empty(); });
        m_quit = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

std::uint64_t BackgroundWriter::Start(std::int64_t offset, std::span<const std::uint8_t> data)
{
    {
        const std::lock_guard lock(m_lock);
        m_jobs.push_back({offset, data});
    }
    m_changed.notify_all();
    return ++m_started;
}

bool BackgroundWriter::WaitFor(std::uint64_t last)
{
    // A failure is never reset: after one failed write each later wait returns false, while queued
    // writes still run.
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_ended >= last; });
    return !m_failed;
}

void BackgroundWriter::Run()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_jobs.empty() || m_quit; });
        if (m_jobs.empty())
            return;
        // The job stays queued while it is written without the lock, so an empty queue means that
        // nothing is in progress, which the destructor relies on.
        const Job job = m_jobs.front();
        lock.unlock();
        const bool ok = m_write(job.offset, job.data);
        lock.lock();
        m_jobs.pop_front();
        m_failed = m_failed || !ok;
        ++m_ended;
        m_changed.notify_all();
    }
}

} // namespace platform
