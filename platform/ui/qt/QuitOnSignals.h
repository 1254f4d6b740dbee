#pragma once

#include <memory>

class QSocketNotifier;

namespace platform {

// Ends the program on SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) the way
// closing its windows does: every window is closed and the event loop ends, so that what the
// program keeps at its end (the playlist, the profile) is kept. The handler only writes a byte to
// a pipe; the GUI thread reads it and does the rest. A second signal while the first is handled
// ends the program at once, as without this.
//
// Threads: made and destroyed on the GUI thread, one at a time; the previous handlers are back
// after its destruction.
class QuitOnSignals {
public:
    QuitOnSignals();
    ~QuitOnSignals();
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

private:
    void Quit();

    int m_readFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace platform
