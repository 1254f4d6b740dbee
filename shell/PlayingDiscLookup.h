#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "cdimport/DiscTitles.h"
#include "platform/ui/qt/GuiCallQueue.h"

// The title lookup of the disc CD再生 plays: the import's lookup (cdimport::LookUpDiscTitles) on a
// worker thread of its own, so that the window keeps answering and the disc plays while a server
// is asked. The worker sees only the query copied from the player; what it found comes back on the
// GUI thread.
//
// At most one worker runs. A lookup started while another runs cancels that one and begins once it
// has ended; a lookup abandoned (a new list, a new document) is cancelled and its result dropped.
// Destroying the lookup cancels the exchange under way and waits for the worker, which ends within
// a twentieth of a second of the cancel (the HTTP client's polling).
//
// Threads: made, started, abandoned and destroyed on the GUI thread; `done` runs there.
class PlayingDiscLookup {
public:
    using Done = std::function<void(const cdimport::FoundTitles& found)>;
    // The name of the source being asked, on the GUI thread.
    using Asking = std::function<void(const std::string& service)>;

    PlayingDiscLookup() = default;
    ~PlayingDiscLookup();
    PlayingDiscLookup(const PlayingDiscLookup&) = delete;
    PlayingDiscLookup& operator=(const PlayingDiscLookup&) = delete;

    // Looks `disc` up (its cancel flag is the lookup's own) and hands what was found to `done`,
    // unless Abandon or a later Start came first; `asking` hears of each source as it is asked.
    void Start(cdimport::DiscQuery disc, Done done, Asking asking = {});
    // A lookup is wanted and has not handed its result over yet.
    bool IsPending() const { return m_pending; }
    // The lookup under way, or waiting, will hand nothing over; its exchange is cancelled.
    void Abandon();
    // A worker is running (also one abandoned, until it has ended).
    bool IsRunning() const { return m_running.load(); }

private:
    struct Request {
        cdimport::DiscQuery disc;
        Done done;
        Asking asking;
    };

    void Launch(Request request);
    // GUI thread, once worker `launch` has looked the disc up: hands over its result if it is
    // still wanted, then starts the lookup that waited for it.
    void Ended(
        std::uint64_t launch, std::uint64_t generation, const cdimport::FoundTitles& found, const Done& done);

    platform::GuiCallQueue m_calls;
    std::atomic<bool> m_cancel {false};
    std::atomic<bool> m_running {false};
    std::thread m_worker;
    std::uint64_t m_generation = 0; // GUI thread only: counts the lookups asked for and abandoned
    std::uint64_t m_launches = 0; // GUI thread only: counts the workers started
    std::optional<Request> m_waiting; // started while a worker still ran
    bool m_pending = false; // GUI thread only
};
