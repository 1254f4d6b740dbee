// The FreeDB client of CDDAFile: the disc identifier, and the query and record read through CddbClient.
#include <cstdio>
#include <utility>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/CddbClient.h"
#include "cdaudio/DiscId.h"
#include "cdaudio/FreeDBQuery.h"
#include "cdaudio/FreeDBSettings.h"

namespace {

// Start addresses of the audio range and the end of its last track. Empty when the disc has no
// audio range (no tracks, or a range the table cannot hold).
struct AudioRange {
    // Absolute addresses in track order, one for each track number from first to last.
    std::vector<std::uint32_t> starts;
    std::uint32_t lastEnd = 0;
};

AudioRange GetAudioRange(const CDDAFile& file)
{
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    AudioRange range;
    // An empty disc arrives as first 1 and last 0 and is turned away here; the upper limit keeps
    // the loop inside m_tracks.
    if (!file.GetAudioTrackRange(&first, &last) || first < 1 || last < first
        || last >= CDDAFile::kTrackSlots) {
        return range;
    }
    for (std::uint32_t track = first; track <= last; ++track) {
        range.starts.push_back(file.m_tracks[track].start);
    }
    // When a data session follows the audio, this is the audio session's own lead-out, not the
    // start of the data track.
    range.lastEnd = file.m_tracks[last].end;
    return range;
}

} // namespace

std::uint32_t CDDAFile::GetDiscId() const
{
    const AudioRange range = GetAudioRange(*this);
    // 0 stands for a disc without an audio range.
    return range.starts.empty() ? 0 : cdaudio::CddbDiscId(range.starts, range.lastEnd);
}

int CDDAFile::QueryFreeDB()
{
    if (!IsDeviceOpen()) {
        return 0;
    }
    // Cleared before the range check, so a disc without audio tracks leaves no lines of an earlier
    // query for ReadQueryMatch to use.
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
    cdaudio::CddbClient client(cdaudio::FreeDBSettingsOf(*this), m_trackCount, m_cancelLookup);
    const int count = client.Query(trackStarts, lastEnd);
    // The client lives only for this call, so its lines are kept here for a later ReadQueryMatch.
    m_matches = client.Matches();
    return count;
}

bool CDDAFile::ReadQueryMatch(int index)
{
    // A new query replaces the list, so an index kept from an earlier one may lie past its end.
    if (index < 0 || static_cast<std::size_t>(index) >= m_matches.size()) {
        return false;
    }
    const auto name = cdaudio::SplitMatchLine(m_matches[static_cast<std::size_t>(index)]);
    // A line that cannot be split into category and identifier fails without a request to the
    // server.
    return name && ReadFreeDBRecord(name->category, name->discId);
}

bool CDDAFile::ReadFreeDBRecord(const std::string& category, const std::string& discId)
{
    cdaudio::CddbClient client(cdaudio::FreeDBSettingsOf(*this), m_trackCount, m_cancelLookup);
    auto entry = client.Read(category, discId);
    // Leaving before the assignments keeps the present titles and year when the read fails or is
    // abandoned.
    if (!entry) {
        return false;
    }
    m_titles = std::move(entry->titles);
    m_discYear = std::move(entry->year);
    return true;
}

bool CDDAFile::HasTitles() const
{
    // Tests for entries, not for text: a decoded CD-Text reply sizes the row to the track count
    // plus one, so this holds even when those titles are blank. The rows cleared by a failed
    // ReadCDText give false.
    return !m_titles.empty() && !m_titles[0].empty();
}

namespace cdaudio {

FreeDBSettings FreeDBSettingsOf(const CDDAFile& file)
{
    // The values are matched by position, so they must keep the member order of FreeDBSettings;
    // two swapped strings would still compile.
    return {file.m_serverUrl, file.m_helloUser, file.m_helloHost, file.m_clientName, file.m_clientVersion,
        file.m_protoLevel};
}

void ApplyFreeDBSettings(CDDAFile& file, const FreeDBSettings& settings)
{
    // Counterpart of FreeDBSettingsOf: a setting added to one must be added to the other, or it is
    // lost on the way.
    file.m_serverUrl = settings.serverUrl;
    file.m_helloUser = settings.helloUser;
    file.m_helloHost = settings.helloHost;
    file.m_clientName = settings.clientName;
    file.m_clientVersion = settings.clientVersion;
    file.m_protoLevel = settings.protoLevel;
}

} // namespace cdaudio
