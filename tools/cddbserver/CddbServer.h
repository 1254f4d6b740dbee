#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/system/UniqueFd.h"
#include "tools/cddbserver/CddbDatabase.h"
#include "tools/cddbserver/MusicBrainzDatabase.h"

namespace cddbserver {

// How the server misbehaves on the CDDB gateway path, for fault tests.
enum class Fault {
    None,
    Stall, // sends the head and half the body, then nothing until the client gives up
    CloseMidBody, // announces the whole body, sends half and closes
    ErrorPage, // answers "500 Internal Server Error" with an HTML page
    HugeBody, // streams a body of HugeBodyBytes() bytes without a length
    Busy, // answers "503 Service Unavailable", as a service does to a client that asks too often
};

// "none", "stall", "close", "error", "huge", "busy".
std::optional<Fault> FaultFromName(std::string_view name);

// What one request asked for, as the server saw it.
struct RequestRecord {
    std::string method;
    std::string target;
    std::string version;
    std::string userAgent;
};

// A CDDB server over HTTP on 127.0.0.1, answering "/~cddb/cddb.cgi?cmd=...&hello=...&proto=..."
// from a CddbDatabase. When given a checksum database folder it also serves
// "/accuraterip/<c1>/<c2>/<c3>/dBAR-<nnn>-<id1>-<id2>-<cddb>.bin" from the same path below that
// folder (404 for a file it does not hold); the faults apply to those answers too. "/redirect?..." answers
// 302 to the gateway with the same query and
// "/redirect-loop" redirects to itself. With a music database folder (ServeMusicBrainz) it answers
// "/ws/2/discid/<id>?...[&toc=...]" from a MusicBrainzDatabase, with a 503 to a request that comes
// less than a second after the one before; with a cover folder (ServeCoverArt),
// "/release/<id>/front-500" redirects to "/coverart/<id>.jpg" (or .png, .txt: any kind a test
// wants refused is served as text/html) when the folder holds it, else 404. Connections are served one at a
// time on the server's own thread; Start, Stop and the setters may be called from any thread.
class CddbServer {
public:
    static constexpr std::string_view kGatewayPath = "/~cddb/cddb.cgi";
    static constexpr std::string_view kAccurateRipPath = "/accuraterip";

    explicit CddbServer(std::filesystem::path databaseRoot, std::filesystem::path accurateRipRoot = {});
    ~CddbServer();
    CddbServer(const CddbServer&) = delete;
    CddbServer& operator=(const CddbServer&) = delete;

    // Listens on 127.0.0.1:port (0: a free port the kernel picks) and starts serving.
    bool Start(std::uint16_t port = 0);
    // Stops serving, also in the middle of a stalled or huge answer, and closes the socket.
    void Stop();

    std::uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by `path`.
    std::string Url(std::string_view path = kGatewayPath) const;

    void SetFault(Fault fault) { m_fault = fault; }
    // Before Start.
    void ServeMusicBrainz(std::filesystem::path folder) { m_musicBrainz.emplace(std::move(folder)); }
    void ServeCoverArt(std::filesystem::path folder) { m_coverArt = std::move(folder); }
    // How many music database requests came too soon after the one before and got a 503.
    std::size_t TooSoonCount() const { return m_tooSoon; }
    // While held, a gateway request is recorded and then waits, unanswered, until Release (or the
    // client hangs up, or the server stops): how a test has a lookup under way for as long as it
    // needs. Release answers the waiting request and every later one at once.
    void Hold();
    void Release();
    // A gateway request is waiting for Release.
    bool Holding() const { return m_holding.load(); }
    void SetHugeBodyBytes(std::size_t bytes) { m_hugeBodyBytes = bytes; }
    std::size_t HugeBodyBytes() const { return m_hugeBodyBytes; }

    std::vector<RequestRecord> Requests() const;
    std::size_t ConnectionCount() const { return m_connections; }

private:
    void Run();
    void Serve(const platform::UniqueFd& client);
    std::optional<std::string> ReadHead(const platform::UniqueFd& client) const;
    void Answer(const platform::UniqueFd& client, std::string_view head);
    void AnswerGateway(const platform::UniqueFd& client, std::string_view query);
    void AnswerDbar(const platform::UniqueFd& client, std::string_view file);
    void AnswerMusicBrainz(const platform::UniqueFd& client, std::string_view discId, std::string_view query);
    void AnswerCover(const platform::UniqueFd& client, std::string_view releaseId);
    void AnswerCoverFile(const platform::UniqueFd& client, std::string_view file);
    // Sends a 200 answer with `body`, or what the fault makes of it.
    void SendFaulty(const platform::UniqueFd& client, std::string_view contentType, std::string_view body);
    bool SendAll(const platform::UniqueFd& client, std::string_view data) const;
    void WaitForHangUp(const platform::UniqueFd& client) const;
    // True once released; false when the client hung up or the server stops first.
    bool WaitForRelease(const platform::UniqueFd& client);
    void SendHugeBody(const platform::UniqueFd& client) const;

    CddbDatabase m_database;
    std::filesystem::path m_accurateRipRoot;
    std::optional<MusicBrainzDatabase> m_musicBrainz;
    std::filesystem::path m_coverArt;
    // Server thread only: when the last music database request came.
    std::optional<std::chrono::steady_clock::time_point> m_lastMusicBrainz;
    std::atomic<std::size_t> m_tooSoon {0};
    platform::UniqueFd m_listener;
    platform::UniqueFd m_wake; // an eventfd; readable once Stop has been asked for
    platform::UniqueFd m_release; // an eventfd; written at each Release
    std::uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stopping {false};
    std::atomic<Fault> m_fault {Fault::None};
    std::atomic<bool> m_held {false};
    std::atomic<bool> m_holding {false};
    std::atomic<std::size_t> m_hugeBodyBytes {64u << 20};
    std::atomic<std::size_t> m_connections {0};
    mutable std::mutex m_requestsLock;
    std::vector<RequestRecord> m_requests;
};

} // namespace cddbserver
