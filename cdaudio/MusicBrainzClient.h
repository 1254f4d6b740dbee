#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "cdaudio/MusicBrainzSettings.h"
#include "platform/http/HttpGet.h"

namespace cdaudio {

// The HTTP side of the music database and its cover archive: every request names the program and
// the user's contact in its User-Agent, and requests to the database are at least a second apart,
// as the service asks. A "503 Service Unavailable" (the service's answer to a client that asks too
// often) is tried once more a second later.
//
// Threads: one thread at a time; `cancel` may be set from any thread and ends a request, or the
// wait before one, within about a second.
class MusicBrainzClient {
public:
    enum class Status { Ok, NotFound, Failed };

    MusicBrainzClient(MusicBrainzSettings settings, const std::atomic<bool>* cancel = nullptr);

    // GETs `url` from the database; Ok with the body for a 2xx answer, NotFound for a 404 (the
    // database does not know what was asked), Failed for anything else (said on stderr).
    Status Get(const std::string& url, std::string& body);

    // GETs `url` from the cover archive, redirects followed within the HTTP layer's limits; the
    // Content-Type goes to `contentType`.
    Status GetFile(const std::string& url, std::string& body, std::string& contentType, std::size_t maxBytes);

    const MusicBrainzSettings& Settings() const { return m_settings; }

    // Requests to the database are this far apart at least.
    static constexpr std::chrono::milliseconds kRequestSpacing {1000};

private:
    // Waits until the next request may go; false when cancelled meanwhile.
    bool WaitForTurn() const;
    platform::HttpLimits Limits() const;

    MusicBrainzSettings m_settings;
    const std::atomic<bool>* m_cancel;
    std::optional<std::chrono::steady_clock::time_point> m_lastAnswer;
};

} // namespace cdaudio
