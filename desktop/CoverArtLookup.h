#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "desktop/CoverArt.h"
#include "platform/ui/qt/GuiCallQueue.h"

namespace desktop {

// The pictures of sound files looked up on a thread of its own: opening a FLAC file and writing its
// picture out never holds up the window or a remote control's call. Each file is looked at once;
// `found` runs on the GUI thread after each answer, so that what shows it can ask again.
//
// Threads: made, used and destroyed on the GUI thread; `found` runs there too.
class CoverArtLookup {
public:
    CoverArtLookup(CoverArt art, std::function<void()> found);
    // Stops after the file being looked at; nothing more is answered.
    ~CoverArtLookup();
    CoverArtLookup(const CoverArtLookup&) = delete;
    CoverArtLookup& operator=(const CoverArtLookup&) = delete;

    // The picture of the file at `path` (empty when it has none), or null while it is being looked
    // for: the first ask starts the lookup.
    const std::string* Known(const std::string& path);

private:
    void Run(const std::stop_token& stop);

    std::function<void()> m_found;
    std::unordered_map<std::string, std::string> m_known; // GUI thread
    std::unordered_set<std::string> m_asked; // GUI thread: being looked for
    CoverArt m_art; // the worker's
    platform::GuiCallQueue m_gui;
    std::mutex m_lock;
    std::condition_variable_any m_wake;
    std::deque<std::string> m_requests; // under m_lock
    std::jthread m_thread; // last: it stops and is joined before the rest goes
};

} // namespace desktop
