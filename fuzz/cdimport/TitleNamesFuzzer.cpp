// Titles from a disc or a CDDB server, turned into file names by the rule of each source: whatever
// the bytes, the name is valid UTF-8, one path component, at most 255 bytes and free of controls.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/cdimport/NameCheck.h"
#include "platform/text/TitleCharsets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks a CD-Text character code and a CDDB protocol level.
    const std::uint8_t code = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckTitleNames(platform::TitleToUtf8(bytes));
    CheckTitleNames(platform::CdTextToUtf8(bytes, code));
    CheckTitleNames(platform::CddbTextToUtf8(bytes, 1 + code % 6));
    std::string empty;
    if (SanitizeFileName(empty) != 0 || !empty.empty())
        __builtin_trap();
    return 0;
}
