#include "engine/IsalLibrary.h"

#include <cstdio>

const IsalLibrary* IsalLibrary::Shared(std::string& reason)
{
    static const auto shared = [] {
        struct Loaded {
            std::unique_ptr<IsalLibrary> library;
            std::string reason;
        } loaded;
        loaded.library = Load(kSoname, loaded.reason);
        if (!loaded.library)
            std::fprintf(stderr, "tolvane: crc: %s; zlib's CRC-32 is used instead\n", loaded.reason.c_str());
        return loaded;
    }();
    if (!shared.library)
        reason = shared.reason;
    return shared.library.get();
}

std::unique_ptr<IsalLibrary> IsalLibrary::Load(const char* soname, std::string& reason)
{
    auto library = std::make_unique<IsalLibrary>(Key {});
    std::string answer;
    library->m_library = platform::SharedLibrary::Open(soname, answer);
    if (!library->m_library) {
        reason = std::string("cannot load ") + soname + ": " + answer;
        return nullptr;
    }
    if (!library->m_library->Find("crc32_gzip_refl", library->crc32GzipRefl, reason))
        return nullptr;
    return library;
}
