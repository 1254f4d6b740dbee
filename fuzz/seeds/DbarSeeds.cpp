// What the checksum database serves for a disc: files of one and of several chunks, a chunk cut
// short, and a chunk of no tracks.
#include <vector>

#include "fuzz/seeds/SeedWriters.h"
#include "rip/DbarFile.h"

namespace fuzzseeds {

bool WriteDbarSeeds(const std::filesystem::path& folder)
{
    const rip::AccurateRipIds three {0x00015dce, 0x00048e9b, 0x08025603, 3};
    const rip::DbarChunk first {three, {{12, 0x12345678, 0x9abcdef0}, {3, 1, 2}, {200, 0xffffffff, 0}}};
    const rip::DbarChunk second {three, {{1, 0x0badf00d, 7}, {0, 0, 0}, {9, 5, 6}}};
    const rip::DbarChunk single {{1, 2, 3, 1}, {{1, 4, 5}}};
    const auto one = rip::EncodeDbar(std::vector {first});
    const auto two = rip::EncodeDbar(std::vector {first, second, single});
    std::vector<std::uint8_t> cut(two.begin(), two.end() - 5);
    std::vector<std::uint8_t> empty = one;
    empty.insert(empty.end(), 13, 0);
    return WriteSeed(folder, "one-chunk.bin", one) && WriteSeed(folder, "three-chunks.bin", two)
        && WriteSeed(folder, "cut-short.bin", cut) && WriteSeed(folder, "empty-chunk.bin", empty);
}

} // namespace fuzzseeds
