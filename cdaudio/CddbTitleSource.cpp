/*
 * Turns the matches of a CDDB query into candidates whose titles are fetched only when a
 * candidate's function is called. Lookup queries by the audio tracks first and may query again
 * over all tracks, so the client's match list belongs to whichever query ran last. Candidates
 * refer to that list by index.
 */
#include "cdaudio/CddbTitleSource.h"

#include <cstdio>
#include <utility>

#include "cdaudio/CddbClient.h"
#include "cdaudio/DiscId.h"
#include "cdaudio/FreeDBQuery.h"
#include "cdaudio/XmcdRecord.h"
#include "platform/text/TitleCharsets.h"
#include "platform/text/TitleText.h"

namespace cdaudio {
namespace {

// "category: DTITLE" of a match line "category discid DTITLE", decoded for one line.
std::string LabelOf(std::string_view line, int level)
{
    // In "rock 06019002 Band / Album" the first space ends the category and the second ends the
    // identifier, which gives the label "rock: Band / Album". With fewer than two spaces the whole
    // line becomes the label.
    const std::size_t first = line.find(' ');
    const std::size_t second = first == line.npos ? line.npos : line.find(' ', first + 1);
    if (second == line.npos)
        return platform::OneLineTitle(platform::CddbTextToUtf8(line, level));
    const std::string title = DecodeXmcdEscapes(line.substr(second + 1));
    return platform::OneLineTitle(platform::CddbTextToUtf8(line.substr(0, first), level) + ": "
        + platform::CddbTextToUtf8(title, level));
}

} // namespace

std::vector<TitleCandidate> CddbTitleSource::Lookup(const DiscToc& toc)
{
    if (toc.audioStarts.empty())
        return {};
    std::string which = "the audio session";
    std::uint32_t id = CddbDiscId(toc.audioStarts, toc.audioEnd);
    int count = m_client.Query(toc.audioStarts, toc.audioEnd);
    // A count of 0 also covers a failed exchange, so that leads here too. With 12 audio tracks and
    // one data track in a second session, the retry sends 13 starts instead of 12.
    if (count == 0 && toc.sessions > 1 && toc.allStarts.size() > toc.audioStarts.size()) {
        which = "every track and the last lead-out";
        id = CddbDiscId(toc.allStarts, toc.leadOut);
        count = m_client.Query(toc.allStarts, toc.leadOut);
    }
    if (count == 0)
        return {};
    std::fprintf(stderr, "tolvane: cddb: the disc identifier %s over %s found %d entr%s\n",
        DiscIdText(id).c_str(), which.c_str(), count, count == 1 ? "y" : "ies");

    std::vector<TitleCandidate> candidates;
    CddbClient& client = m_client;
    const FreeDBSettings& settings = client.Settings();
    for (std::size_t i = 0; i < client.Matches().size(); ++i) {
        const std::string& line = client.Matches()[i];
        const auto name = SplitMatchLine(line);
        const std::string entry = name ? name->category + " " + name->discId : line;
        // The function holds a reference to the client and an index, not the line itself, so a
        // later query would make the same index name another entry.
        candidates.push_back({LabelOf(line, settings.protoLevel), settings.serverUrl + "  entry " + entry,
            [&client, i]() -> std::optional<TitleTable> {
                auto read = client.ReadMatch(i);
                if (!read)
                    return std::nullopt;
                return std::move(read->titles);
            }});
    }
    return candidates;
}

} // namespace cdaudio
