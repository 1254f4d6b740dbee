#pragma once

#include <memory>
#include <optional>
#include <string>

#include "desktop/HandOver.h"

class QDBusConnection;

namespace shell {
class RemoteWindow;
}

namespace desktop {

// The way to the one window of this display: the session bus (BusInstanceChannel), or a local
// socket in $XDG_RUNTIME_DIR when there is no bus (SocketInstanceChannel). The first start claims
// it and serves hand-overs; a later one finds it taken and hands over its files.
//
// Threads: GUI thread only.
class InstanceChannel {
public:
    enum class Claim {
        First, // this process is the display's window
        Running, // another window runs: hand over to it
    };

    virtual ~InstanceChannel() = default;

    virtual Claim ClaimWindow() = 0;
    // To the running window, waiting at most a second for its answer; false with why in `error`
    // (its refusal, or that it could not be reached).
    virtual bool Send(const HandOver& handOver, std::string& error) = 0;
    // Hand-overs from now on go to `window`; those that came first are carried out now.
    virtual void Serve(shell::RemoteWindow& window) = 0;
};

// The bus channel when the session bus is connected, else the socket channel; nothing (and why on
// stderr) when neither can be had.
std::unique_ptr<InstanceChannel> OpenInstanceChannel(const QDBusConnection& bus);

} // namespace desktop
