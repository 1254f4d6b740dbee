#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <thread>

namespace platform {

// Runs writes in the order they were started on a thread of its own, so that the caller can fill
// its next buffers while the kernel copies the last ones: a copy then costs the longer of reading
// and writing, not their sum.
//
// Threads: Start and the waits on one thread (the file's); the write function runs on the
// writer's thread, and what it changes is seen by the caller once a wait has returned.
class BackgroundWriter {
public:
    // Writes `data` at `offset`; false when it failed.
    using WriteFunction = std::function<bool(std::int64_t offset, std::span<const std::uint8_t> data)>;

    explicit BackgroundWriter(WriteFunction write);
    ~BackgroundWriter(); // waits for the writes started
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues a write of `data`, which must stay untouched until it has ended; its number (from 1).
    std::uint64_t Start(std::int64_t offset, std::span<const std::uint8_t> data);
    // Waits until the writes up to number `last` have ended; false when one of them failed.
    bool WaitFor(std::uint64_t last);
    // Waits until every write started has ended; false when one failed.
    bool Wait() { return WaitFor(m_started); }

private:
    struct Job {
        std::int64_t offset;
        std::span<const std::uint8_t> data;
    };

    void Run();

    WriteFunction m_write;
    std::uint64_t m_started = 0; // the caller's thread only
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    std::uint64_t m_ended = 0;
    bool m_failed = false;
    bool m_quit = false;
    std::thread m_thread; // last: starts when everything it uses is there
};

} // namespace platform
