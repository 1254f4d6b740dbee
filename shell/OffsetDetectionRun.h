#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/ui/qt/GuiCallQueue.h"
#include "rip/ReadOffsetDetection.h"

// The settings dialog's "データベースから検出": opens the drive of a letter, reads its disc's table
// of contents and finds the drive's read offset from the checksum database (nothing is written),
// on a worker thread so that the window keeps answering; the outcome comes back on the GUI thread.
// Cancel ends the exchange or the reading at its next block and still reports (Stopped);
// destroying the run abandons it and drops its outcome.
//
// Threads: made, started, cancelled and destroyed on the GUI thread.
class OffsetDetectionRun {
public:
    using Done = std::function<void(const rip::OffsetDetection& found)>;

    OffsetDetectionRun() = default;
    ~OffsetDetectionRun();
    OffsetDetectionRun(const OffsetDetectionRun&) = delete;
    OffsetDetectionRun& operator=(const OffsetDetectionRun&) = delete;

    // False, and nothing started, while an earlier run is still under way.
    bool Start(char letter, const std::string& serverUrl, Done done);
    void Cancel() { m_cancel = true; }
    bool IsRunning() const { return m_running.load(); }

private:
    platform::GuiCallQueue m_calls;
    std::atomic<bool> m_cancel {false};
    std::atomic<bool> m_running {false};
    std::thread m_worker;
};

// What the dialog says of the outcome, in Japanese.
std::string OffsetDetectionText(const rip::OffsetDetection& found);
