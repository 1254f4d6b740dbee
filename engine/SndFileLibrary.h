#pragma once

#include <sndfile.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/system/SharedLibrary.h"

// libsndfile, loaded with dlopen at the first FLAC, Ogg or MP3 file rather than by the dynamic
// loader at start: it pulls in six codec libraries (Vorbis, Opus, Ogg, MPEG decoding and encoding)
// that a WAV file or a CD track never needs. The table holds the entry points SndFileSource uses,
// typed from sndfile.h, so every call is checked by the compiler as a direct one would be.
//
// Threads: Shared() may be called from any thread; the table it returns is read-only.
class SndFileLibrary {
    struct Key {
        explicit Key() = default;
    };

public:
    // The name the build's sndfile.h belongs to: ABI 1, unchanged since 2002.
    static constexpr char kSoname[] = "libsndfile.so.1";

    // The process's libsndfile, loaded by the first call; null when it cannot be, with the reason
    // in `reason` (also on stderr, once).
    static const SndFileLibrary* Shared(std::string& reason);

    // Loads `soname` and looks up every entry point. Null, with the reason, when the library is
    // missing or lacks one of them.
    static std::unique_ptr<SndFileLibrary> Load(const char* soname, std::string& reason);

    explicit SndFileLibrary(Key) { }
    SndFileLibrary(const SndFileLibrary&) = delete;
    SndFileLibrary& operator=(const SndFileLibrary&) = delete;

    decltype(&sf_open_fd) openFd = nullptr;
    decltype(&sf_close) close = nullptr;
    decltype(&sf_command) command = nullptr;
    decltype(&sf_error) error = nullptr;
    decltype(&sf_strerror) strerror = nullptr;
    decltype(&sf_get_string) getString = nullptr;
    decltype(&sf_readf_short) readfShort = nullptr;
    decltype(&sf_readf_int) readfInt = nullptr;
    decltype(&sf_seek) seek = nullptr;

private:
    bool Bind(const char* soname, std::string& reason);

    std::optional<platform::SharedLibrary> m_library;
};
