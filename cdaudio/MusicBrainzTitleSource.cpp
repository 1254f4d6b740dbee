/*
 * Turns a disc's table of contents into title candidates with at most two lookups: by disc id,
 * then by the table itself when the id matched no release. Throughout, an absent optional means
 * that the request or its answer failed, while an empty list means that the database answered
 * without a match. Only an empty list leads on to the next step, and in the end to a submission
 * address. The candidates carry entries already parsed, so reading one later costs no request.
 */
#include "cdaudio/MusicBrainzTitleSource.h"

#include <algorithm>
#include <cstdio>

#include "cdaudio/MusicBrainzDiscId.h"
#include "cdaudio/MusicBrainzReply.h"
#include "platform/text/TerminalText.h"

namespace cdaudio {
namespace {

// What the lookup asks the database to include: the tracks, names, labels, ISRCs and release group.
constexpr std::string_view kIncludes = "?inc=recordings+artist-credits+labels+isrcs+release-groups&fmt=json";
constexpr std::string_view kJapaneseScript = "Jpan";

// The first bytes of an answer for stderr, on one line.
std::string Excerpt(const std::string& body)
{
    constexpr std::size_t kShown = 80;
    return platform::ForTerminal(body.substr(0, kShown));
}

} // namespace

std::optional<std::vector<TitleCandidate>> MusicBrainzTitleSource::Ask(
    const std::string& url, const MusicBrainzDisc& disc)
{
    std::string body;
    switch (m_client.Get(url, body)) {
    case MusicBrainzClient::Status::Failed:
        return std::nullopt;
    case MusicBrainzClient::Status::NotFound:
        return std::vector<TitleCandidate>();
    case MusicBrainzClient::Status::Ok:
        break;
    }
    auto releases = ParseMusicBrainzReply(body, disc);
    if (!releases) {
        std::fprintf(stderr,
            "tolvane: musicbrainz: GET %s gave no list of releases; the server answered: %s\n", url.c_str(),
            Excerpt(body).c_str());
        return std::nullopt;
    }
    // Releases in Japanese script first; otherwise the database's order.
    std::stable_partition(releases->begin(), releases->end(),
        [](const MusicBrainzRelease& release) { return release.entry.release->script == kJapaneseScript; });
    std::vector<TitleCandidate> candidates;
    for (MusicBrainzRelease& release : *releases) {
        // Built before the entry is moved into the closure below, since it reads the release id
        // from it. Like the partition above, it needs entry.release to be set.
        std::string origin = "musicbrainz  release " + release.entry.release->id;
        // The closure owns the entry and returns a copy, so a candidate can be read more than
        // once.
        candidates.push_back({std::move(release.label), std::move(origin),
            [entry = std::move(release.entry)] { return std::optional<TitleEntry>(entry); }});
    }
    return candidates;
}

std::vector<TitleCandidate> MusicBrainzTitleSource::Lookup(const DiscToc& toc)
{
    // Cleared ahead of every return, so that an address left by an earlier disc is not reported
    // for this one.
    m_submissionUrl.clear();
    const MusicBrainzSettings& settings = m_client.Settings();
    if (!settings.enabled)
        return {};
    const auto table = MusicBrainzTocOf(toc);
    const std::string id = table ? MusicBrainzDiscId(*table) : std::string();
    if (!table) {
        std::fprintf(stderr, "tolvane: musicbrainz: the disc has no audio tracks to look up\n");
        return {};
    }
    if (id.empty()) // why is on stderr already
        return {};
    // The two counts may differ: trackCount comes from the table the id is computed from,
    // tableTracks from the whole TOC.
    MusicBrainzDisc disc {id, table->first, table->offsets.size(), toc.tracks.size()};
    const std::string byId = settings.serverUrl + "/ws/2/discid/" + id + std::string(kIncludes);
    auto found = Ask(byId, disc);
    if (!found)
        return {};
    if (found->empty()) {
        // byId already has its '?' and parameters, so these are joined with '&'.
        const std::string byToc = byId + "&toc=" + MusicBrainzTocText(*table, '+') + "&cdstubs=no";
        found = Ask(byToc, disc);
        if (!found)
            return {};
        if (!found->empty())
            std::fprintf(stderr,
                "tolvane: musicbrainz: the disc id %s is unknown; its table of contents matched %zu "
                "release%s\n",
                id.c_str(), found->size(), found->size() == 1 ? "" : "s");
    }
    // A failed request has returned by now, so a submission address is given only when both
    // lookups were answered without a match.
    if (found->empty()) {
        m_submissionUrl = MusicBrainzSubmissionUrl(settings.serverUrl, *table);
        std::fprintf(stderr,
            "tolvane: musicbrainz: the database does not know the disc %s; it can be added at %s\n",
            id.c_str(), m_submissionUrl.c_str());
    }
    return *std::move(found);
}

} // namespace cdaudio
