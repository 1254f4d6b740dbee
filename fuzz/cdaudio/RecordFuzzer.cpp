// Database entries from a server, for discs of every track count.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cdaudio/FreeDBRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::size_t trackCount = data[0] % 100;
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    if (const auto rows = cdaudio::ParseFreeDBRecord(reply, trackCount)) {
        for (const auto& row : *rows) {
            if (row.size() != trackCount + 1) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
