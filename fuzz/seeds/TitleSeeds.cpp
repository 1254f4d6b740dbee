// Title bytes as discs and servers send them: UTF-8, Shift-JIS, Latin-1, broken sequences and
// every character a file name cannot hold.
#include <string_view>

#include "fuzz/seeds/SeedWriters.h"

namespace fuzzseeds {

bool WriteTitleSeeds(const std::filesystem::path& folder)
{
    struct Seed {
        const char* name;
        std::string_view bytes;
    };
    static constexpr Seed kSeeds[] = {
        {"ascii", "Track 1"},
        {"utf8", "\xe3\x83\x88\xe3\x83\xa9\xe3\x83\x83\xe3\x82\xaf 1"},
        {"sjis", "\x83\x67\x83\x89\x83\x62\x83\x4e 1"},
        {"latin1", "Caf\xe9 \xe0 la cr\xe8me"},
        {"broken-utf8", "\xe3\x83 \xc3"},
        {"separators", "a/b\\c:d*e?f\"g<h>i|j"},
        {"dots", ".."},
        {"spaces", "   "},
    };
    for (const Seed& seed : kSeeds) {
        if (!WriteSeed(folder, seed.name, seed.bytes)) {
            return false;
        }
    }
    return true;
}

} // namespace fuzzseeds
