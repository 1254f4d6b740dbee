#pragma once

#include <isa-l/crc.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/system/SharedLibrary.h"

// ISA-L, loaded with dlopen at the first CRC-32 rather than by the dynamic loader at start: only
// an import sums what it copies. The table holds the one entry point Crc32 uses, typed from crc.h.
//
// Threads: Shared() may be called from any thread; the table it returns is read-only.
class IsalLibrary {
    struct Key {
        explicit Key() = default;
    };

public:
    // The name the build's crc.h belongs to.
    static constexpr char kSoname[] = "libisal.so.2";

    // The process's ISA-L, loaded by the first call; null when it cannot be, with the reason in
    // `reason` (also on stderr, once).
    static const IsalLibrary* Shared(std::string& reason);

    // Loads `soname` and looks up the entry point. Null, with the reason, when the library is
    // missing or lacks it.
    static std::unique_ptr<IsalLibrary> Load(const char* soname, std::string& reason);

    explicit IsalLibrary(Key) { }
    IsalLibrary(const IsalLibrary&) = delete;
    IsalLibrary& operator=(const IsalLibrary&) = delete;

    decltype(&crc32_gzip_refl) crc32GzipRefl = nullptr;

private:
    std::optional<platform::SharedLibrary> m_library;
};
