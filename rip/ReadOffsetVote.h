#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace rip {

// What the tracks that the database has entries for say of the drive's read offset: each one the
// offset at which it matches, or nothing when it matched at none. The offset that more than half
// of them name, so that one track whose audio repeats itself cannot decide; nothing when none does.
std::optional<std::int32_t> MajorityReadOffset(std::span<const std::optional<std::int32_t>> votes);

} // namespace rip
