/*
 * Reads the range before track 1 block by block until one holds a byte that is not zero, and keeps
 * that block for the copy that follows. An early return leaves its reason in `kind`, with the
 * range's start and length once they are known.
 */
#include "cdimport/HiddenAudio.h"

#include <algorithm>
#include <vector>

#include "cdaudio/CDDAFile.h"
#include "cdaudio/ReadCddaWithRetry.h"
#include "cdaudio/SectorReader.h"

namespace cdimport {
namespace {

// The blocks a track copy reads (CDDAFile::ReadSectors), so that each read of the probe is one
// the copy asks for.
constexpr std::uint32_t kProbeSectors = cdaudio::CDDAFile::kCopyBlockBytes / platform::kCdSectorBytes;

} // namespace

HiddenAudio ProbeHiddenAudio(
    cdaudio::CDDAFile& player, cdaudio::SectorReader* reader, const std::atomic<bool>& stop)
{
    HiddenAudio hidden;
    const auto window = player.AudioTrackWindow("Track00.cdda");
    // `kind` stays None here, also when the player has no device.
    if (!window || !player.m_hDevice)
        return hidden;
    hidden.sectors = window->end - window->first;
    hidden.first = window->first;
    // 74 sectors are too short, 75 are read. The range was stored first, so the caller can name it
    // even when it is skipped.
    if (hidden.sectors < kMinHiddenSectors) {
        hidden.kind = HiddenAudio::Kind::TooShort;
        return hidden;
    }
    std::vector<std::uint8_t> block(std::size_t {kProbeSectors} * platform::kCdSectorBytes);
    for (std::uint32_t lba = window->first; lba < window->end; lba += kProbeSectors) {
        // Tested before each block, so a stop waits at most for the read under way.
        if (stop) {
            hidden.kind = HiddenAudio::Kind::Stopped;
            return hidden;
        }
        // The last block may be shorter; a full one would run on past the range. `bytes` shrinks
        // with it, so that what an earlier read left in the buffer is not tested.
        const std::uint32_t count = std::min(kProbeSectors, window->end - lba);
        const auto bytes = std::span(block).first(std::size_t {count} * platform::kCdSectorBytes);
        const bool read = reader != nullptr
            ? reader->Read(lba, count, bytes)
            : cdaudio::ReadCddaWithRetry(*player.m_hDevice, lba, count, bytes);
        if (!read) {
            hidden.kind = HiddenAudio::Kind::Unreadable;
            return hidden;
        }
        if (std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; })) {
            hidden.kind = HiddenAudio::Kind::Sound;
            // This is the block's first sector, not the first one with sound: sectors at the start
            // of the block may still be silent.
            hidden.soundFrom = lba;
            hidden.soundBlock.assign(bytes.begin(), bytes.end());
            return hidden;
        }
    }
    hidden.kind = HiddenAudio::Kind::Silent;
    return hidden;
}

const char* HiddenSkipWord(HiddenAudio::Kind kind)
{
    switch (kind) {
    case HiddenAudio::Kind::TooShort:
        return "too-short";
    case HiddenAudio::Kind::Silent:
        return "silent";
    case HiddenAudio::Kind::Unreadable:
        return "read-error";
    case HiddenAudio::Kind::Stopped:
        return "stopped";
    // None and Sound get an empty word, as neither is a range that was found and left out.
    default:
        return "";
    }
}

} // namespace cdimport
