/*
 * Converts between the bytes of a checksum file and its chunks. ParseDbar takes one chunk after
 * another off the front of the input until it is used up or the next chunk is not whole;
 * EncodeDbar writes the same fields in the same order.
 */
#include "rip/DbarFile.h"

namespace rip {
namespace {

constexpr std::size_t kChunkHeadBytes = 13;
constexpr std::size_t kTrackBytes = 9;

std::uint32_t ReadLe32(std::span<const std::uint8_t> bytes)
{
    // Each byte is widened first, so that a high top byte is not shifted into an int's sign bit.
    return std::uint32_t {bytes[0]} | std::uint32_t {bytes[1]} << 8 | std::uint32_t {bytes[2]} << 16
        | std::uint32_t {bytes[3]} << 24;
}

void WriteLe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

} // namespace

DbarFile ParseDbar(std::span<const std::uint8_t> bytes)
{
    DbarFile file;
    while (!bytes.empty()) {
        const std::size_t count = bytes[0];
        // Two tracks need 13 + 2 * 9 = 31 bytes. Past this check every subspan below lies within
        // the input.
        if (count == 0 || bytes.size() < kChunkHeadBytes + count * kTrackBytes) {
            file.complete = false;
            break;
        }
        DbarChunk chunk;
        chunk.ids = {ReadLe32(bytes.subspan(1)), ReadLe32(bytes.subspan(5)), ReadLe32(bytes.subspan(9)),
            static_cast<std::uint32_t>(count)};
        for (std::size_t t = 0; t < count; ++t) {
            const auto entry = bytes.subspan(kChunkHeadBytes + t * kTrackBytes, kTrackBytes);
            chunk.tracks.push_back({entry[0], ReadLe32(entry.subspan(1)), ReadLe32(entry.subspan(5))});
        }
        file.chunks.push_back(std::move(chunk));
        bytes = bytes.subspan(kChunkHeadBytes + count * kTrackBytes);
    }
    return file;
}

std::vector<std::uint8_t> EncodeDbar(std::span<const DbarChunk> chunks)
{
    std::vector<std::uint8_t> out;
    for (const DbarChunk& chunk : chunks) {
        // The count comes from the entries, not from ids.audioTracks; the two must agree for a
        // chunk to read back equal.
        out.push_back(static_cast<std::uint8_t>(chunk.tracks.size()));
        WriteLe32(out, chunk.ids.id1);
        WriteLe32(out, chunk.ids.id2);
        WriteLe32(out, chunk.ids.cddb);
        for (const DbarTrack& track : chunk.tracks) {
            out.push_back(track.confidence);
            WriteLe32(out, track.crc);
            WriteLe32(out, track.frame450Crc);
        }
    }
    return out;
}

} // namespace rip
