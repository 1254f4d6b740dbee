/*
 * Holds hand-overs until a window is served, then runs each later one from the event loop, so
 * Receive returns before its files are opened.
 */
#include "desktop/HandOverReceiver.h"

#include <QTimer>

#include "shell/RemoteWindow.h"

namespace desktop {

void HandOverReceiver::Serve(shell::RemoteWindow& window)
{
    m_window = &window;
    // Taking the list out leaves m_waiting empty, so serving again would not open the same files
    // twice.
    for (const HandOver& handOver : std::exchange(m_waiting, {}))
        CarryOut(handOver);
}

shell::CommandRefusal HandOverReceiver::Receive(HandOver handOver)
{
    if (!m_window) {
        m_waiting.push_back(std::move(handOver));
        return shell::CommandRefusal::None;
    }
    // Raising the window is no change of the list: it happens during an import too.
    if (!handOver.paths.empty() && m_window->Playback().State() == PlayerState::Importing)
        return shell::CommandRefusal::Importing;
    // With `this` as context, Qt drops the call if the receiver goes first.
    QTimer::singleShot(0, this, [this, handOver = std::move(handOver)] { CarryOut(handOver); });
    return shell::CommandRefusal::None;
}

void HandOverReceiver::CarryOut(const HandOver& handOver)
{
    if (!handOver.paths.empty())
        m_window->OpenFiles(handOver.paths);
    m_window->Raise(handOver.activationToken);
}

} // namespace desktop
