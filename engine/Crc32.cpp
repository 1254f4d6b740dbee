#include "engine/Crc32.h"

#include <isa-l/crc.h>

void Crc32::Add(std::span<const std::uint8_t> bytes)
{
    // ISA-L's name for the same sum: it starts from 0 and continues from its last value as zlib's does.
    m_value = crc32_gzip_refl(m_value, bytes.data(), bytes.size());
}
