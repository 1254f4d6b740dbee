#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/HandOverReceiver.h"
#include "desktop/InstanceChannel.h"
#include "platform/system/UniqueFd.h"

namespace desktop {

// The one window of a display without a session bus: the first start holds the lock
// tolvane-DISPLAY.lock in $XDG_RUNTIME_DIR and listens on tolvane-DISPLAY.socket beside it; a
// later start connects and sends its files. Only processes of the same user are heard.
//
// A request is the activation token and the absolute paths, each ended by a NUL byte, then one
// more NUL; the answer is one line, "ok" or "refused: why". A request followed by more bytes is
// refused at once.
//
// Threads: GUI thread only.
class SocketInstanceChannel : public QObject, public InstanceChannel {
    Q_OBJECT

public:
    // `folder` is $XDG_RUNTIME_DIR; `display` names the display the window is on.
    SocketInstanceChannel(const std::string& folder, const std::string& display);
    ~SocketInstanceChannel() override;

    Claim ClaimWindow() override;
    bool Send(const HandOver& handOver, std::string& error) override;
    void Serve(shell::RemoteWindow& window) override;

    // The request's bytes, and back; nullopt for bytes that are no whole request.
    static std::string Encode(const HandOver& handOver);
    static std::optional<HandOver> Decode(std::string_view bytes);

private:
    void Listen();
    void Accept();
    std::optional<std::string> Answer(std::string_view request);

    std::string m_lockPath;
    std::string m_socketPath;
    platform::UniqueFd m_lock; // held while this process is the window
    platform::UniqueFd m_listener;
    std::unique_ptr<QSocketNotifier> m_acceptable;
    HandOverReceiver m_receiver;
};

} // namespace desktop
