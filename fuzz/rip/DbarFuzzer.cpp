// The checksum database's file: whatever the bytes, the chunks kept are the input's start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "rip/DbarFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto bytes = std::span(data, size);
    const rip::DbarFile file = rip::ParseDbar(bytes);
    const auto written = rip::EncodeDbar(file.chunks);
    // The chunks kept are the start of the input, byte for byte; all of it when complete.
    if (written.size() > size || (file.complete && written.size() != size)
        || (!written.empty() && std::memcmp(written.data(), data, written.size()) != 0)) {
        std::abort();
    }
    return 0;
}
