/*
 * Turns profile text into import settings and writes a drive's offset back. ReadRipSettings starts
 * from the defaults in RipSettings and replaces offset, mode and de-emphasis only when their text
 * can be used, so bad input costs a message on stderr and not the import. Offsets come in through
 * ReadOffsetAt and ParseOffset and go out through OffsetText, with DriveOffsetKey building a
 * drive's key for both directions.
 */
#include "rip/RipSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "platform/ui/Profile.h"

namespace rip {
namespace {

std::optional<std::int32_t> ParseOffset(std::string_view text)
{
    // std::from_chars takes a minus sign but no plus, which OffsetText writes before positive
    // offsets.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "6 samples", which from_chars alone would accept
    // as 6.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > kMaxReadOffset
        || value < -kMaxReadOffset) {
        return std::nullopt;
    }
    return value;
}

// The offset under `key`; nothing when it is absent or cannot be used (said on stderr).
std::optional<std::int32_t> ReadOffsetAt(platform::Profile& profile, const std::string& key)
{
    const std::string offset = profile.GetString(kImportSection, key, "");
    if (offset.empty()) {
        return std::nullopt;
    }
    const auto value = ParseOffset(offset);
    if (!value) {
        std::fprintf(stderr,
            "tolvane: settings: [Import] %s \"%s\" is not a whole number of samples from %d to %d; "
            "using %s\n",
            key.c_str(), offset.c_str(), -kMaxReadOffset, kMaxReadOffset,
            key == kReadOffsetKey ? "0" : "the default offset");
    }
    return value;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

} // namespace

std::string DriveOffsetKey(std::string_view drive)
{
    std::string key(kReadOffsetKey);
    if (!drive.empty()) {
        key += '/';
        key += drive;
    }
    return key;
}

std::optional<std::int32_t> ReadDriveOffset(platform::Profile& profile, std::string_view drive)
{
    // Without a name the key would be plain ReadOffset, and the shared offset would pass for the
    // drive's own.
    if (drive.empty()) {
        return std::nullopt;
    }
    return ReadOffsetAt(profile, DriveOffsetKey(drive));
}

RipSettings ReadRipSettings(platform::Profile& profile, std::string_view drive)
{
    RipSettings settings;
    settings.accurateRipUrl = profile.GetString("AccurateRip", "ServerUrl", kDefaultAccurateRipUrl);
    // Tests presence, not value: an own offset of "0" wins over a ReadOffset of "+6". An own
    // offset that cannot be used falls through to ReadOffset, and the default of 0 stays if that
    // gives nothing either.
    if (const auto own = ReadDriveOffset(profile, drive)) {
        settings.readOffset = *own;
    } else if (const auto offset = ReadOffsetAt(profile, std::string(kReadOffsetKey))) {
        settings.readOffset = *offset;
    }
    const std::string mode = Lower(profile.GetString(kImportSection, "Mode", ""));
    // The spellings come from ModeName, so a name it returns is read back as the same mode. Empty
    // text and "smart" take no branch and keep the default, Smart.
    if (mode == ModeName(ReadMode::Burst)) {
        settings.mode = ReadMode::Burst;
    } else if (mode == ModeName(ReadMode::Secure)) {
        settings.mode = ReadMode::Secure;
    } else if (!mode.empty() && mode != ModeName(ReadMode::Smart)) {
        std::fprintf(stderr,
            "tolvane: settings: [Import] Mode \"%s\" is neither smart, secure nor burst; reading smartly\n",
            mode.c_str());
    }
    const std::string deEmphasis = Lower(profile.GetString("Import", kImportDeEmphasisKey, ""));
    if (deEmphasis == "true" || deEmphasis == "1") {
        settings.deEmphasis = true;
    } else if (!deEmphasis.empty() && deEmphasis != "false" && deEmphasis != "0") {
        std::fprintf(stderr,
            "tolvane: settings: [Import] DeEmphasis \"%s\" is neither true nor false; keeping the emphasis\n",
            deEmphasis.c_str());
    }
    return settings;
}

void SaveReadOffset(platform::Profile& profile, std::string_view drive, std::int32_t offset)
{
    profile.WriteString(kImportSection, DriveOffsetKey(drive), OffsetText(offset));
}

std::string OffsetText(std::int32_t offset)
{
    return offset > 0 ? "+" + std::to_string(offset) : std::to_string(offset);
}

std::string_view ModeName(ReadMode mode)
{
    switch (mode) {
    case ReadMode::Secure:
        return "secure";
    case ReadMode::Burst:
        return "burst";
    case ReadMode::Smart:
        break;
    }
    // Reached for Smart and for a value outside the enum.
    return "smart";
}

} // namespace rip
