// CUE sheets from outside: the parser, then the layout, table of contents and CD-Text that an
// image of the sheet would answer with, its data files taken to be large enough.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdrom/CdSector.h"
#include "platform/cdrom/CueSheet.h"
#include "platform/cdrom/DiscImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto sheet = platform::CueSheet::Parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.cue", error);
    if (!sheet) {
        return 0;
    }
    // File sizes from the input's length, so that both short and sufficient files are tried.
    std::vector<std::uint64_t> sizes(
        sheet->files.size(), std::uint64_t {size} * platform::kCdSectorBytes * 7);
    std::vector<std::uint64_t> offsets(sheet->files.size(), 44);
    const auto image = platform::DiscImage::Layout(*sheet, "fuzz.cue", sizes, offsets, error);
    if (image && image->FullToc().size() < 4) {
        __builtin_trap();
    }
    return 0;
}
