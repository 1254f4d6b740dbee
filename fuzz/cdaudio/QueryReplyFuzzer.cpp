// Query replies from a server: the match list and the names taken from each match.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cdaudio/CddbQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const cdaudio::CddbSettings settings;
    for (const auto& line : cdaudio::ParseQueryReply(reply)) {
        if (const auto name = cdaudio::SplitMatchLine(line)) {
            const std::string url = cdaudio::CddbReadUrl(settings, name->category, name->discId);
            // Nothing from the reply may add a parameter or a raw byte to the read URL.
            const bool plain
                = std::all_of(url.begin(), url.end(), [](char c) { return c > ' ' && c < 0x7F; });
            if (std::count(url.begin(), url.end(), '&') != 2 || !plain) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
