#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cdimport/SanitizeFileName.h"
#include "platform/text/TitleText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string name = platform::TitleToUtf8(bytes);
    if (!platform::IsValidUtf8(name))
        std::abort();
    const bool empty = name.empty();
    if (SanitizeFileName(name) != (empty ? 0 : 1))
        std::abort();
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos
        || !platform::IsValidUtf8(name))
        std::abort();
    return 0;
}
