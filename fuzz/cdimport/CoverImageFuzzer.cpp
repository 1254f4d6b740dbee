// A cover archive's answer: the image check, then the picture block's size from its header.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cdaudio/CoverArt.h"
#include "encode/FlacPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte picks the type the server claims.
    const char* type = (data[0] & 1) != 0 ? "image/png" : "image/jpeg";
    if (auto image = cdaudio::CoverImageOf(type, std::vector<std::uint8_t>(data + 1, data + size))) {
        const FlacPicture picture = FlacPictureOf(image->mimeType, std::move(image->bytes));
        if (picture.data.size() != size - 1) {
            __builtin_trap();
        }
    }
    return 0;
}
