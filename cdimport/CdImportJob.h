#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "platform/ui/CallQueue.h"

class ImportWindow;

// The running CD import, held by the main frame as `std::unique_ptr<CdImportJob> m_importJob`. The
// import command makes it on first use (tests may make it earlier). The job runs CdImportThread on
// its own worker thread and reaches the window (an ImportWindow) only through GuiCalls(), whose
// calls the GUI thread carries out while the job waits: the window's event loop when the queue is
// a platform::GuiCallQueue, or whoever pumps a plain CallQueue (the unit tests).
//
// The frame calls, on its GUI thread:
// - Start(window) from its import command;
// - RequestStop() and Wait() when the main window closes, before any widget or the player goes:
//   the job stops at its next step or copied block, the unfinished WAV file is removed, and Wait
//   returns once the worker thread has ended. The destructor does the same.
// Wait must not be called from inside one of the job's calls (the folder picker's modal loop); the
// main window cannot be closed while that dialog blocks it.
class CdImportJob {
public:
    // On the GUI thread: the job's calls are carried out on the thread that makes the queue and the
    // job.
    explicit CdImportJob(std::unique_ptr<platform::CallQueue> calls);
    ~CdImportJob();

    CdImportJob(const CdImportJob&) = delete;
    CdImportJob& operator=(const CdImportJob&) = delete;

    // GUI thread. Starts CdImportThread(window) on the worker thread. False, and nothing started,
    // while a job is still running: one job at a time. window must outlive the job's run.
    bool Start(ImportWindow& window);
    // The same for any work: what Start runs, and what tests of the job's threading run.
    bool StartWork(std::function<void()> work);

    // Any thread. The job stops at its next step or block; its calls not yet carried out are
    // dropped and every later one is refused, until the next start. For the window that closes.
    void RequestStop();
    // Any thread. The import ends at its next block (the Stop command): the unfinished file is
    // removed, and the job still shows in the window what it wrote.
    void StopImport();

    // GUI thread. Carries out the job's calls until its worker thread has ended, then joins it.
    // Returns at once without a job.
    void Wait();

    // The running mark: set when the job is started, cleared when its work has ended.
    bool IsRunning() const { return m_running.load(); }
    bool StopRequested() const { return m_stop.load(); }
    // What the copy polls at every block and the lookup between its exchanges: set by both stops.
    const std::atomic<bool>& StopFlag() const { return m_stopImport; }
    // Set by RequestStop only: FLAC encoders abandon tracks already read when the window closes,
    // and finish them after the Stop command, as a WAV import keeps the files it finished.
    const std::atomic<bool>& CloseFlag() const { return m_stop; }

    // The job's way onto the GUI thread: a call refused or dropped means a stop was asked.
    platform::CallQueue& GuiCalls() { return *m_gui; }

private:
    std::atomic<bool> m_running {false};
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_stopImport {false};
    std::unique_ptr<platform::CallQueue> m_gui;
    std::thread m_thread;
};
