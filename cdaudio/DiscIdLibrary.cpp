#include "cdaudio/DiscIdLibrary.h"

#include <cstdio>

namespace cdaudio {

const DiscIdLibrary* DiscIdLibrary::Shared(std::string& reason)
{
    static const auto shared = [] {
        struct Loaded {
            std::unique_ptr<DiscIdLibrary> library;
            std::string reason;
        } loaded;
        loaded.library = Load(kSoname, loaded.reason);
        if (!loaded.library)
            std::fprintf(stderr, "tolvane: musicbrainz: %s\n", loaded.reason.c_str());
        return loaded;
    }();
    if (!shared.library)
        reason = shared.reason;
    return shared.library.get();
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
    std::string answer;
    m_library = platform::SharedLibrary::Open(soname, answer);
    if (!m_library) {
        reason = std::string("cannot load ") + soname + ": " + answer;
        return false;
    }
    const auto find
        = [this, &reason](const char* name, auto& entry) { return m_library->Find(name, entry, reason); };
    return find("discid_new", newDisc) && find("discid_free", free) && find("discid_put", put)
        && find("discid_get_id", getId) && find("discid_get_error_msg", getErrorMsg);
}

} // namespace cdaudio
