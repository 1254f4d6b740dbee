#pragma once

#include <cstdint>
#include <span>

// The CRC-32 of zlib and gzip (reflected polynomial 0xEDB88320), summed as the bytes go by. It runs
// over every byte an import copies, so it uses the CPU's carry-less multiply where there is one.
class Crc32 {
public:
    void Add(std::span<const std::uint8_t> bytes);
    std::uint32_t Value() const { return m_value; }

private:
    std::uint32_t m_value = 0;
};
