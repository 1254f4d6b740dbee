#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/ui/FolderChooser.h"

class CMainFrame;
class QWidget;

// The running CD import, held by the main frame as `std::unique_ptr<CdImportJob> m_importJob`,
// declared after m_player so that it goes first when the frame is destroyed. The import command
// makes it on first use (tests may make it earlier to install a folder chooser). The job runs
// CdImportThread on its own worker thread and reaches the windows only through CallOnGuiThread,
// whose requests the GUI thread carries out while the job waits.
//
// The frame calls, on its GUI thread:
// - nothing to start it: OnCdImport (cdimport/CdImport.cpp) does;
// - if (m_importJob) { m_importJob->RequestStop(); m_importJob->Wait(); } when the main window
//   closes, before any widget or m_player goes:
//   the job stops at its next step or copied block, the unfinished WAV file is removed, and Wait
//   returns once the worker thread has ended. The destructor does the same.
// Wait must not be called from inside one of the job's requests (the folder picker's modal loop);
// the main window cannot be closed while that dialog blocks it.
class CdImportJob {
public:
    // On the GUI thread: requests are carried out on the thread that makes the job.
    CdImportJob();
    ~CdImportJob();

    CdImportJob(const CdImportJob&) = delete;
    CdImportJob& operator=(const CdImportJob&) = delete;

    // GUI thread. Starts CdImportThread(frame) on the worker thread. False, and nothing started,
    // while a job is still running: one job at a time.
    bool Start(CMainFrame* frame);
    // The same for any work: what Start runs, and what tests of the job's threading run.
    bool StartWork(std::function<void()> work);

    // Any thread. The job stops at its next step or block; requests not yet carried out are
    // dropped and every later one is refused.
    void RequestStop();

    // GUI thread. Waits for the worker thread to end and joins it. Returns at once without a job.
    void Wait();

    // The running mark: set when the job is started, cleared when its work has ended.
    bool IsRunning() const { return m_running.load(); }
    bool StopRequested() const { return m_stop.load(); }
    // What the copy polls at every block.
    const std::atomic<bool>& StopFlag() const { return m_stop; }

    // Worker thread. Has the GUI thread run request and waits for it to end. False when the
    // request was refused or dropped because a stop was asked; it has not run then. Called on the
    // GUI thread itself, runs request directly.
    bool CallOnGuiThread(std::function<void()> request);

    // The folder picker's browser. Tests install their own; without one, a Qt directory chooser
    // owned by `owner` is made on first use. GUI thread.
    void SetFolderChooser(std::unique_ptr<platform::FolderChooser> chooser);
    platform::FolderChooser& GetFolderChooser(QWidget* owner);

private:
    struct Request;
    struct Requests;
    class Waker;

    std::atomic<bool> m_running {false};
    std::atomic<bool> m_stop {false};
    std::shared_ptr<Requests> m_requests;
    std::thread::id m_guiThread; // where requests are carried out
    std::unique_ptr<Waker> m_waker; // wakes the GUI thread's event loop for a request
    std::unique_ptr<platform::FolderChooser> m_chooser;
    std::thread m_thread;
};
