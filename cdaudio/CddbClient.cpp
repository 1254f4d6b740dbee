#include "cdaudio/CddbClient.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <utility>

#include "cdaudio/DiscId.h"
#include "cdaudio/FreeDBQuery.h"
#include "cdaudio/FreeDBRecord.h"
#include "cdaudio/XmcdRecord.h"
#include "platform/http/HttpGet.h"
#include "platform/http/UrlForLog.h"
#include "platform/text/TitleCharsets.h"

namespace cdaudio {

CddbClient::CddbClient(FreeDBSettings settings, std::size_t trackCount, const std::atomic<bool>* cancel)
    : m_settings(std::move(settings))
    , m_trackCount(trackCount)
    , m_cancel(cancel)
{
}

int CddbClient::Query(std::span<const std::uint32_t> trackStarts, std::uint32_t lastEnd)
{
    m_matches.clear();
    if (trackStarts.empty())
        return 0;
    const std::string url = FreeDBQueryUrl(m_settings, CddbQueryCommand(trackStarts, lastEnd));
    std::string reply;
    if (!HttpGet(url, reply))
        return 0;
    m_matches = ParseQueryReply(reply);
    if (m_matches.empty()) {
        std::fprintf(stderr, "tolvane: cddb: GET %s found no match; the server answered: %s\n",
            platform::UrlForLog(url).c_str(), ReplyForReport(reply).c_str());
    }
    return static_cast<int>(std::min<std::size_t>(m_matches.size(), INT_MAX));
}

std::optional<CddbEntry> CddbClient::ReadMatch(std::size_t index)
{
    if (index >= m_matches.size())
        return std::nullopt;
    const auto name = SplitMatchLine(m_matches[index]);
    if (!name)
        return std::nullopt;
    return Read(name->category, name->discId);
}

std::optional<CddbEntry> CddbClient::Read(const std::string& category, const std::string& discId)
{
    const std::string url = FreeDBReadUrl(m_settings, category, discId);
    std::string reply;
    if (!HttpGet(url, reply))
        return std::nullopt;
    auto rows = ParseFreeDBRecord(reply, m_trackCount);
    if (!rows) {
        std::fprintf(stderr,
            "tolvane: cddb: GET %s gave no entry with DISCID and DTITLE lines; the server answered: %s\n",
            platform::UrlForLog(url).c_str(), ReplyForReport(reply).c_str());
        return std::nullopt;
    }
    // The protocol level that was asked for decides the character set of the answer.
    DecodeTitleRows(*rows, m_settings.protoLevel);
    CddbEntry entry;
    entry.titles.assign(std::make_move_iterator(rows->begin()), std::make_move_iterator(rows->end()));
    const auto record = ParseXmcdRecord(reply);
    entry.year = record ? platform::CddbTextToUtf8(record->dyear, m_settings.protoLevel) : std::string();
    m_lastYear = entry.year;
    return entry;
}

bool CddbClient::HttpGet(const std::string& url, std::string& text) const
{
    platform::HttpLimits limits;
    limits.cancel = m_cancel;
    return platform::HttpGet(url, text, limits);
}

} // namespace cdaudio
