// The music database's JSON answers, for discs of every track count.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cdaudio/MusicBrainzReply.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte: the disc's track count; the rest the answer.
    const std::size_t tracks = data[0] % 100;
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    const cdaudio::MusicBrainzDisc disc {"IeldkVfIh1wep_M8CMuDvA0nQ7Q-", 1, tracks, tracks};
    if (const auto releases = cdaudio::ParseMusicBrainzReply(reply, disc)) {
        for (const auto& release : *releases) {
            for (const auto& row : release.entry.titles) {
                if (row.size() != tracks + 1) {
                    __builtin_trap();
                }
            }
            if (!release.entry.release || release.entry.release->tracks.size() != tracks + 1) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
