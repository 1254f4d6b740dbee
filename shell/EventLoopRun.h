#pragma once

#include "platform/ui/qt/QuitOnSignals.h"

class CTolvaneApp;

namespace shell {

// The player's run from its start-up to its end: made before the start-up, so that a logout, a
// closed terminal or Ctrl+C (SIGTERM, SIGHUP, SIGINT) during it already ends the program as
// closing its window does. The first signal closes every dialog as if cancelled and stops an
// import as 停止 does; the run then ends with status 0 and keeps the playlist.
//
// Threads: GUI thread only.
class EventLoopRun {
public:
    explicit EventLoopRun(CTolvaneApp& app);

    // After a successful start-up: runs the event loop (unless a signal already ended the run),
    // lets an import that was stopped end, and keeps the playlist. The program's exit status.
    int Run();

private:
    CTolvaneApp& m_app;
    platform::QuitOnSignals m_signals;
};

} // namespace shell
