#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rip/AccurateRipDisc.h"
#include "rip/ReadMode.h"

namespace platform {
class Profile;
}

// How an import reads and verifies a disc: the profile's [AccurateRip] ServerUrl and [Import]
// ReadOffset and Mode. A drive may have a read offset of its own, [Import] ReadOffset/<drive>,
// keyed by what CdDevice::DriveName() gives (a real drive's INQUIRY vendor and product, a disc
// image's sheet path); plain ReadOffset is the one of every drive without its own.
namespace rip {

struct RipSettings {
    std::string accurateRipUrl {kDefaultAccurateRipUrl}; // empty: no lookup
    std::int32_t readOffset = 0; // samples, signed
    ReadMode mode = ReadMode::Smart;
    // [Import] DeEmphasis: tracks mastered with pre-emphasis are de-emphasised into their files
    // (the untouched audio is the default).
    bool deEmphasis = false;
};

// The key of that switch.
inline constexpr const char* kImportDeEmphasisKey = "DeEmphasis";

// Far beyond any drive's offset (a few thousand samples), yet small enough that no sum of sample
// positions overflows.
inline constexpr std::int32_t kMaxReadOffset = 88200;

inline constexpr std::string_view kImportSection = "Import";
inline constexpr std::string_view kReadOffsetKey = "ReadOffset";

// "ReadOffset/<drive>", the key in [Import] of a drive's own offset; "ReadOffset" for a drive
// without a name.
std::string DriveOffsetKey(std::string_view drive);

// An absent key keeps the default; a ServerUrl written empty turns the lookup off. `drive`'s own
// offset wins over ReadOffset. A ReadOffset that is not a whole number within ±kMaxReadOffset, or
// a Mode other than "smart", "secure" or "burst" (any case), or a DeEmphasis other than
// true/false/1/0, keeps the default and is said on stderr.
RipSettings ReadRipSettings(platform::Profile& profile, std::string_view drive = {});

// The drive's own offset; nothing when it has none, or one that cannot be used (said on stderr).
std::optional<std::int32_t> ReadDriveOffset(platform::Profile& profile, std::string_view drive);

// Writes `offset` as the drive's own ("+6", "0", "-1164"); for a drive without a name, as
// ReadOffset.
void SaveReadOffset(platform::Profile& profile, std::string_view drive, std::int32_t offset);

// "+6", "0", "-1164": how the profile and the log write an offset.
std::string OffsetText(std::int32_t offset);

// The profile's text of a mode: "smart", "secure", "burst".
std::string_view ModeName(ReadMode mode);

} // namespace rip
