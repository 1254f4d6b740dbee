/*
 * A worker thread takes queued requests one at a time, reads each file without holding the lock
 * and gathers the results into batches. Read and Forget change the queue under m_lock, Run empties
 * it, and Hand posts a batch to the GUI thread, where the pending count drops and the owner's
 * callback runs. A request handed over by Read thus counts as pending until it is delivered or
 * forgotten.
 */
#include "shell/RowInfoReader.h"

#include <sys/stat.h>

#include <chrono>
#include <utility>

#include "engine/WaveFile.h"
#include "shell/AlbumRows.h"

namespace {

// A batch goes to the window when it is this big, or this old, or nothing is left to read: rows
// fill in steadily without a repaint per file.
constexpr std::size_t kBatchRows = 256;
constexpr std::chrono::milliseconds kBatchAge {50};

} // namespace

RowInfoReader::RowInfoReader(Deliver deliver)
    : m_deliver(std::move(deliver))
    , m_thread([this](const std::stop_token& stop) { Run(stop); })
{
}

RowInfoReader::~RowInfoReader()
{
    // The stop request also ends the wait in Run. The queue closes after the join, when the worker
    // can post no more.
    m_thread.request_stop();
    m_thread.join();
    m_gui.Close();
}

void RowInfoReader::Read(std::vector<Request> requests)
{
    if (requests.empty())
        return;
    {
        const std::lock_guard hold(m_lock);
        m_pending += static_cast<int>(requests.size());
        for (Request& request : requests)
            m_requests.push_back(std::move(request));
    }
    m_wake.notify_one();
}

void RowInfoReader::Forget()
{
    const std::lock_guard hold(m_lock);
    m_pending -= static_cast<int>(m_requests.size());
    m_requests.clear();
}

RowInfoReader::Info RowInfoReader::ReadInfo(const Request& request)
{
    Info info;
    info.id = request.id;
    // A FIFO or a device would block the open or never end.
    struct stat st { };
    // The info goes back with its id alone, so the request is still delivered and counted off.
    if (::stat(request.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return info;
    std::string problem;
    if (std::optional<std::vector<PlaylistRow>> album = shell::AlbumRows(request.path, problem)) {
        info.albumRows = *std::move(album);
        return info;
    }
    if (CWaveFile::ReadLengthAndTitle(request.path, info.lengthMs, info.title)) {
        info.modifiedNs = std::int64_t {st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
    return info;
}

void RowInfoReader::Hand(std::vector<Info>& batch)
{
    if (batch.empty())
        return;
    // Taken before the move below empties the batch.
    const auto count = static_cast<int>(batch.size());
    m_gui.Post([this, count, infos = std::move(batch)]() mutable {
        m_pending -= count;
        m_deliver(std::move(infos));
    });
    batch.clear();
}

void RowInfoReader::Run(const std::stop_token& stop)
{
    std::vector<Info> batch;
    auto started = std::chrono::steady_clock::now();
    while (!stop.stop_requested()) {
        Request request;
        {
            std::unique_lock hold(m_lock);
            if (m_requests.empty()) {
                // Posted without the lock, so Read and Forget need not wait for it; the wait's
                // predicate finds requests added meanwhile.
                hold.unlock();
                Hand(batch);
                hold.lock();
                if (!m_wake.wait(hold, stop, [this] { return !m_requests.empty(); }))
                    return;
                // Idle time does not count: after 10 s of waiting, the first file would otherwise
                // go out as a batch of one.
                started = std::chrono::steady_clock::now();
            }
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        batch.push_back(ReadInfo(request));
        if (batch.size() >= kBatchRows || std::chrono::steady_clock::now() - started >= kBatchAge) {
            Hand(batch);
            started = std::chrono::steady_clock::now();
        }
    }
}
