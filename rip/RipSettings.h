#pragma once

#include <cstdint>
#include <string>

#include "rip/AccurateRipDisc.h"
#include "rip/ReadMode.h"

namespace platform {
class Profile;
}

// How an import reads and verifies a disc: the profile's [AccurateRip] ServerUrl and [Import]
// ReadOffset and Mode.
namespace rip {

struct RipSettings {
    std::string accurateRipUrl {kDefaultAccurateRipUrl}; // empty: no lookup
    std::int32_t readOffset = 0; // samples, signed
    ReadMode mode = ReadMode::Secure;
    // [Import] DeEmphasis: tracks mastered with pre-emphasis are de-emphasised into their files
    // (the untouched audio is the default).
    bool deEmphasis = false;
};

// The key of that switch.
inline constexpr const char* kImportDeEmphasisKey = "DeEmphasis";

// Far beyond any drive's offset (a few thousand samples), yet small enough that no sum of sample
// positions overflows.
inline constexpr std::int32_t kMaxReadOffset = 88200;

// An absent key keeps the default; a ServerUrl written empty turns the lookup off. A ReadOffset
// that is not a whole number within ±kMaxReadOffset, or a Mode other than "secure" or "burst"
// (any case), or a DeEmphasis other than true/false/1/0, keeps the default and is said on stderr.
RipSettings ReadRipSettings(platform::Profile& profile);

} // namespace rip
