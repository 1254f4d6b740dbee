#pragma once

namespace rip {

// How an import reads the disc: every range twice and again until two reads agree, or once.
enum class ReadMode {
    Secure,
    Burst,
};

} // namespace rip
