#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "cdaudio/CddbSettings.h"
#include "platform/ui/qt/GuiCallQueue.h"

// The settings dialog's connection test: one request that looks nothing up ("ver") to a CDDB
// server, on a worker thread so that the window keeps answering; the outcome comes back on the
// GUI thread. Destroying the test abandons a request still under way and drops its outcome.
//
// Threads: made, started and destroyed on the GUI thread.
class CddbConnectionTest {
public:
    // ok: the server answered with a CDDB status line; text: the answer's first line, or the
    // reason the request failed.
    using Done = std::function<void(bool ok, const std::string& text)>;

    CddbConnectionTest() = default;
    ~CddbConnectionTest();
    CddbConnectionTest(const CddbConnectionTest&) = delete;
    CddbConnectionTest& operator=(const CddbConnectionTest&) = delete;

    // False, and nothing started, while an earlier test is still under way.
    bool Start(const cdaudio::CddbSettings& settings, Done done);
    bool IsRunning() const { return m_running.load(); }

private:
    platform::GuiCallQueue m_calls;
    std::atomic<bool> m_cancel {false};
    std::atomic<bool> m_running {false};
    std::thread m_worker;
};
