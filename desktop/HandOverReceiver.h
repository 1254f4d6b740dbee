#pragma once

#include <QObject>
#include <vector>

#include "desktop/HandOver.h"
#include "shell/PlaybackController.h"

namespace shell {
class RemoteWindow;
}

namespace desktop {

// The running window's side of a hand-over, whichever way it came: the files join the playlist as
// dropped files do (the first plays when nothing plays) and the window is raised. What comes
// before the window is made waits for it. The work is done after the sender's answer, so that a
// message box about a file never holds the second start.
//
// Threads: GUI thread only.
class HandOverReceiver : public QObject {
    Q_OBJECT

public:
    // From now on hand-overs go to `window`; those that came before are carried out now.
    void Serve(shell::RemoteWindow& window);
    // Files are refused (Importing) while a CD import owns the playlist; otherwise taken.
    shell::CommandRefusal Receive(HandOver handOver);

private:
    void CarryOut(const HandOver& handOver);

    shell::RemoteWindow* m_window = nullptr;
    std::vector<HandOver> m_waiting;
};

} // namespace desktop
