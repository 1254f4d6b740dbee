#include "shell/EventLoopRun.h"

#include <QApplication>

#include "shell/MainFrame.h"
#include "shell/TolvaneApp.h"

namespace shell {

EventLoopRun::EventLoopRun(CTolvaneApp& app)
    : m_app(app)
    , m_signals([&app] {
        if (CMainFrame* frame = app.GetMainFrame();
            frame && frame->GetPlayerState() == PlayerState::Importing)
            frame->Playback().Carry(ID_STOP);
    })
{
}

int EventLoopRun::Run()
{
    // A signal during the start-up (its "cannot open" box) has ended the run already.
    const int code = m_signals.Requested() ? 0 : QApplication::exec();
    if (CMainFrame* frame = m_app.GetMainFrame())
        frame->FinishStoppedImport();
    // Out of every loop now, the windows close as closing them by hand does.
    if (m_signals.Requested())
        QApplication::closeAllWindows();
    m_app.ExitInstance();
    return code;
}

} // namespace shell
