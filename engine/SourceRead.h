#pragma once

#include <cstdint>

// One read of a source: the bytes placed, and whether the source failed. Both the end of the data
// and a failure place no bytes; only a copy that must not pass a failure off as the end asks.
struct SourceRead {
    std::uint32_t bytes = 0;
    bool failed = false;
};
