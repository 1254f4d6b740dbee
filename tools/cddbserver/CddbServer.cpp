/*
 * Serves CDDB, AccurateRip, MusicBrainz and cover replies over HTTP on the loopback address, with
 * faults that can be switched on. Start binds the socket and starts one thread, whose Run loop
 * accepts a client, reads its request head and answers it before taking the next. The waits on a
 * client also poll m_wake, which Stop signals and nothing here reads, so one write ends whichever
 * wait the thread is in. Answer picks a handler by path. Content that was found goes out through
 * SendFaulty, where the fault applies, while refusals and redirects are sent as they are.
 */
#include "tools/cddbserver/CddbServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/cddbserver/HttpRequest.h"

namespace cddbserver {
namespace {

constexpr std::size_t kMaxHeadBytes = 16 * 1024;
// A client that sends nothing for this long is dropped; a stalled answer waits this long at most.
constexpr int kIdleMs = 10'000;
constexpr int kStallMs = 300'000;

// The body must stay last and unchanged: SendFaulty finds the length of the head by taking the
// body's size from the whole.
std::string Response(std::string_view status, std::string_view contentType, std::string_view body)
{
    std::string text = "HTTP/1.1 " + std::string(status) + "\r\n";
    text += "Content-Type: " + std::string(contentType) + "\r\n";
    text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += "Connection: close\r\n\r\n";
    return text + std::string(body);
}

std::string Redirect(std::string_view location)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + std::string(location)
        + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

constexpr std::string_view kPlainText = "text/plain; charset=UTF-8";
constexpr std::string_view kJson = "application/json; charset=utf-8";
constexpr std::string_view kMusicBrainzPath = "/ws/2/discid/";
constexpr std::string_view kCoverPath = "/release/";
constexpr std::string_view kCoverSuffix = "/front-500";
constexpr std::string_view kCoverFilePath = "/coverart/";
// What the service asks of its clients: one request a second.
constexpr std::chrono::milliseconds kMusicBrainzSpacing {1000};

// A release id as the database writes them: hex digits and '-', so no id names a path elsewhere.
bool IsReleaseId(std::string_view id)
{
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
    });
}

// The cover files a release may have, and the type each is served as.
constexpr std::pair<std::string_view, std::string_view> kCoverKinds[]
    = {{".jpg", "image/jpeg"}, {".png", "image/png"}, {".txt", "text/html"}};

