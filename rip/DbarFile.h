#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "rip/AccurateRipDisc.h"

// The checksum database's file for one disc: chunks, one per pressing people have read, each
// with the disc's ids and per track a confidence and two checksums.
namespace rip {

struct DbarTrack {
    std::uint8_t confidence = 0;
    std::uint32_t crc = 0;
    std::uint32_t frame450Crc = 0;
};

struct DbarChunk {
    AccurateRipIds ids; // audioTracks is the chunk's track count
    std::vector<DbarTrack> tracks;
};

struct DbarFile {
    std::vector<DbarChunk> chunks;
    // False when the bytes ended inside a chunk or a chunk counted no track; the chunks before
    // that point are kept.
    bool complete = true;
};

// Chunk layout: 1 byte track count, little-endian u32 id1, id2, cddb, then per track 1 byte
// confidence, u32 checksum, u32 checksum of frame 450.
DbarFile ParseDbar(std::span<const std::uint8_t> bytes);

// The same layout written out: what the test server serves.
std::vector<std::uint8_t> EncodeDbar(std::span<const DbarChunk> chunks);

} // namespace rip
