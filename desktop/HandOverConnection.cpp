#include "desktop/HandOverConnection.h"

#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace desktop {
namespace {

// No second start sends this much; more is no request.
constexpr std::size_t kMaxRequestBytes = 1 << 20;

} // namespace

HandOverConnection::HandOverConnection(platform::UniqueFd socket, Answer answer, QObject* parent)
    : QObject(parent)
    , m_socket(std::move(socket))
    , m_answer(std::move(answer))
    , m_readable(m_socket.Get(), QSocketNotifier::Read)
{
    connect(&m_readable, &QSocketNotifier::activated, this, &HandOverConnection::Read);
}

void HandOverConnection::Read()
{
    std::array<char, 4096> chunk {};
    for (;;) {
        const ssize_t got = ::recv(m_socket.Get(), chunk.data(), chunk.size(), 0);
        if (got > 0) {
            m_request.append(chunk.data(), static_cast<std::size_t>(got));
            if (m_request.size() > kMaxRequestBytes) {
                std::fprintf(
                    stderr, "tolvane: one window: a request over %zu bytes; not heard\n", kMaxRequestBytes);
                Close();
                return;
            }
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (got < 0)
            std::fprintf(stderr, "tolvane: one window: reading a request failed: %s\n", std::strerror(errno));
        Close(); // the peer ended before its request was whole
        return;
    }
    const std::optional<std::string> answer = m_answer(m_request);
    if (!answer)
        return; // not whole yet
    // A line of a few bytes into a fresh socket's empty buffer: one send takes it all.
    if (::send(m_socket.Get(), answer->data(), answer->size(), MSG_NOSIGNAL)
        != static_cast<ssize_t>(answer->size()))
        std::fprintf(stderr, "tolvane: one window: sending the answer failed: %s\n", std::strerror(errno));
    Close();
}

void HandOverConnection::Close()
{
    m_readable.setEnabled(false);
    m_socket.Reset();
    deleteLater();
}

} // namespace desktop
