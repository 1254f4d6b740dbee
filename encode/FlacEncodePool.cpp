#include "encode/FlacEncodePool.h"

#include <sched.h>

#include <algorithm>
#include <utility>

#include "encode/EncodeFlac.h"

namespace {

constexpr unsigned kMaxWorkers = 8;

} // namespace

unsigned FlacEncodePool::DefaultWorkerCount()
{
    // The cores this thread may run on (taskset, a container's limit), not all the machine has:
    // more workers than those only take turns on them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    unsigned cores = std::thread::hardware_concurrency();
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::clamp(cores, 1u, kMaxWorkers);
}

FlacEncodePool::FlacEncodePool(const platform::WAVEFORMATEX& format, const std::atomic<bool>* stop,
    unsigned workers, std::size_t maxWaitingBytes)
    : m_format(format)
    , m_stop(stop)
    , m_maxWaitingBytes(maxWaitingBytes)
{
    for (unsigned i = 0; i < std::max(workers, 1u); ++i)
        m_workers.emplace_back([this] { Work(); });
}

FlacEncodePool::~FlacEncodePool()
{
    {
        const std::lock_guard lock(m_lock);
        m_closing = true;
    }
    m_changed.notify_all();
    m_workers.clear(); // joins
}

void FlacEncodePool::Submit(Track track)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_waitingBytes <= m_maxWaitingBytes || m_waiting.empty(); });
    m_waitingBytes += track.samples.size();
    m_waiting.push_back(std::move(track));
    lock.unlock();
    m_changed.notify_all();
}

std::vector<FlacEncodePool::Outcome> FlacEncodePool::Finish()
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return m_waiting.empty() && m_running == 0; });
    return std::exchange(m_outcomes, {});
}

void FlacEncodePool::Work()
{
    std::unique_lock lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [&] { return m_closing || !m_waiting.empty(); });
        if (m_waiting.empty())
            return; // closing with nothing left
        Track track = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_waitingBytes -= track.samples.size();
        ++m_running;
        lock.unlock();
        m_changed.notify_all(); // room for a waiting Submit
        const EncodeResult result = EncodeFlac(track.path, track.samples, m_format, track.tags, m_stop);
        track.samples = {}; // the memory goes before the next track is taken
        lock.lock();
        --m_running;
        m_outcomes.push_back({track.index, result});
        m_changed.notify_all();
    }
}
