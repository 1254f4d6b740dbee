#pragma once

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/system/SharedLibrary.h"

// libcurl, loaded with dlopen at the first request rather than by the dynamic loader at start:
// its libraries (TLS, SSH, LDAP, IDN, ...) were 19 of the 88 the program mapped and a third of
// the CPU time of a start that only prints the version. The table holds the few entry points
// HttpGet uses, typed from curl.h, so every call is checked by the compiler as a direct one would
// be.
//
// Threads: Load() may be called from any thread; the table it returns is read-only.
namespace platform {

class CurlLibrary {
    struct Key {
        explicit Key() = default;
    };

public:
    // The name the build's curl.h belongs to: ABI 4, unchanged since 2006.
    static constexpr char kSoname[] = "libcurl.so.4";

    // The process's libcurl, loaded and initialised (curl_global_init) by the first call; null when
    // it cannot be, with the reason in `reason` (also on stderr, once).
    static const CurlLibrary* Shared(std::string& reason);

    // Loads `soname` and looks up every entry point. Null, with the reason, when the library is
    // missing or lacks one of them. Does not call curl_global_init.
    static std::unique_ptr<CurlLibrary> Load(const char* soname, std::string& reason);

    explicit CurlLibrary(Key) { }
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    ~CurlLibrary();

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_url) urlNew = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_strerror) urlStrerror = nullptr;
    decltype(&curl_free) free = nullptr;

private:
    bool Bind(const char* soname, std::string& reason);

    std::optional<SharedLibrary> m_library;
    bool m_initialised = false;
};

} // namespace platform
