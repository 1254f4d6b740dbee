#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cdaudio/FreeDBSettings.h"
#include "cdaudio/TitleCandidate.h"

namespace cdaudio {

// One entry read from a CDDB server: its title table (UTF-8) and its DYEAR.
struct CddbEntry {
    TitleTable titles;
    std::string year;
};

// A CDDB client on its own: the settings, the match list of the last query and the HTTP
// exchanges, with no player behind it, so that a disc can be looked up on a thread that must not
// touch the player (the playing disc's lookup). The player's own client works through it.
//
// Threads: one thread at a time; `cancel` may be set from any thread.
class CddbClient {
public:
    // trackCount: the disc's tracks, for the rows of an entry read. When `cancel` is given, an
    // exchange is abandoned once it is true.
    CddbClient(FreeDBSettings settings, std::size_t trackCount, const std::atomic<bool>* cancel = nullptr);

    // Sends the query for the identifier of the given tracks (absolute starts) and the end of the
    // last; the number of matches (0 on any failure).
    int Query(std::span<const std::uint32_t> trackStarts, std::uint32_t lastEnd);
    // The lines of the last query's reply: category, id, title.
    const std::vector<std::string>& Matches() const { return m_matches; }
    // Reads the entry named by match line `index`.
    std::optional<CddbEntry> ReadMatch(std::size_t index);
    // Sends the read command for the entry and decodes it by the protocol level.
    std::optional<CddbEntry> Read(const std::string& category, const std::string& discId);
    // The DYEAR of the entry read last with success; empty before.
    const std::string& LastYear() const { return m_lastYear; }
    const FreeDBSettings& Settings() const { return m_settings; }

private:
    bool HttpGet(const std::string& url, std::string& text) const;

    FreeDBSettings m_settings;
    std::size_t m_trackCount;
    const std::atomic<bool>* m_cancel;
    std::vector<std::string> m_matches;
    std::string m_lastYear;
};

} // namespace cdaudio
