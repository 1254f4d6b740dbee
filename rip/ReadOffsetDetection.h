#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "cdaudio/DiscToc.h"
#include "platform/cdrom/CdDevice.h"

namespace rip {

// What holding the first audio tracks of a disc against the checksum database told of the drive.
struct OffsetDetection {
    enum class Status {
        Found, // `offset` is the drive's read offset
        NotInDatabase, // the database has no entry for the disc, or none for a track long enough
        NoMatch, // the disc has entries, but no offset within the search range matches most tracks read
        Unreachable, // the database could not be asked, or its answer held nothing for the disc
        ReadError, // a sector could not be read
        Stopped,
    };
    Status status = Status::Stopped;
    std::int32_t offset = 0; // samples; for Found
    int tracksRead = 0; // tracks held against their entries
    int tracksMatching = 0; // of them, those that match at `offset`
    std::string url; // the database file asked for
};

// Looks the disc up in the database below `serverUrl`, then reads the frame-450 sectors of the
// first kDetectionTracks audio tracks that have entries there, at no read offset, and finds the
// shift at which their checksums match: the drive's read offset, when most tracks read agree.
// Nothing is written; a disc the database does not know is not read at all.
//
// Threads: any one thread, which holds the device meanwhile; `stop` may be set from any other, and
// ends the HTTP exchange or the reading at its next block.
inline constexpr int kDetectionTracks = 3;
OffsetDetection DetectReadOffset(platform::CdDevice& device, const cdaudio::DiscToc& toc,
    std::string_view serverUrl, const std::atomic<bool>& stop);

} // namespace rip
