/*
 * Loads libdiscid at run time and fills a table of its entry points. Sharing goes through
 * LoadedOnce, while a direct load builds a separate table and hands it out only when binding
 * succeeded in full.
 */
#include "cdaudio/DiscIdLibrary.h"

#include "platform/system/LoadedOnce.h"

namespace cdaudio {

const DiscIdLibrary* DiscIdLibrary::Shared(std::string& reason)
{
    return platform::LoadedOnce<DiscIdLibrary>("musicbrainz", reason);
}

std::unique_ptr<DiscIdLibrary> DiscIdLibrary::Load(const char* soname, std::string& reason)
{
    auto library = std::make_unique<DiscIdLibrary>(Key {});
    if (!library->Bind(soname, reason))
        return nullptr;
    return library;
}

bool DiscIdLibrary::Bind(const char* soname, std::string& reason)
{
    m_library = platform::SharedLibrary::Load(soname, reason);
    if (!m_library)
        return false;
    const auto find
        = [this, &reason](const char* name, auto& entry) { return m_library->Find(name, entry, reason); };
    // The && chain stops at the first missing name, so `reason` is not overwritten by later
    // lookups.
    return find("discid_new", newDisc) && find("discid_free", free) && find("discid_put", put)
        && find("discid_get_id", getId) && find("discid_get_error_msg", getErrorMsg);
}

} // namespace cdaudio
