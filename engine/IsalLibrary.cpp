/*
 * Binds ISA-L's CRC function at run time.
 */
#include "engine/IsalLibrary.h"

#include "platform/system/LoadedOnce.h"

const IsalLibrary* IsalLibrary::Shared(std::string& reason)
{
    return platform::LoadedOnce<IsalLibrary>("crc", reason, "; zlib's CRC-32 is used instead");
}

std::unique_ptr<IsalLibrary> IsalLibrary::Load(const char* soname, std::string& reason)
{
    auto library = std::make_unique<IsalLibrary>(Key {});
    library->m_library = platform::SharedLibrary::Load(soname, reason);
    // The table is handed out only once the entry point is found, so holders need not test
    // crc32GzipRefl for null.
    if (!library->m_library || !library->m_library->Find("crc32_gzip_refl", library->crc32GzipRefl, reason))
        return nullptr;
    return library;
}
