// The FreeDB client of CDDAFile: disc identifier, query, record read, and the HTTP exchange.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/DiscId.h"
#include "cdaudio/FreeDBQuery.h"
#include "cdaudio/FreeDBRecord.h"
#include "cdaudio/FreeDBSettings.h"
#include "cdaudio/XmcdRecord.h"
#include "platform/http/HttpGet.h"
#include "platform/text/TitleCharsets.h"

namespace {

// Start addresses of the audio range and the end of its last track. Empty when the disc has no
// audio range (no tracks, or a range the table cannot hold).
struct AudioRange {
    std::vector<std::uint32_t> starts;
    std::uint32_t lastEnd = 0;
};

AudioRange GetAudioRange(const CDDAFile& file)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    AudioRange range;
    if (!file.GetAudioTrackRange(&first, &last) || first < 1 || last < first
        || last >= CDDAFile::kTrackSlots) {
        return range;
    }
    for (std::uint32_t track = first; track <= last; ++track) {
        range.starts.push_back(file.m_tracks[track].start);
    }
    range.lastEnd = file.m_tracks[last].end;
    return range;
}

cdaudio::FreeDBSettings SettingsOf(const CDDAFile& file)
{
    return {file.m_serverUrl, file.m_helloUser, file.m_helloHost, file.m_clientName, file.m_clientVersion,
        file.m_protoLevel};
}

} // namespace

std::uint32_t CDDAFile::GetDiscId() const
{
    const AudioRange range = GetAudioRange(*this);
    return range.starts.empty() ? 0 : cdaudio::CddbDiscId(range.starts, range.lastEnd);
}

int CDDAFile::QueryFreeDB()
{
    if (!IsDeviceOpen()) {
        return 0;
    }
    m_matches.clear();
    const AudioRange range = GetAudioRange(*this);
    if (range.starts.empty()) {
        std::fprintf(stderr, "tolvane: cddb: the disc has no audio tracks to look up\n");
        return 0;
    }
    return QueryFreeDB(range.starts, range.lastEnd);
}

int CDDAFile::QueryFreeDB(std::span<const std::uint32_t> trackStarts, std::uint32_t lastEnd)
{
    m_matches.clear();
    if (!IsDeviceOpen() || trackStarts.empty()) {
        return 0;
    }
    const std::string url
        = cdaudio::FreeDBQueryUrl(SettingsOf(*this), cdaudio::CddbQueryCommand(trackStarts, lastEnd));
    std::string reply;
    if (!HttpGet(url, reply)) {
        return 0;
    }
    m_matches = cdaudio::ParseQueryReply(reply);
    if (m_matches.empty()) {
        std::fprintf(stderr, "tolvane: cddb: GET %s found no match; the server answered: %s\n", url.c_str(),
            cdaudio::ReplyForReport(reply).c_str());
    }
    return static_cast<int>(std::min<std::size_t>(m_matches.size(), INT_MAX));
}

bool CDDAFile::ReadQueryMatch(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_matches.size()) {
        return false;
    }
    const auto name = cdaudio::SplitMatchLine(m_matches[static_cast<std::size_t>(index)]);
    return name && ReadFreeDBRecord(name->category, name->discId);
}

bool CDDAFile::ReadFreeDBRecord(const std::string& category, const std::string& discId)
{
    const std::string url = cdaudio::FreeDBReadUrl(SettingsOf(*this), category, discId);
    std::string reply;
    if (!HttpGet(url, reply)) {
        return false;
    }
    auto rows = cdaudio::ParseFreeDBRecord(reply, m_trackCount);
    if (!rows) {
        std::fprintf(stderr,
            "tolvane: cddb: GET %s gave no entry with DISCID and DTITLE lines; the server answered: %s\n",
            url.c_str(), cdaudio::ReplyForReport(reply).c_str());
        return false;
    }
    // The protocol level that was asked for decides the character set of the answer.
    cdaudio::DecodeTitleRows(*rows, m_protoLevel);
    m_titles.assign(std::make_move_iterator(rows->begin()), std::make_move_iterator(rows->end()));
    const auto record = cdaudio::ParseXmcdRecord(reply);
    m_discYear = record ? platform::CddbTextToUtf8(record->dyear, m_protoLevel) : std::string();
    return true;
}

bool CDDAFile::HasTitles() const
{
    return !m_titles.empty() && !m_titles[0].empty();
}

bool CDDAFile::HttpGet(const std::string& url, std::string& text)
{
    platform::HttpLimits limits;
    limits.cancel = m_cancelLookup;
    return platform::HttpGet(url, text, limits);
}

namespace cdaudio {

void ApplyFreeDBSettings(CDDAFile& file, const FreeDBSettings& settings)
{
    file.m_serverUrl = settings.serverUrl;
    file.m_helloUser = settings.helloUser;
    file.m_helloHost = settings.helloHost;
    file.m_clientName = settings.clientName;
    file.m_clientVersion = settings.clientVersion;
    file.m_protoLevel = settings.protoLevel;
}

} // namespace cdaudio
