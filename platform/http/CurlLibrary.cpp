/*
 * Binds libcurl's entry points by name at run time and keeps one initialised copy for the process.
 * Shared goes through Load and Bind, then runs globalInit and records that in m_initialised, which
 * tells the destructor whether a cleanup is owed. A table taken straight from Load has not been
 * initialised by this class.
 */
#include "platform/http/CurlLibrary.h"

#include <cstdio>

namespace platform {

CurlLibrary::~CurlLibrary()
{
    // Without a successful globalInit there is nothing to undo, and after a failed Bind the
    // pointer may still be null.
    if (m_initialised)
        globalCleanup();
}

const CurlLibrary* CurlLibrary::Shared(std::string& reason)
{
    // Loaded once for the process; curl_global_init is not safe to race with other curl calls in
    // every libcurl build, so it runs here, once, before any.
    static const auto shared = [] {
        struct Loaded {
            std::unique_ptr<CurlLibrary> library;
            std::string reason;
        } loaded;
        loaded.library = Load(kSoname, loaded.reason);
        if (!loaded.library) {
            std::fprintf(stderr, "tolvane: http: %s\n", loaded.reason.c_str());
            return loaded;
        }
        if (const CURLcode rc = loaded.library->globalInit(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
            // The text is copied before the reset below, because easyStrerror is reached through
            // the library object.
            loaded.reason = std::string("curl_global_init failed: ") + loaded.library->easyStrerror(rc);
            std::fprintf(stderr, "tolvane: http: %s\n", loaded.reason.c_str());
            loaded.library.reset();
            return loaded;
        }
        loaded.library->m_initialised = true;
        return loaded;
    }();
    // A failed load is remembered as well: later calls get the same reason, with no second
    // attempt.
    if (!shared.library)
        reason = shared.reason;
    return shared.library.get();
}

std::unique_ptr<CurlLibrary> CurlLibrary::Load(const char* soname, std::string& reason)
{
    // make_unique needs a public constructor; the private Key keeps code outside the class from
    // naming what it takes.
    auto library = std::make_unique<CurlLibrary>(Key {});
    if (!library->Bind(soname, reason))
        return nullptr;
    return library;
}

bool CurlLibrary::Bind(const char* soname, std::string& reason)
{
    m_library = SharedLibrary::Load(soname, reason);
    if (!m_library)
        return false;
    const auto find
        = [this, &reason](const char* name, auto& entry) { return m_library->Find(name, entry, reason); };
    // The chain stops at the first name not found and leaves the later pointers null, so Load
    // drops the whole object instead of returning a partial table.
    return find("curl_global_init", globalInit) && find("curl_global_cleanup", globalCleanup)
        && find("curl_easy_init", easyInit) && find("curl_easy_cleanup", easyCleanup)
        && find("curl_easy_setopt", easySetopt) && find("curl_easy_getinfo", easyGetinfo)
        && find("curl_easy_perform", easyPerform) && find("curl_easy_strerror", easyStrerror)
        && find("curl_multi_init", multiInit) && find("curl_multi_cleanup", multiCleanup)
        && find("curl_multi_add_handle", multiAddHandle)
        && find("curl_multi_remove_handle", multiRemoveHandle) && find("curl_multi_perform", multiPerform)
        && find("curl_multi_poll", multiPoll) && find("curl_multi_info_read", multiInfoRead)
        && find("curl_url", urlNew) && find("curl_url_cleanup", urlCleanup) && find("curl_url_set", urlSet)
        && find("curl_url_get", urlGet) && find("curl_url_strerror", urlStrerror) && find("curl_free", free);
}

} // namespace platform
