/*
 * Looks a disc up on a CDDB server in two steps. A query sends the track layout and keeps the
 * match lines of the answer in m_matches; a read then turns one of those lines, chosen by index,
 * into a category and disc id and fetches that record. Both go through one HTTP helper that
 * carries the cancel flag, and the settings given at construction shape every URL.
 */
#include "cdaudio/CddbClient.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

#include "cdaudio/CddbQuery.h"
#include "cdaudio/CddbRecord.h"
#include "cdaudio/DiscId.h"
#include "platform/http/HttpGet.h"
#include "platform/http/UrlForLog.h"

namespace cdaudio {

// The cancel flag is kept as a pointer and not owned, so it must outlive the client's requests.
CddbClient::CddbClient(CddbSettings settings, std::size_t trackCount, const std::atomic<bool>* cancel)
    : m_settings(std::move(settings))
    , m_trackCount(trackCount)
    , m_cancel(cancel)
{
}

int CddbClient::Query(const DiscToc& toc)
{
    const std::vector<std::uint32_t> starts = toc.AudioStarts();
    if (starts.empty()) {
        m_matches.clear();
        std::fprintf(stderr, "tolvane: cddb: the disc has no audio tracks to look up\n");
        return 0;
    }
    return Query(starts, toc.AudioEnd());
}

int CddbClient::Query(std::span<const std::uint32_t> trackStarts, std::uint32_t lastEnd)
{
    // Cleared before anything can fail, so indexes from an earlier query no longer reach
    // ReadMatch. A return of 0 covers no tracks, a failed request and an answer without matches
    // alike.
    m_matches.clear();
    if (trackStarts.empty())
        return 0;
    const std::string url = CddbQueryUrl(m_settings, CddbQueryCommand(trackStarts, lastEnd));
    std::string reply;
    if (!HttpGet(url, reply))
        return 0;
    m_matches = ParseQueryReply(reply);
    if (m_matches.empty()) {
        std::fprintf(stderr, "tolvane: cddb: GET %s found no match; the server answered: %s\n",
            platform::UrlForLog(url).c_str(), ReplyForReport(reply).c_str());
    }
    // Clamped because the count is a size_t and the return type an int.
    return static_cast<int>(std::min<std::size_t>(m_matches.size(), INT_MAX));
}

std::optional<TitleEntry> CddbClient::ReadMatch(std::size_t index)
{
    if (index >= m_matches.size())
        return std::nullopt;
    const auto name = SplitMatchLine(m_matches[index]);
    if (!name)
        return std::nullopt;
    return Read(name->category, name->discId);
}

std::optional<TitleEntry> CddbClient::Read(const std::string& category, const std::string& discId)
{
    const std::string url = CddbReadUrl(m_settings, category, discId);
    std::string reply;
    if (!HttpGet(url, reply))
        return std::nullopt;
    auto entry = ParseCddbRecord(reply, m_trackCount);
    if (!entry) {
        std::fprintf(stderr,
            "tolvane: cddb: GET %s gave no entry with DISCID and DTITLE lines; the server answered: %s\n",
            platform::UrlForLog(url).c_str(), ReplyForReport(reply).c_str());
        return std::nullopt;
    }
    // The protocol level that was asked for decides the character set of the answer.
    DecodeCddbEntry(*entry, m_settings.protoLevel);
    return entry;
}

bool CddbClient::HttpGet(const std::string& url, std::string& text) const
{
    platform::HttpLimits limits;
    limits.cancel = m_cancel;
    return platform::HttpGet(url, text, limits);
}

} // namespace cdaudio
