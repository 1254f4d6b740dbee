#pragma once

#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

namespace platform {

// Ends the program on SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) the way
// closing its windows does, also while a modal dialog is open: every dialog open closes as if
// cancelled, and so does every one that opens afterwards; `beforeQuit` runs (the program stops
// what must stop first), and every event loop ends, the nested ones of the dialogs and the main
// one, so that what the program keeps at its end (the playlist, the profile) is kept. The handler
// only writes a byte to a pipe; the GUI thread reads it and does the rest. A second signal ends the
// program at once, as without this.
//
// A signal that comes before the main event loop runs (a dialog of the start-up) makes Requested()
// true: the caller then does not enter the loop.
//
// Threads: made and destroyed on the GUI thread, one at a time; the previous handlers are back
// after its destruction.
class QuitOnSignals {
public:
    explicit QuitOnSignals(std::function<void()> beforeQuit = {});
    ~QuitOnSignals();
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

    // A signal came: the program is ending.
    bool Requested() const { return m_requested; }

private:
    void Quit();

    std::function<void()> m_beforeQuit;
    int m_readFd = -1;
    bool m_requested = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QObject> m_dialogCloser; // installed on the application at the first signal
};

} // namespace platform
