/*
 * Fetches database replies and cover files over HTTP and reduces each exchange to Ok, NotFound or
 * Failed. Get passes WaitForTurn first and then stamps m_lastAnswer, from which the next
 * WaitForTurn measures, so the spacing holds only among requests made through the same object.
 * GetFile shares the cancel flag and the User-Agent but neither waits nor touches the stamp.
 */
#include "cdaudio/MusicBrainzClient.h"

#include <cstdio>
#include <thread>
#include <utility>

namespace cdaudio {
namespace {

constexpr long kNotFound = 404;
constexpr long kUnavailable = 503;
// How often a wait looks at the cancel flag.
constexpr std::chrono::milliseconds kCancelPoll {50};

bool IsSuccess(long status)
{
    return status >= 200 && status < 300;
}

} // namespace

// Only the pointer to the flag is kept, so the flag must outlive the client; with null there is no
// cancelling.
MusicBrainzClient::MusicBrainzClient(MusicBrainzSettings settings, const std::atomic<bool>* cancel)
    : m_settings(std::move(settings))
    , m_cancel(cancel)
{
}

platform::HttpLimits MusicBrainzClient::Limits() const
{
    platform::HttpLimits limits;
    limits.cancel = m_cancel;
    limits.userAgent = MusicBrainzUserAgent(m_settings);
    return limits;
}

bool MusicBrainzClient::WaitForTurn() const
{
    if (!m_lastAnswer)
        return m_cancel == nullptr || !m_cancel->load();
    // Counted from the end of the last exchange, so that the server sees the spacing too.
    const auto due = *m_lastAnswer + kRequestSpacing;
    while (std::chrono::steady_clock::now() < due) {
        if (m_cancel != nullptr && m_cancel->load())
            return false;
        // Short naps let a cancel be noticed after about 50 ms instead of the full second; the
        // last nap is only as long as the time left.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            kCancelPoll, due - std::chrono::steady_clock::now()));
    }
    return m_cancel == nullptr || !m_cancel->load();
}

MusicBrainzClient::Status MusicBrainzClient::Get(const std::string& url, std::string& body)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!WaitForTurn()) {
            std::fprintf(stderr, "tolvane: musicbrainz: GET %s: cancelled\n", url.c_str());
            return Status::Failed;
        }
        // Drops what a first attempt left there, so that the body of a 503 cannot mix with the
        // second answer.
        body.clear();
        platform::HttpAnswer answer;
        const bool exchanged = platform::HttpGet(url, body, answer, Limits());
        // Stamped before the result is looked at, so that failed exchanges and 503 answers also
        // push back the next request.
        m_lastAnswer = std::chrono::steady_clock::now();
        if (!exchanged) {
            std::fprintf(
                stderr, "tolvane: musicbrainz: GET %s failed: %s\n", url.c_str(), answer.reason.c_str());
            return Status::Failed;
        }
        if (IsSuccess(answer.status))
            return Status::Ok;
        if (answer.status == kNotFound)
            return Status::NotFound;
        // Only a 503 on attempt 0 gets past this test; WaitForTurn at the top of the loop then
        // supplies the pause before the retry.
        if (answer.status != kUnavailable || attempt > 0) {
            std::fprintf(
                stderr, "tolvane: musicbrainz: GET %s answered HTTP %ld\n", url.c_str(), answer.status);
            return Status::Failed;
        }
        std::fprintf(
            stderr, "tolvane: musicbrainz: GET %s answered HTTP 503; trying once more\n", url.c_str());
    }
    return Status::Failed;
}

MusicBrainzClient::Status MusicBrainzClient::GetFile(
    const std::string& url, std::string& body, std::string& contentType, std::size_t maxBytes)
{
    platform::HttpLimits limits = Limits();
    limits.maxBodyBytes = maxBytes;
    platform::HttpAnswer answer;
    body.clear();
    if (!platform::HttpGet(url, body, answer, limits)) {
        std::fprintf(stderr, "tolvane: coverart: GET %s failed: %s\n", url.c_str(), answer.reason.c_str());
        return Status::Failed;
    }
    // Set for error answers too, so it describes a wanted file only when the result is Ok.
    contentType = answer.contentType;
    if (IsSuccess(answer.status))
        return Status::Ok;
    if (answer.status == kNotFound)
        return Status::NotFound;
    std::fprintf(stderr, "tolvane: coverart: GET %s answered HTTP %ld\n", url.c_str(), answer.status);
    return Status::Failed;
}

} // namespace cdaudio
