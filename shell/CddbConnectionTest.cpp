/*
 * Start runs AskServer on a worker thread, which posts the outcome through m_calls; the posted
 * call clears m_running and then hands the result to `done`.
 */
#include "shell/CddbConnectionTest.h"

#include <chrono>
#include <utility>

#include "cdaudio/CddbQuery.h"
#include "platform/http/HttpGet.h"

namespace {

struct Outcome {
    bool ok = false;
    std::string text;
};

Outcome AskServer(const std::string& url, const std::atomic<bool>& cancel)
{
    platform::HttpLimits limits;
    limits.totalTimeout = std::chrono::seconds(20);
    limits.maxBodyBytes = 64u << 10;
    limits.cancel = &cancel;
    std::string body;
    long status = 0;
    std::string reason;
    if (!platform::HttpGet(url, body, status, reason, limits))
        return {false, reason};
    const std::string line = cdaudio::ReplyForReport(body);
    if (status < 200 || status >= 300)
        return {false, "HTTP " + std::to_string(status) + ": " + line};
    // A CDDB answer starts with a three-digit status; a web page at the address does not.
    const bool cddb = line.size() >= 3 && line[0] >= '1' && line[0] <= '5' && line[1] >= '0' && line[1] <= '9'
        && line[2] >= '0' && line[2] <= '9';
    // Only the form of the status counts: a line starting with "500" passes as well as one with
    // "200", since both show a CDDB server.
    return {cddb, cddb ? line : "CDDB の応答ではありません: " + line};
}

} // namespace

CddbConnectionTest::~CddbConnectionTest()
{
    // Cancelling comes before the join, which would otherwise wait for the request to run its
    // course.
    m_cancel = true;
    m_calls.Close();
    if (m_worker.joinable())
        m_worker.join();
}

bool CddbConnectionTest::Start(const cdaudio::CddbSettings& settings, Done done)
{
    if (m_running.load())
        return false;
    // The earlier worker has posted its outcome by now, but assigning to a thread that is still
    // joinable would end the program.
    if (m_worker.joinable())
        m_worker.join();
    m_running = true;
    m_worker = std::thread([this, url = cdaudio::CddbVersionUrl(settings), done = std::move(done)] {
        const Outcome outcome = AskServer(url, m_cancel);
        m_calls.Post([this, done, outcome] {
            // Cleared before `done` runs, so that `done` can start another test.
            m_running = false;
            done(outcome.ok, outcome.text);
        });
    });
    return true;
}
