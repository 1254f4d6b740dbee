#include "cdimport/CdImportJob.h"

#include <utility>

CdImportJob::CdImportJob(std::unique_ptr<platform::CallQueue> calls)
    : m_gui(std::move(calls))
{
}

CdImportJob::~CdImportJob()
{
    RequestStop();
    Wait();
}

bool CdImportJob::StartWork(std::function<void()> work)
{
    if (m_thread.joinable()) {
        if (m_running)
            return false;
        m_thread.join();
    }
    m_stop = false;
    m_stopImport = false;
    m_running = true;
    m_gui->Reopen();
    m_thread = std::thread([this, work = std::move(work)] {
        work();
        m_running = false;
        // Wakes a Wait that waits for the next call: there is none to come.
        m_gui->Post([] {});
    });
    return true;
}

void CdImportJob::StopImport()
{
    m_stopImport = true;
}

void CdImportJob::RequestStop()
{
    m_stopImport = true;
    m_stop = true;
    m_gui->Close();
}

void CdImportJob::Wait()
{
    if (!m_thread.joinable())
        return;
    // The worker may be waiting for a call queued behind this one on the GUI thread: carry such
    // calls out here instead of in the event loop.
    while (m_running && m_gui->RunNext()) { }
    m_thread.join();
}
