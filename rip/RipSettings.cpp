#include "rip/RipSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/ui/Profile.h"

namespace rip {
namespace {

std::optional<std::int32_t> ParseOffset(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > kMaxReadOffset
        || value < -kMaxReadOffset) {
        return std::nullopt;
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

RipSettings ReadRipSettings(platform::Profile& profile)
{
    RipSettings settings;
    settings.accurateRipUrl = profile.GetString("AccurateRip", "ServerUrl", kDefaultAccurateRipUrl);
    const std::string offset = profile.GetString("Import", "ReadOffset", "");
    if (!offset.empty()) {
        if (const auto value = ParseOffset(offset)) {
            settings.readOffset = *value;
        } else {
            std::fprintf(stderr,
                "tolvane: settings: [Import] ReadOffset \"%s\" is not a whole number of samples from %d to "
                "%d; using "
                "0\n",
                offset.c_str(), -kMaxReadOffset, kMaxReadOffset);
        }
    }
    const std::string mode = Lower(profile.GetString("Import", "Mode", ""));
    if (mode == "burst") {
        settings.mode = ReadMode::Burst;
    } else if (!mode.empty() && mode != "secure") {
        std::fprintf(stderr,
            "tolvane: settings: [Import] Mode \"%s\" is neither secure nor burst; reading securely\n",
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

} // namespace rip
