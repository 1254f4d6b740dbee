/*
 * Fills a table of libsndfile's functions at run time. Load creates the table and Bind opens the
 * library and looks up each name; if either step fails the table is dropped, so callers never get
 * a partly filled one.
 */
#include "engine/SndFileLibrary.h"

#include "platform/system/LoadedOnce.h"

const SndFileLibrary* SndFileLibrary::Shared(std::string& reason)
{
    // Loaded once for the process; a library that cannot be loaded is not tried again per file.
    return platform::LoadedOnce<SndFileLibrary>("decoder", reason);
}

std::unique_ptr<SndFileLibrary> SndFileLibrary::Load(const char* soname, std::string& reason)
{
    auto library = std::make_unique<SndFileLibrary>(Key {});
    if (!library->Bind(soname, reason))
        return nullptr;
    return library;
}

bool SndFileLibrary::Bind(const char* soname, std::string& reason)
{
    m_library = platform::SharedLibrary::Load(soname, reason);
    if (!m_library)
        return false;
    const auto find
        = [this, &reason](const char* name, auto& entry) { return m_library->Find(name, entry, reason); };
    // The chain stops at the first name not found, so no later lookup touches `reason`.
    return find("sf_open_fd", openFd) && find("sf_close", close) && find("sf_command", command)
        && find("sf_error", error) && find("sf_strerror", strerror) && find("sf_get_string", getString)
        && find("sf_readf_short", readfShort) && find("sf_readf_int", readfInt) && find("sf_seek", seek);
}
