/*
 * Reduces a disc's table to the part the database identifies it by, and derives the disc id, the
 * text form and the submission address from that. MusicBrainzTocOf is the gate: it yields a table
 * only when the numbers lie within 1 to 99 and the tracks found are as many as the range holds.
 * MusicBrainzDiscId relies on this, as it turns those numbers straight into array indexes.
 */
#include "cdaudio/MusicBrainzDiscId.h"

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "cdaudio/DiscIdLibrary.h"

namespace cdaudio {
namespace {

// The database numbers tracks 1 to 99, as the disc format does.
constexpr int kMaxTrackNumber = 99;

struct DiscIdDeleter {
    // The free function is reached through the library object, so each handle carries the pointer
    // to it.
    const DiscIdLibrary* library;
    void operator()(DiscId* disc) const { library->free(disc); }
};

} // namespace

std::optional<MusicBrainzToc> MusicBrainzTocOf(const DiscToc& toc)
{
    if (toc.firstAudio == 0 || toc.tracks.empty())
        return std::nullopt;
    const DiscTrack* lastAudio = toc.Track(toc.lastAudio);
    if (lastAudio == nullptr)
        return std::nullopt;
    MusicBrainzToc result;
    // A data track before the audio (a mixed-mode disc) counts; a later session does not.
    result.first = toc.tracks.front().number;
    result.last = toc.lastAudio;
    // With audio tracks 1 to 12 and a data track 13 in a second session, last is 12 and this is
    // where track 12 ends, not the disc's own lead-out.
    result.leadOut = lastAudio->end;
    if (result.first < 1 || result.last > kMaxTrackNumber || result.first > result.last)
        return std::nullopt;
    for (const DiscTrack& track : toc.tracks) {
        if (track.number >= result.first && track.number <= result.last)
            result.offsets.push_back(track.start);
    }
    // Tracks 1, 2 and 4 give three offsets for a range of four and are refused, because offsets
    // are later placed by counting up from first.
    if (result.offsets.size() != static_cast<std::size_t>(result.last - result.first + 1))
        return std::nullopt;
    return result;
}

std::string MusicBrainzDiscId(const MusicBrainzToc& toc)
{
    // libdiscid's layout: [0] the lead-out, [n] track n's offset.
    std::array<int, kMaxTrackNumber + 1> offsets {};
    offsets[0] = static_cast<int>(toc.leadOut);
    // With first 1, offsets[1] gets the first entry; the slots of unused numbers stay 0.
    for (std::size_t i = 0; i < toc.offsets.size(); ++i)
        offsets[static_cast<std::size_t>(toc.first) + i] = static_cast<int>(toc.offsets[i]);
    // libdiscid is loaded at the first id; where it cannot be, the line on stderr says why, once.
    std::string reason;
    const DiscIdLibrary* library = DiscIdLibrary::Shared(reason);
    if (library == nullptr)
        return {};
    const std::unique_ptr<DiscId, DiscIdDeleter> disc(library->newDisc(), DiscIdDeleter {library});
    if (!disc)
        return {};
    if (library->put(disc.get(), toc.first, toc.last, offsets.data()) == 0) {
        std::fprintf(stderr, "tolvane: musicbrainz: discid_put(%d, %d, lead-out %u) refused the table: %s\n",
            toc.first, toc.last, static_cast<unsigned>(toc.leadOut), library->getErrorMsg(disc.get()));
        return {};
    }
    // The text belongs to the disc handle; the returned string is built before the handle is
    // freed.
    return library->getId(disc.get());
}

std::string MusicBrainzDiscId(const DiscToc& toc)
{
    const auto table = MusicBrainzTocOf(toc);
    return table ? MusicBrainzDiscId(*table) : std::string();
}

std::string MusicBrainzTocText(const MusicBrainzToc& toc, char separator)
{
    // Tracks 1 and 2 at 150 and 15000 with lead-out 30000 and separator '+' give
    // "1+2+30000+150+15000".
    std::string text = std::to_string(toc.first) + separator + std::to_string(toc.last) + separator
        + std::to_string(toc.leadOut);
    for (const std::uint32_t offset : toc.offsets)
        text += separator + std::to_string(offset);
    return text;
}

std::string MusicBrainzSubmissionUrl(std::string_view serverUrl, const MusicBrainzToc& toc)
{
    return std::string(serverUrl) + "/cdtoc/attach?id=" + MusicBrainzDiscId(toc)
        + "&tracks=" + std::to_string(toc.last - toc.first + 1) + "&toc=" + MusicBrainzTocText(toc, '+');
}

} // namespace cdaudio
