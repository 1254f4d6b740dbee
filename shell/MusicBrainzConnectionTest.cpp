/*
 * Asks the configured server for one known disc id on a worker thread and reports the outcome on
 * the GUI thread. Start launches the worker, which posts its outcome through m_calls; the
 * destructor ends both.
 */
#include "shell/MusicBrainzConnectionTest.h"

#include <utility>

#include "cdaudio/MusicBrainzClient.h"
#include "cdaudio/MusicBrainzReply.h"

namespace {

struct Outcome {
    bool ok = false;
    std::string text;
};

// The disc id of the database's documentation: any server of the database can look it up.
constexpr const char* kProbeDiscId = "IeldkVfIh1wep_M8CMuDvA0nQ7Q-";

Outcome AskServer(const cdaudio::MusicBrainzSettings& settings, const std::atomic<bool>& cancel)
{
    cdaudio::MusicBrainzClient client(settings, &cancel);
    std::string body;
    const std::string url = settings.serverUrl + "/ws/2/discid/" + kProbeDiscId + "?fmt=json";
    switch (client.Get(url, body)) {
    case cdaudio::MusicBrainzClient::Status::NotFound:
        return {true, "つながりました"};
    case cdaudio::MusicBrainzClient::Status::Failed:
        return {false, "要求が失敗しました (" + settings.serverUrl + ")"};
    case cdaudio::MusicBrainzClient::Status::Ok:
        break;
    }
    // A reply alone is not enough: a server that answers with some other page fails here.
    if (cdaudio::ParseMusicBrainzReply(body, {kProbeDiscId, 1, 0, 0}))
        return {true, "つながりました"};
    return {false, "MusicBrainz の応答ではありません"};
}

} // namespace

MusicBrainzConnectionTest::~MusicBrainzConnectionTest()
{
    // Cancel comes before the join, so that the wait need not last as long as the request.
    m_cancel = true;
    m_calls.Close();
    if (m_worker.joinable())
        m_worker.join();
}

bool MusicBrainzConnectionTest::Start(const cdaudio::MusicBrainzSettings& settings, Done done)
{
    if (m_running.load())
        return false;
    // A finished worker stays joinable, and assigning over a joinable std::thread ends the
    // program.
    if (m_worker.joinable())
        m_worker.join();
    m_running = true;
    m_worker = std::thread([this, settings, done = std::move(done)] {
        const Outcome outcome = AskServer(settings, m_cancel);
        m_calls.Post([this, done, outcome] {
            // Cleared before done runs, so the callback may itself call Start.
            m_running = false;
            done(outcome.ok, outcome.text);
        });
    });
    return true;
}
