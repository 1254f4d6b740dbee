/*
 * Looks a disc up on a CDDB server and wraps each match as a candidate whose entry is fetched only
 * when its reader is called. A lookup asks for the audio range first and may ask once more with a
 * second identifier. The match list itself stays in the client, and the candidates refer to it by
 * index.
 */
#include "cdaudio/CddbTitleSource.h"

#include <cstdio>
#include <utility>

#include "cdaudio/CddbClient.h"
#include "cdaudio/CddbQuery.h"
#include "cdaudio/DiscId.h"
#include "cdaudio/XmcdRecord.h"
#include "platform/text/TitleCharsets.h"
#include "platform/text/TitleText.h"

namespace cdaudio {
namespace {

// "category: DTITLE" of a match line "category discid DTITLE", decoded for one line.
std::string LabelOf(std::string_view line, int level)
{
    const std::size_t first = line.find(' ');
    const std::size_t second = first == line.npos ? line.npos : line.find(' ', first + 1);
    // Without two spaces there is no title to cut out, so the whole line becomes the label.
    if (second == line.npos)
        return platform::OneLineTitle(platform::CddbTextToUtf8(line, level));
    const std::string title = DecodeXmcdEscapes(line.substr(second + 1));
    return platform::OneLineTitle(platform::CddbTextToUtf8(line.substr(0, first), level) + ": "
        + platform::CddbTextToUtf8(title, level));
}

} // namespace

std::vector<TitleCandidate> CddbTitleSource::Lookup(const DiscToc& toc)
{
    const std::vector<std::uint32_t> audio = toc.AudioStarts();
    if (audio.empty())
        return {};
    std::string which = "the audio session";
    std::uint32_t id = CddbDiscId(toc);
    int count = m_client.Query(toc);
    const std::vector<std::uint32_t> all = toc.AllStarts();
    // A count of 0 also stands for a failed query, so the second attempt follows a failure too. It
    // is skipped when the disc has no tracks beyond the audio ones.
    if (count == 0 && toc.sessions > 1 && all.size() > audio.size()) {
        which = "every track and the last lead-out";
        id = CddbDiscId(all, toc.leadOut);
        // This query replaces the client's match list, which is why `which` and `id` change along
        // with it for the report.
        count = m_client.Query(all, toc.leadOut);
    }
    if (count == 0)
        return {};
    std::fprintf(stderr, "tolvane: cddb: the disc identifier %s over %s found %d entr%s\n",
        DiscIdText(id).c_str(), which.c_str(), count, count == 1 ? "y" : "ies");

    std::vector<TitleCandidate> candidates;
    CddbClient& client = m_client;
    const CddbSettings& settings = client.Settings();
    for (std::size_t i = 0; i < client.Matches().size(); ++i) {
        const std::string& line = client.Matches()[i];
        const auto name = SplitMatchLine(line);
        const std::string entry = name ? name->category + " " + name->discId : line;
        // The reader captures the client and a position, not the line itself; after another query
        // the same index would name a different match.
        candidates.push_back({LabelOf(line, settings.protoLevel), settings.serverUrl + "  entry " + entry,
            [&client, i] { return client.ReadMatch(i); }});
    }
    return candidates;
}

} // namespace cdaudio
