/*
 * Finds a drive's read offset by holding disc audio against database checksums. DetectReadOffset
 * fetches the disc's entries first and reads sectors only if a chunk carries the disc's ids. Each
 * eligible audio track is then read in burst mode into a TrackChecksum, and the shift at which its
 * frame-450 sum equals an entry becomes the track's vote. MajorityReadOffset settles the votes,
 * and the result object, whose status begins as Stopped, is returned from whichever step ends the
 * work.
 */
#include "rip/ReadOffsetDetection.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "rip/AccurateRipLookup.h"
#include "rip/AccurateRipMatch.h"
#include "rip/DiscReader.h"
#include "rip/ReadOffsetVote.h"
#include "rip/TrackChecksum.h"

namespace rip {
namespace {

constexpr std::uint32_t kBlockSectors = 25;
// Frame 450 and the search range after it: every shift the search tries can be summed.
constexpr std::uint32_t kSectorsNeeded = 451
    + (TrackChecksum::kSearchRange + TrackChecksum::kSamplesPerSector - 1) / TrackChecksum::kSamplesPerSector;

bool HasDiscChunk(const AccurateRipLookup& lookup, const AccurateRipIds& ids)
{
    return std::any_of(lookup.file.chunks.begin(), lookup.file.chunks.end(),
        [&ids](const DbarChunk& chunk) { return chunk.ids == ids; });
}

// The first sectors of a track, up to the end of the frame-450 search, summed.
enum class Read { Done, Failed, Stopped };
Read ReadFrame450(DiscReader& reader, std::uint32_t lba, std::uint32_t sectors, TrackChecksum& sums,
    const std::atomic<bool>& stop)
{
    std::vector<std::uint8_t> block(std::size_t {kBlockSectors} * platform::kCdSectorBytes);
    // kSectorsNeeded is 451 + 5 = 456, so a long track takes 18 blocks of 25 sectors and one of 6;
    // a shorter track is read to its own end.
    const std::uint32_t wanted = std::min(sectors, kSectorsNeeded);
    for (std::uint32_t done = 0; done < wanted;) {
        if (stop) {
            return Read::Stopped;
        }
        const std::uint32_t count = std::min(kBlockSectors, wanted - done);
        const auto bytes = std::span(block).first(std::size_t {count} * platform::kCdSectorBytes);
        if (!reader.Read(lba + done, count, bytes)) {
            return Read::Failed;
        }
        sums.Add(bytes);
        done += count;
    }
    return Read::Done;
}

} // namespace

OffsetDetection DetectReadOffset(platform::CdDevice& device, const cdaudio::DiscToc& toc,
    std::string_view serverUrl, const std::atomic<bool>& stop)
{
    OffsetDetection found;
    const AccurateRipIds ids = AccurateRipIdsOf(toc);
    const AccurateRipLookup lookup = LookUpAccurateRip(serverUrl, ids, AccurateRipLimits(&stop));
    found.url = lookup.url;
    // Checked before the chunks are looked at, since a lookup cut short could otherwise be
    // reported as a database failure; status is still Stopped here.
    if (stop) {
        return found;
    }
    if (!HasDiscChunk(lookup, ids)) {
        found.status = lookup.status == AccurateRipLookup::Status::NotInDatabase
            ? OffsetDetection::Status::NotInDatabase
            : OffsetDetection::Status::Unreachable;
        return found;
    }
    std::vector<const cdaudio::DiscTrack*> audio;
    for (const cdaudio::DiscTrack& track : toc.tracks) {
        if (track.audio) {
            audio.push_back(&track);
        }
    }
    DiscReader reader(device, ReadMode::Burst, toc.AudioEndSector());
    std::vector<std::optional<std::int32_t>> votes;
    // The index counts audio tracks only, the numbering Frame450Sums is given, and skipped tracks
    // do not use up the kDetectionTracks limit.
    for (std::size_t index = 0; index < audio.size() && votes.size() < kDetectionTracks; ++index) {
        const std::vector<std::uint32_t> wanted = Frame450Sums(lookup.file.chunks, ids, index);
        const cdaudio::DiscTrack& track = *audio[index];
        const std::uint32_t sectors = track.end > track.start ? track.end - track.start : 0;
        // 451 sectors is the shortest length that contains sector 450; such a track can match only
        // at shifts of 0 or less.
        if (wanted.empty() || sectors <= 450) {
            continue;
        }
        // Takes the full track length although at most 456 sectors are added: Frame450At also
        // stops at the last sample added, and V1 and V2 are not used here.
        TrackChecksum sums(std::uint64_t {sectors} * TrackChecksum::kSamplesPerSector, index == 0,
            index + 1 == audio.size());
        switch (ReadFrame450(reader, cdaudio::SectorOf(track.start), sectors, sums, stop)) {
        case Read::Stopped:
            return found;
        case Read::Failed:
            found.status = OffsetDetection::Status::ReadError;
            return found;
        case Read::Done:
            break;
        }
        // A track that matches at no shift still casts an empty vote, which makes the majority
        // harder to reach.
        votes.push_back(FindFrame450Shift(sums, wanted));
    }
    found.tracksRead = static_cast<int>(votes.size());
    if (votes.empty()) {
        found.status = OffsetDetection::Status::NotInDatabase;
        return found;
    }
    const auto offset = MajorityReadOffset(votes);
    if (!offset) {
        found.status = OffsetDetection::Status::NoMatch;
        return found;
    }
    found.status = OffsetDetection::Status::Found;
    found.offset = *offset;
    found.tracksMatching = static_cast<int>(std::count(votes.begin(), votes.end(), offset));
    return found;
}

} // namespace rip
