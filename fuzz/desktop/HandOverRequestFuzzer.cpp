// The bytes a later start sends the running window over the runtime folder's socket: whatever
// they are, a request that reads is the one its sender wrote, and none of its beginnings reads, so
// that a request that arrives in parts is taken once, whole.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "desktop/SocketInstanceChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using desktop::SocketInstanceChannel;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<desktop::HandOver> handOver = SocketInstanceChannel::Decode(bytes);
    if (!handOver)
        return 0;
    if (SocketInstanceChannel::Encode(*handOver) != bytes)
        __builtin_trap();
    // A whole request ends with a NUL byte, so only a beginning that does could read.
    for (std::size_t end = 0; end + 1 < size; ++end) {
        if (bytes[end] == '\0' && SocketInstanceChannel::Decode(bytes.substr(0, end + 1)))
            __builtin_trap();
    }
    return 0;
}
