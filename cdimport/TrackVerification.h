#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What verifying one track found, kept with the track's result for the log and the outcome.
struct TrackVerification {
    std::uint32_t v1 = 0;
    std::uint32_t v2 = 0;
    std::string status; // "accurate:N", "mismatch", "absent", "unreachable", "unreadable" or "off"
    std::optional<std::int32_t> matchingOffset; // a read offset at which frame 450 would match
    std::optional<std::uint32_t> suspicious; // sectors whose reads never agreed; secure mode only

    bool Accurate() const { return status.starts_with("accurate:"); }
    bool Mismatch() const { return status == "mismatch"; }
    bool Unreadable() const { return status == "unreadable"; }
};
