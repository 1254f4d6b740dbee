#include "engine/Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>

#include "engine/IsalLibrary.h"

static_assert(std::is_same_v<Crc32::Function, decltype(&crc32_gzip_refl)>);

namespace {

Crc32::Function ProcessSum()
{
    // Taken once: an import makes a Crc32 per track and sums per sector through the pointer.
    static const Crc32::Function sum = [] {
        std::string reason;
        const IsalLibrary* isal = IsalLibrary::Shared(reason);
        // ISA-L's name for the same sum: it starts from 0 and continues from its last value as zlib's does.
        return isal != nullptr ? isal->crc32GzipRefl : &Crc32::Zlib;
    }();
    return sum;
}

} // namespace

Crc32::Crc32()
    : m_sum(ProcessSum())
{
}

std::uint32_t Crc32::Zlib(std::uint32_t crc, const unsigned char* bytes, std::uint64_t length)
{
    uLong value = crc;
    while (length > 0) {
        const auto piece
            = static_cast<uInt>(std::min<std::uint64_t>(length, std::numeric_limits<uInt>::max()));
        value = crc32(value, bytes, piece);
        bytes += piece;
        length -= piece;
    }
    return static_cast<std::uint32_t>(value);
}