// Accepts lower case only. Empty text passes, which does not matter to the caller here, as it
// hands over exactly one character at a time.
bool IsHex(std::string_view text)
{
    return std::all_of(
        text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// "<c>/<c>/<c>/dBAR-<nnn>-<8 hex>-<8 hex>-<8 hex>.bin" and nothing else, so that no request can
// name a file outside the folder.
bool IsDbarPath(std::string_view path)
{
    // In the shape, '*' stands for a hex digit and '#' for a decimal one.
    constexpr std::string_view kShape = "*/*/*/dBAR-###-********-********-********.bin";
    // Equal lengths make each index below valid in both strings and rule out anything before or
    // after the shape.
    if (path.size() != kShape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char want = kShape[i];
        const char c = path[i];
        const bool fits = want == '*' ? IsHex(path.substr(i, 1))
            : want == '#'             ? c >= '0' && c <= '9'
                                      : c == want;
        if (!fits) {
            return false;
        }
    }
    return true;
}

} // namespace

// "none" is a fault value like the others, so an unknown name gives nullopt and the caller can
// tell the two apart.
std::optional<Fault> FaultFromName(std::string_view name)
{
    if (name == "none") {
        return Fault::None;
    }
    if (name == "stall") {
        return Fault::Stall;
    }
    if (name == "close") {
        return Fault::CloseMidBody;
    }
    if (name == "error") {
        return Fault::ErrorPage;
    }
    if (name == "huge") {
        return Fault::HugeBody;
    }
    if (name == "busy") {
        return Fault::Busy;
    }
    return std::nullopt;
}

// The release event is made here and not in Start, so it outlives a Stop and a new Start, and
// Release has something to write to before the server runs.
CddbServer::CddbServer(std::filesystem::path databaseRoot, std::filesystem::path accurateRipRoot)
    : m_database(std::move(databaseRoot))
    , m_accurateRipRoot(std::move(accurateRipRoot))
    , m_release(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CddbServer::~CddbServer()
{
    Stop();
}

// Returns false when the server already runs or a step fails. The sockets are built in locals and
// moved to the members only once both the listener and the wake event exist, so a failure up to
// there leaves the members as they were.
bool CddbServer::Start(std::uint16_t port)
{
    if (m_thread.joinable()) {
        return false;
    }
    platform::UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.Valid()) {
        std::fprintf(stderr, "tolvane-cddbserver: socket: %s\n", std::strerror(errno));
        return false;
    }
    // Lets a restarted server bind a port on which connections of the previous run still linger.
    const int yes = 1;
    ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener.Get(), 16) != 0) {
        std::fprintf(
            stderr, "tolvane-cddbserver: bind/listen on 127.0.0.1:%u: %s\n", port, std::strerror(errno));
        return false;
    }
    // With port 0 the system picks a free port, so the bound address is read back to learn which
    // one it was.
    socklen_t length = sizeof address;
    ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length);
    platform::UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake.Valid()) {
        std::fprintf(stderr, "tolvane-cddbserver: eventfd: %s\n", std::strerror(errno));
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_listener = std::move(listener);
    m_wake = std::move(wake);
    // Must be cleared before the thread starts: after an earlier Stop it is still true, and Run
    // would return at once.
    m_stopping = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The flag ends the loop between clients and the event ends a poll in progress. The descriptors
// are reset only after the join, because the thread uses them until it returns. Without a running
// thread this does nothing, so the destructor may follow an explicit Stop.
void CddbServer::Stop()
{
    if (!m_thread.joinable()) {
        return;
    }
    m_stopping = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake.Get(), &one, sizeof one);
    m_thread.join();
    m_listener.Reset();
    m_wake.Reset();
}

// The port is the one Start bound, so a URL is of use only after Start has succeeded.
std::string CddbServer::Url(std::string_view path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
}

// Gives a copy made under the lock, since the server thread may append a record at any moment.
std::vector<RequestRecord> CddbServer::Requests() const
{
    const std::lock_guard lock(m_requestsLock);
    return m_requests;
}

