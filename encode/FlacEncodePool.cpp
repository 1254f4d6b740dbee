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

// A track between the reader and its worker; everything but track and frames is under m_lock.
// The encoder lives here, not on a worker's stack, so that a stream put aside can wait without one.
struct FlacEncodePool::Stream {
    Track track;
    std::uint64_t frames = 0;
    std::deque<std::vector<std::uint8_t>> pieces;
    bool ended = false;
    bool abandoned = false;
    bool aside = false; // the reader has not yet chosen whether this read stands
    bool parked = false; // aside, with no worker and not waiting for one
    bool silent = false; // given up for another read of the track: no outcome
    bool started = false; // a worker made (or could not make) the encoder
    bool good = false;
    std::optional<FlacStreamEncoder> encoder;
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
    Open(std::move(track), frames);
}

void FlacEncodePool::Open(Track track, std::uint64_t frames)
{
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
    if (m_aside)
        Settle(std::exchange(m_aside, {}), false);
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
    if (m_aside)
        Settle(std::exchange(m_aside, {}), false);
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

void FlacEncodePool::Restart()
{
    if (!m_open)
        return;
    if (m_aside) // a third read: the second one goes
        Settle(std::exchange(m_aside, {}), false);
    Push(std::exchange(m_pending, {}));
    Track track = m_open->track;
    const std::uint64_t frames = m_open->frames;
    {
        const std::lock_guard lock(m_lock);
        m_open->aside = true;
    }
    m_changed.notify_all();
    m_aside = std::exchange(m_open, {});
    Open(std::move(track), frames);
}

void FlacEncodePool::Revert()
{
    std::shared_ptr<Stream> aside = std::exchange(m_aside, {});
    if (m_open && aside) {
        const std::lock_guard lock(m_lock);
        m_open->silent = true;
    }
    Abandon();
    if (aside)
        Settle(std::move(aside), true);
}

void FlacEncodePool::Settle(std::shared_ptr<Stream> stream, bool keep)
{
    {
        const std::lock_guard lock(m_lock);
        stream->aside = false;
        if (keep) {
            stream->ended = true;
        } else {
            stream->abandoned = true;
            stream->silent = true;
            for (const std::vector<std::uint8_t>& piece : stream->pieces)
                m_waitingBytes -= piece.size();
            stream->pieces.clear();
        }
        // A stream without a worker goes first in line: it only has to end.
        if (std::exchange(stream->parked, false))
            m_waiting.push_front(std::move(stream));
    }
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
        const std::optional<Outcome> outcome = Encode(*stream, lock);
        --m_running;
        if (outcome && !stream->silent)
            m_outcomes.push_back(*outcome);
        m_changed.notify_all();
    }
}

std::optional<FlacEncodePool::Outcome> FlacEncodePool::Encode(
    Stream& stream, std::unique_lock<std::mutex>& lock)
{
    const auto stopped = [this] { return m_stop != nullptr && m_stop->load(); };
    if (!stream.started) {
        stream.started = true;
        const bool wanted = !stream.abandoned; // a read given up before it had a worker needs no file
        lock.unlock();
        if (wanted && !stopped()) {
            const FlacCueSheet* cueSheet = stream.track.cueSheet ? &*stream.track.cueSheet : nullptr;
            stream.encoder.emplace(stream.track.path, m_format, stream.frames, stream.track.tags, cueSheet);
        }
        // After a failure or a stop the pieces still come, and go: the reader must not wait for them.
        stream.good = stream.encoder && stream.encoder->IsStarted();
        lock.lock();
    }
    for (;;) {
        m_changed.wait(
            lock, [&] { return !stream.pieces.empty() || stream.ended || stream.abandoned || stream.aside; });
        if (stream.pieces.empty()) {
            if (stream.ended || stream.abandoned)
                break;
            stream.parked = true; // aside: the reader's choice brings it back
            return std::nullopt;
        }
        std::vector<std::uint8_t> piece = std::move(stream.pieces.front());
        stream.pieces.pop_front();
        m_waitingBytes -= piece.size();
        lock.unlock();
        m_changed.notify_all(); // room for a waiting reader
        stream.good = stream.good && !stopped() && stream.encoder->Add(piece);
        piece = {}; // the memory goes before the next piece is waited for
        lock.lock();
    }
    const bool abandoned = stream.abandoned;
    lock.unlock();
    Outcome outcome {stream.track.index, EncodeResult::Failed};
    if (abandoned || stopped())
        outcome.result = EncodeResult::Stopped;
    else if (stream.good)
        outcome.result = stream.encoder->Finish();
    if (outcome.result == EncodeResult::Failed && stream.encoder)
        outcome.writeErrno = stream.encoder->WriteErrno();
    stream.encoder.reset(); // an unfinished file is removed here
    lock.lock();
    return outcome;
}
