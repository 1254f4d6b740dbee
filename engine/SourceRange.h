#pragma once

#include <cstdint>

// A stretch of a source in frames: a track of an album that is one part of a bigger file. An end
// of 0 means the end of the source; the whole source is {0, 0}.
struct SourceRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;

    bool Whole() const { return start == 0 && end == 0; }
    bool operator==(const SourceRange&) const = default;
};
