#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "cdaudio/MusicBrainzSettings.h"
#include "platform/ui/qt/GuiCallQueue.h"

// The settings dialog's connection test of the music database: one disc id lookup (the
// database's own published example), on a worker thread so that the window keeps answering; the
// outcome comes back on the GUI thread. Destroying the test abandons a request still under way
// and drops its outcome.
//
// Threads: made, started and destroyed on the GUI thread.
class MusicBrainzConnectionTest {
public:
    // ok: the server answered as the database does (a release list, or "not found"); text: what it
    // answered, or the reason the request failed.
    using Done = std::function<void(bool ok, const std::string& text)>;

    MusicBrainzConnectionTest() = default;
    ~MusicBrainzConnectionTest();
    MusicBrainzConnectionTest(const MusicBrainzConnectionTest&) = delete;
    MusicBrainzConnectionTest& operator=(const MusicBrainzConnectionTest&) = delete;

    // False, and nothing started, while an earlier test is still under way.
    bool Start(const cdaudio::MusicBrainzSettings& settings, Done done);

private:
    platform::GuiCallQueue m_calls;
    std::atomic<bool> m_cancel {false};
    std::atomic<bool> m_running {false};
    std::thread m_worker;
};
