#include "encode/FlacEncodePool.h"

#include <sched.h>

#include <algorithm>
#include <utility>

#include "encode/FlacStreamEncoder.h"

namespace {

constexpr unsigned kWorkersPerCore = 2;
constexpr unsigned kMaxWorkers = 16;
// Samples reach a worker in pieces of about this size: small enough that an encoder starts soon
// after its track, large enough that handing them over costs nothing next to encoding.
constexpr std::size_t kPieceBytes = 256 * 1024;

} // namespace

// A track between the reader and its worker; pieces, ended and abandoned are under m_lock.
struct FlacEncodePool::Stream {
    Track track;
    std::uint64_t frames = 0;
    std::deque<std::vector<std::uint8_t>> pieces;
    bool ended = false;
    bool abandoned = false;
};

unsigned FlacEncodePool::DefaultWorkerCount()
{
    // The cores this thread may run on (taskset, a container's limit), not all the machine has.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    unsigned cores = std::thread::hardware_concurrency();
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::clamp(kWorkersPerCore * cores, 1u, kMaxWorkers);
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
    Abandon();
    {
        const std::lock_guard lock(m_lock);
        m_closing = true;
    }
    m_changed.notify_all();
    m_workers.clear(); // joins
}

void FlacEncodePool::Begin(Track track, std::uint64_t frames)
{
    End();
    auto stream = std::make_shared<Stream>();
    stream->track = std::move(track);
    stream->track.samples = {};
    stream->frames = frames;
    m_open = stream;
    {
        const std::lock_guard lock(m_lock);
        m_waiting.push_back(std::move(stream));
    }
    m_changed.notify_all();
}

void FlacEncodePool::Add(std::span<const std::uint8_t> samples)
{
    if (!m_open)
        return;
    if (m_pending.capacity() < kPieceBytes)
        m_pending.reserve(kPieceBytes + samples.size());
    m_pending.insert(m_pending.end(), samples.begin(), samples.end());
    if (m_pending.size() >= kPieceBytes)
        Push(std::exchange(m_pending, {}));
}

void FlacEncodePool::Push(std::vector<std::uint8_t> piece)
{
    if (piece.empty())
        return;
    {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return m_waitingBytes <= m_maxWaitingBytes || m_waitingBytes == 0; });
        m_waitingBytes += piece.size();
        m_open->pieces.push_back(std::move(piece));
    }
    m_changed.notify_all();
}

void FlacEncodePool::End()
{
    if (!m_open)
        return;
    Push(std::exchange(m_pending, {}));
    {
        const std::lock_guard lock(m_lock);
        m_open->ended = true;
    }
    m_open.reset();
    m_changed.notify_all();
}

void FlacEncodePool::Abandon()
{
    if (!m_open)
        return;
    m_pending.clear();
    {
        const std::lock_guard lock(m_lock);
        m_open->abandoned = true;
        for (const std::vector<std::uint8_t>& piece : m_open->pieces)
            m_waitingBytes -= piece.size();
        m_open->pieces.clear();
    }
    m_open.reset();
    m_changed.notify_all();
}

void FlacEncodePool::Submit(Track track)
{
    const std::uint64_t frames = m_format.nBlockAlign == 0 ? 0 : track.samples.size() / m_format.nBlockAlign;
    std::vector<std::uint8_t> samples = std::move(track.samples);
    Begin(std::move(track), frames);
    Push(std::move(samples));
    End();
}

std::vector<FlacEncodePool::Outcome> FlacEncodePool::Finish()
{
    End();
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
        const std::shared_ptr<Stream> stream = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_running;
        const Outcome outcome = Encode(*stream, lock);
        --m_running;
        m_outcomes.push_back(outcome);
        m_changed.notify_all();
    }
}

FlacEncodePool::Outcome FlacEncodePool::Encode(Stream& stream, std::unique_lock<std::mutex>& lock)
{
    const auto stopped = [this] { return m_stop != nullptr && m_stop->load(); };
    lock.unlock();
    std::optional<FlacStreamEncoder> encoder;
    if (!stopped()) {
        const FlacCueSheet* cueSheet = stream.track.cueSheet ? &*stream.track.cueSheet : nullptr;
        encoder.emplace(stream.track.path, m_format, stream.frames, stream.track.tags, cueSheet);
    }
    // After a failure or a stop the pieces still come, and go: the reader must not wait for them.
    bool good = encoder && encoder->IsStarted();
    lock.lock();
    for (;;) {
        m_changed.wait(lock, [&] { return !stream.pieces.empty() || stream.ended || stream.abandoned; });
        if (stream.pieces.empty())
            break;
        std::vector<std::uint8_t> piece = std::move(stream.pieces.front());
        stream.pieces.pop_front();
        m_waitingBytes -= piece.size();
        lock.unlock();
        m_changed.notify_all(); // room for a waiting reader
        good = good && !stopped() && encoder->Add(piece);
        piece = {}; // the memory goes before the next piece is waited for
        lock.lock();
    }
    const bool abandoned = stream.abandoned;
    lock.unlock();
    Outcome outcome {stream.track.index, EncodeResult::Failed};
    if (abandoned || stopped())
        outcome.result = EncodeResult::Stopped;
    else if (good)
        outcome.result = encoder->Finish();
    if (outcome.result == EncodeResult::Failed && encoder)
        outcome.writeErrno = encoder->WriteErrno();
    encoder.reset(); // an unfinished file is removed here
    lock.lock();
    return outcome;
}
