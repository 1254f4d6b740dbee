#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/UniqueFd.h"

namespace desktop {

// One later start's connection to the window's socket: its bytes are gathered until `answer`
// gives the line to send back, which is sent before the connection is closed. A peer that ends
// first or sends more than a request may hold is dropped. The object deletes itself (deleteLater)
// once done; its parent owns it until then.
//
// Threads: GUI thread only.
class HandOverConnection : public QObject {
    Q_OBJECT

public:
    // The answer line for the bytes so far; nullopt while they are no whole request yet.
    using Answer = std::function<std::optional<std::string>(std::string_view request)>;

    // `socket` is a connected, non-blocking stream socket.
    HandOverConnection(platform::UniqueFd socket, Answer answer, QObject* parent);

private:
    void Read();
    void Close();

    platform::UniqueFd m_socket;
    Answer m_answer;
    std::string m_request;
    QSocketNotifier m_readable;
};

} // namespace desktop
