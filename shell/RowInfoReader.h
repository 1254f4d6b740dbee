#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/qt/GuiCallQueue.h"
#include "shell/PlaylistRow.h"

// Reads what a playlist row shows of its file, on a thread of its own: whether a FLAC file carries
// an album sheet (its tracks then take the row's place), else its length and its title tag. A long
// list of files, or one slow file, never holds up the window. What was read reaches
// the GUI thread in batches, through the reader's own queue.
//
// Threads: made, used and destroyed on the GUI thread; `deliver` runs there too.
class RowInfoReader {
public:
    struct Request {
        std::uint64_t id = 0; // the row's PlaylistRow::id
        std::string path;
    };
    struct Info {
        std::uint64_t id = 0;
        std::uint32_t lengthMs = 0; // 0 when the file cannot be read
        std::string title; // the title tag, UTF-8; empty when the file has none
        std::optional<std::int64_t> modifiedNs; // the file's modification time, when it was read
        // The tracks of the album sheet the file carries, in the row's place; empty for any other.
        std::vector<PlaylistRow> albumRows;
    };
    using Deliver = std::function<void(std::vector<Info>)>;

    explicit RowInfoReader(Deliver deliver);
    // Stops after the file being read; nothing more is delivered.
    ~RowInfoReader();
    RowInfoReader(const RowInfoReader&) = delete;
    RowInfoReader& operator=(const RowInfoReader&) = delete;

    void Read(std::vector<Request> requests);
    // Drops the requests not read yet (their rows went); what is being read is still delivered.
    void Forget();
    // Requests whose info has not been delivered yet.
    int Pending() const { return m_pending.load(); }

    // What the reader tells of one file; a name that is not a regular file is not opened. Any thread.
    static Info ReadInfo(const Request& request);

private:
    void Run(const std::stop_token& stop);
    void Hand(std::vector<Info>& batch);

    Deliver m_deliver;
    platform::GuiCallQueue m_gui;
    std::mutex m_lock;
    std::condition_variable_any m_wake;
    std::deque<Request> m_requests; // under m_lock
    std::atomic<int> m_pending {0};
    std::jthread m_thread; // last: it stops and is joined before the rest goes
};
