#pragma once

namespace rip {

// How an import reads the disc: every range twice and again until two reads agree, or once, or
// (smart) each track once and again securely when the checksum database does not confirm it.
// A DiscReader reads Secure or Burst; given Smart it reads as Burst, the first read of a track.
enum class ReadMode {
    Secure,
    Burst,
    Smart,
};

} // namespace rip
