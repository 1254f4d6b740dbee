#include "engine/SndFileLibrary.h"

#include <cstdio>

const SndFileLibrary* SndFileLibrary::Shared(std::string& reason)
{
    // Loaded once for the process; a library that cannot be loaded is not tried again per file.
    static const auto shared = [] {
        struct Loaded {
            std::unique_ptr<SndFileLibrary> library;
            std::string reason;
        } loaded;
        loaded.library = Load(kSoname, loaded.reason);
        if (!loaded.library)
            std::fprintf(stderr, "tolvane: decoder: %s\n", loaded.reason.c_str());
        return loaded;
    }();
    if (!shared.library)
        reason = shared.reason;
    return shared.library.get();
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
    std::string answer;
    m_library = platform::SharedLibrary::Open(soname, answer);
    if (!m_library) {
        reason = std::string("cannot load ") + soname + ": " + answer;
        return false;
    }
    const auto find
        = [this, &reason](const char* name, auto& entry) { return m_library->Find(name, entry, reason); };
    return find("sf_open_fd", openFd) && find("sf_close", close) && find("sf_command", command)
        && find("sf_error", error) && find("sf_strerror", strerror) && find("sf_get_string", getString)
        && find("sf_readf_short", readfShort) && find("sf_readf_int", readfInt) && find("sf_seek", seek);
}
