#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cdaudio/CddbSettings.h"
#include "cdaudio/DiscToc.h"
#include "cdaudio/TitleCandidate.h"

namespace cdaudio {

// The one CDDB client: the settings, the match list of the last query and the HTTP exchanges,
// with no player behind it, so that a disc can be looked up on a thread that must not touch the
// player (the playing disc's lookup) as well as on the import's.
//
// Threads: one thread at a time; `cancel` may be set from any thread.
class CddbClient {
public:
    // trackCount: the disc's tracks, for the rows of an entry read. When `cancel` is given, an
    // exchange is abandoned once it is true.
    CddbClient(CddbSettings settings, std::size_t trackCount, const std::atomic<bool>* cancel = nullptr);

    // Sends the query for the disc's audio range; the number of matches (0 on any failure, and
    // nothing sent for a disc without audio tracks).
    int Query(const DiscToc& toc);
    // The same for the identifier of the given tracks (absolute starts) and the end of the last:
    // how a disc is also looked up under the identifier other programs computed for it.
    int Query(std::span<const std::uint32_t> trackStarts, std::uint32_t lastEnd);
    // The lines of the last query's reply: category, id, title.
    const std::vector<std::string>& Matches() const { return m_matches; }
    // Reads the entry named by match line `index`; nothing for a line with fewer than two spaces.
    std::optional<TitleEntry> ReadMatch(std::size_t index);
    // Sends the read command for the entry and decodes it by the protocol level.
    std::optional<TitleEntry> Read(const std::string& category, const std::string& discId);
    const CddbSettings& Settings() const { return m_settings; }

private:
    bool HttpGet(const std::string& url, std::string& text) const;

    CddbSettings m_settings;
    std::size_t m_trackCount;
    const std::atomic<bool>* m_cancel;
    std::vector<std::string> m_matches;
};

} // namespace cdaudio
