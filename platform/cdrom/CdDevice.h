#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/DiscFormat.h"

namespace platform {

// What a READ TOC request asks for: the format code of the MMC READ TOC/PMA/ATIP command
// (kTocFormatFullToc, kTocFormatCdText), the MSF bit and the session or track number.
struct TocRequest {
    std::uint8_t format = 0;
    bool msf = false;
    std::uint8_t sessionTrack = 0;
};

// An open CD-ROM drive with a disc in it, as the CD code sees it. Every request answers as the
// drive does: false when the drive reports failure (no disc, tray open, medium error, a format
// the disc does not carry); a failing backend says on stderr what it asked and what it was told.
//
// Threads: a device is used by one thread at a time; the CD code serialises its reads with the
// source lock. Requests are synchronous.
class CdDevice {
public:
    virtual ~CdDevice() = default;

    // READ TOC: places the first reply.size() bytes of the reply (MMC format: a 2-byte big-endian
    // length that does not count itself, two header bytes, then the descriptors) and stores how
    // many bytes it placed in `returned`.
    virtual bool ReadToc(const TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned) = 0;

    // Raw CD-DA read of `count` sectors from logical sector `lba` into out (at least
    // count * kCdSectorBytes bytes): little-endian 16-bit samples, left channel first.
    virtual bool ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) = 0;

    // READ SUB-CHANNEL of the Q channel in `format` (kSubChannelMcn, or kSubChannelIsrc of
    // `track`): places the first reply.size() bytes of the MMC reply and stores how many it placed.
    // A drive that cannot tell refuses; so does a device that has no sub-channel to ask.
    virtual bool ReadSubChannel(
        std::uint8_t format, std::uint8_t track, std::span<std::uint8_t> reply, std::size_t& returned)
    {
        (void)format, (void)track, (void)reply;
        returned = 0;
        return false;
    }

    // The formatted Q sub-channel of logical sector `lba` (kFormattedQBytes into q), as READ CD
    // returns it: where the sector lies (track, index), or the catalogue or ISRC in its place.
    virtual bool ReadSubQ(std::uint32_t lba, std::span<std::uint8_t> q)
    {
        (void)lba, (void)q;
        return false;
    }

    // Allows or prevents opening the tray.
    virtual bool SetMediaRemoval(bool prevent) = 0;

    virtual bool PauseAudio() = 0;
    virtual bool ResumeAudio() = 0;
    virtual bool StopAudio() = 0;

    // What the drive is, for the import's log: a disc image's sheet path, a real drive's vendor
    // and model as INQUIRY gives them. Empty when unknown.
    virtual std::string DriveName() const { return {}; }
};

} // namespace platform