void CddbServer::Run()
{
    while (!m_stopping) {
        pollfd fds[2] = {{m_listener.Get(), POLLIN, 0}, {m_wake.Get(), POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            std::fprintf(stderr, "tolvane-cddbserver: poll: %s\n", std::strerror(errno));
            return;
        }
        // Looked at before the listener, so a stop wins over a client that is already waiting.
        if (fds[1].revents != 0) {
            return;
        }
        platform::UniqueFd client(::accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (client.Valid()) {
            // Counts accepted connections, including those that never send a complete request.
            ++m_connections;
            Serve(client);
        }
    }
}

// A client whose head does not arrive whole gets no reply; its connection just ends.
void CddbServer::Serve(const platform::UniqueFd& client)
{
    if (const auto head = ReadHead(client)) {
        Answer(client, *head);
    }
}

// Reads up to the empty line that ends the request head.
std::optional<std::string> CddbServer::ReadHead(const platform::UniqueFd& client) const
{
    std::string head;
    char buffer[4096];
    // The whole text is searched again after each read, because the empty line may be split
    // between two of them.
    while (head.find("\r\n\r\n") == std::string::npos) {
        // Tested before a read, so a head may pass the limit by one buffer: at exactly 16384 bytes
        // another 4096 can still be added.
        if (head.size() > kMaxHeadBytes) {
            return std::nullopt;
        }
        pollfd fds[2] = {{client.Get(), POLLIN, 0}, {m_wake.Get(), POLLIN, 0}};
        // Silence, a poll error and a stop all give up here. The idle time starts afresh with each
        // read.
        if (::poll(fds, 2, kIdleMs) <= 0 || fds[1].revents != 0) {
            return std::nullopt;
        }
        const ssize_t got = ::recv(client.Get(), buffer, sizeof buffer, 0);
        if (got <= 0) {
            return std::nullopt;
        }
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

void CddbServer::Answer(const platform::UniqueFd& client, std::string_view head)
{
    const auto request = ParseHttpRequest(head);
    if (!request) {
        SendAll(client, Response("400 Bad Request", kPlainText, "bad request\n"));
        return;
    }
    {
        // Recorded before the method and path are looked at, so requests refused with 405 or 404
        // are listed too, while ones that do not parse are not. The lock is let go before anything
        // is sent, so Requests never waits for a slow client.
        const std::lock_guard lock(m_requestsLock);
        m_requests.push_back({request->method, request->target, request->version, request->userAgent});
    }
    if (request->method != "GET") {
        SendAll(client, Response("405 Method Not Allowed", kPlainText, "only GET\n"));
    } else if (request->path == kGatewayPath) {
        AnswerGateway(client, request->query);
    } else if (!m_accurateRipRoot.empty() && request->path.starts_with(std::string(kAccurateRipPath) + "/")) {
        // The + 1 skips the slash after the prefix and leaves a path relative to the folder.
        AnswerDbar(client, std::string_view(request->path).substr(kAccurateRipPath.size() + 1));
    } else if (m_musicBrainz && request->path.starts_with(kMusicBrainzPath)) {
        AnswerMusicBrainz(
            client, std::string_view(request->path).substr(kMusicBrainzPath.size()), request->query);
    } else if (!m_coverArt.empty() && request->path.starts_with(kCoverPath)
        && request->path.ends_with(kCoverSuffix)) {
        // Cuts off both ends: "/release/ab-1/front-500" leaves "ab-1".
        const std::string_view path = request->path;
        AnswerCover(
            client, path.substr(kCoverPath.size(), path.size() - kCoverPath.size() - kCoverSuffix.size()));
    } else if (!m_coverArt.empty() && request->path.starts_with(kCoverFilePath)) {
        AnswerCoverFile(client, std::string_view(request->path).substr(kCoverFilePath.size()));
    } else if (request->path == "/redirect") {
        // The query is carried over, so the redirected request puts the same command to the
        // gateway.
        SendAll(client, Redirect(std::string(kGatewayPath) + "?" + request->query));
    } else if (request->path == "/redirect-loop") {
        // Points at itself, so a client that follows redirects without a limit never reaches an
        // answer.
        SendAll(client, Redirect("/redirect-loop"));
    } else {
        SendAll(client, Response("404 Not Found", kPlainText, "no such page\n"));
    }
}

// Only gateway requests look at this flag; the other paths are answered as usual while it is set.
void CddbServer::Hold()
{
    m_held = true;
}

void CddbServer::Release()
{
    // The flag must be cleared before the event is signalled. The other way round, the waiting
    // thread could wake, use up the signal, find itself still held and go back to sleep.
    m_held = false;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_release.Get(), &one, sizeof one);
}

// True once the hold is lifted; false when the client has gone, the server stops or the wait runs
// out. The flag is tested before each poll, so a release that comes just before the wait begins is
// not missed.
bool CddbServer::WaitForRelease(const platform::UniqueFd& client)
{
    m_holding = true;
    char buffer[256];
    bool released = false;
    for (;;) {
        if (!m_held) {
            released = true;
            break;
        }
        pollfd fds[3] = {{client.Get(), POLLIN, 0}, {m_wake.Get(), POLLIN, 0}, {m_release.Get(), POLLIN, 0}};
        if (::poll(fds, 3, kStallMs) <= 0 || fds[1].revents != 0) {
            break;
        }
        if (fds[2].revents != 0) {
            // Reading sets the event back to zero; left set, it would make each later poll return
            // at once. A signal left over from a Release that nobody waited for is used up here
            // too, and the loop goes on waiting as long as m_held is set.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = ::read(m_release.Get(), &count, sizeof count);
        }
        // A client that closes its end is gone: nothing more to wait for.
        if (fds[0].revents != 0 && ::recv(client.Get(), buffer, sizeof buffer, 0) <= 0) {
            break;
        }
    }
    m_holding = false;
    return released;
}

void CddbServer::AnswerGateway(const platform::UniqueFd& client, std::string_view query)
{
    // The wait comes before the lookup, so a held reply shows the entries as they are when it is
    // released.
    if (m_held && !WaitForRelease(client)) {
        return;
    }
    const std::string body = m_database.Answer(
        QueryParameter(query, "cmd").value_or(""), QueryParameter(query, "hello").value_or(""));
    SendFaulty(client, kPlainText, body);
}

void CddbServer::AnswerDbar(const platform::UniqueFd& client, std::string_view file)
{
    // The name is checked before it is joined to the folder, and a misshapen one gets the same
    // reply as a missing file.
    if (!IsDbarPath(file)) {
        SendAll(client, Response("404 Not Found", kPlainText, "no such file\n"));
        return;
    }
    std::ifstream in(m_accurateRipRoot / std::string(file), std::ios::binary);
    if (!in) {
        SendAll(client, Response("404 Not Found", kPlainText, "no such file\n"));
        return;
    }
    const std::string body {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SendFaulty(client, "application/octet-stream", body);
}

void CddbServer::AnswerMusicBrainz(
    const platform::UniqueFd& client, std::string_view discId, std::string_view query)
{
    const auto now = std::chrono::steady_clock::now();
    const bool tooSoon = m_lastMusicBrainz && now - *m_lastMusicBrainz < kMusicBrainzSpacing;
    // The time is taken for refused requests too, so the spacing runs from the last request and
    // not from the last one answered. With requests at 0, 600 and 1200 ms the second is refused,
    // and so is the third, which comes 600 ms after it.
    m_lastMusicBrainz = now;
    if (tooSoon) {
        ++m_tooSoon;
        SendAll(client,
            Response("503 Service Unavailable", kJson,
                R"({"error":"Your requests are exceeding the allowable rate limit."})"));
        return;
    }
    // Answer comes here only when m_musicBrainz is set, so it is used without a test.
    const auto body = m_musicBrainz->Answer(discId, QueryParameter(query, "toc"));
    if (!body) {
        SendAll(client, Response("404 Not Found", kJson, R"({"error":"Not Found"})"));
        return;
    }
    SendFaulty(client, kJson, *body);
}

void CddbServer::AnswerCover(const platform::UniqueFd& client, std::string_view releaseId)
{
    if (IsReleaseId(releaseId)) {
        // The order of the table decides when a release has several files: .jpg goes before .png,
        // and .png before .txt.
        for (const auto& [extension, type] : kCoverKinds) {
            const std::string file = std::string(releaseId) + std::string(extension);
            if (std::filesystem::exists(m_coverArt / file)) {
                // As the archive does: the image itself lies elsewhere.
                SendAll(client, Redirect(std::string(kCoverFilePath) + file));
                return;
            }
        }
    }
    SendAll(client, Response("404 Not Found", kPlainText, "no such release\n"));
}

void CddbServer::AnswerCoverFile(const platform::UniqueFd& client, std::string_view file)
{
    for (const auto& [extension, type] : kCoverKinds) {
        // The id is checked again because a client can ask for this path without the redirect. The
        // suffix test has to come first, as it keeps the length subtraction from going below zero.
        if (!file.ends_with(extension) || !IsReleaseId(file.substr(0, file.size() - extension.size())))
            continue;
        std::ifstream in(m_coverArt / std::string(file), std::ios::binary);
        // No other kind can match, since the extensions differ, so the search ends and the 404
        // below is sent.
        if (!in)
            break;
        const std::string body {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SendFaulty(client, type, body);
        return;
    }
    SendAll(client, Response("404 Not Found", kPlainText, "no such file\n"));
}

void CddbServer::SendFaulty(
    const platform::UniqueFd& client, std::string_view contentType, std::string_view body)
{
    const std::string whole = Response("200 OK", contentType, body);
    const std::size_t headLength = whole.size() - body.size();
    // The fault is read once for each reply, so a change made during sending applies from the next
    // one.
    switch (m_fault.load()) {
    case Fault::None:
        SendAll(client, whole);
        break;
    case Fault::Stall:
        // The head still declares the full length: for a body of 100 bytes it says 100 and 50
        // follow. The connection then stays open, so the client goes on waiting for the rest.
        if (SendAll(client, std::string_view(whole).substr(0, headLength + body.size() / 2))) {
            WaitForHangUp(client);
        }
        break;
    case Fault::CloseMidBody:
        // The same half reply, but returning at once lets the connection close, so the client
        // meets the end before the declared length.
        SendAll(client, std::string_view(whole).substr(0, headLength + body.size() / 2));
        break;
    case Fault::ErrorPage:
        SendAll(client,
            Response("500 Internal Server Error", "text/html",
                "<html><head><title>500 Internal Server Error</title></head>"
                "<body><h1>Internal Server Error</h1></body></html>\n"));
        break;
    case Fault::HugeBody:
        SendHugeBody(client);
        break;
    case Fault::Busy:
        SendAll(client, Response("503 Service Unavailable", kPlainText, "busy\n"));
        break;
    }
}

// True when all of `data` was handed to the socket, which for empty data is at once; false on a
// timeout, an error or a stop. One send may take only part, so the loop drops what was taken and
// polls again.
bool CddbServer::SendAll(const platform::UniqueFd& client, std::string_view data) const
{
    while (!data.empty()) {
        pollfd fds[2] = {{client.Get(), POLLOUT, 0}, {m_wake.Get(), POLLIN, 0}};
        if (::poll(fds, 2, kIdleMs) <= 0 || fds[1].revents != 0) {
            return false;
        }
        // Without MSG_NOSIGNAL, writing to a client that has closed would raise SIGPIPE, which
        // ends the process by default.
        const ssize_t sent = ::send(client.Get(), data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// Holds the connection open, sending nothing, until the client closes it or the server stops.
void CddbServer::WaitForHangUp(const platform::UniqueFd& client) const
{
    char buffer[256];
    for (;;) {
        pollfd fds[2] = {{client.Get(), POLLIN, 0}, {m_wake.Get(), POLLIN, 0}};
        if (::poll(fds, 2, kStallMs) <= 0 || fds[1].revents != 0) {
            return;
        }
        // Zero means the client closed and a negative value an error. Bytes that do arrive are
        // thrown away, and the wait starts over.
        if (::recv(client.Get(), buffer, sizeof buffer, 0) <= 0) {
            return;
        }
    }
}

// A CDDB-looking reply that never seems to end: no length, only the close ends it.
void CddbServer::SendHugeBody(const platform::UniqueFd& client) const
{
    if (!SendAll(client, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n")) {
        return;
    }
    std::string block = "211 Found inexact matches, list follows (until terminating `.')\r\n";
    // The block is filled once to at least 64 KiB and sent again and again, so the body's full
    // size is never held in memory. The line with the single dot that ends a CDDB list is not in
    // it.
    while (block.size() < 64 * 1024) {
        block += "misc 0123abcd Endless Performer / Endless Title\r\n";
    }
    const std::size_t total = m_hugeBodyBytes;
    for (std::size_t sent = 0; sent < total;) {
        // The last piece is cut to what remains, so a client that keeps reading gets exactly
        // `total` bytes of body.
        const std::size_t piece = std::min(block.size(), total - sent);
        if (!SendAll(client, std::string_view(block).substr(0, piece))) {
            return;
        }
        sent += piece;
    }
}

} // namespace cddbserver
