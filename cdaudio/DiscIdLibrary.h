#pragma once

#include <discid/discid.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/system/SharedLibrary.h"

namespace cdaudio {

// libdiscid, loaded with dlopen at the first music-database disc id rather than by the dynamic
// loader at start. The table holds the entry points MusicBrainzDiscId uses, typed from discid.h.
//
// Threads: Shared() may be called from any thread; the table it returns is read-only.
class DiscIdLibrary {
    struct Key {
        explicit Key() = default;
    };

public:
    // The name the build's discid.h belongs to: ABI 0, unchanged since 2006.
    static constexpr char kSoname[] = "libdiscid.so.0";

    // The process's libdiscid, loaded by the first call; null when it cannot be, with the reason
    // in `reason` (also on stderr, once).
    static const DiscIdLibrary* Shared(std::string& reason);

    // Loads `soname` and looks up every entry point. Null, with the reason, when the library is
    // missing or lacks one of them.
    static std::unique_ptr<DiscIdLibrary> Load(const char* soname, std::string& reason);

    explicit DiscIdLibrary(Key) { }
    DiscIdLibrary(const DiscIdLibrary&) = delete;
    DiscIdLibrary& operator=(const DiscIdLibrary&) = delete;

    decltype(&discid_new) newDisc = nullptr;
    decltype(&discid_free) free = nullptr;
    decltype(&discid_put) put = nullptr;
    decltype(&discid_get_id) getId = nullptr;
    decltype(&discid_get_error_msg) getErrorMsg = nullptr;

private:
    bool Bind(const char* soname, std::string& reason);

    std::optional<platform::SharedLibrary> m_library;
};

} // namespace cdaudio
