#pragma once

#include <cstdint>
#include <span>

// The CRC-32 of zlib and gzip (reflected polynomial 0xEDB88320), summed as the bytes go by. It runs
// over every byte an import copies, so it uses ISA-L's carry-less multiply, loaded at the first
// sum; where ISA-L cannot be loaded, zlib's sum gives the same value more slowly.
//
// Threads: one Crc32 per thread; the process's sum is chosen once, by the first Crc32 made.
class Crc32 {
public:
    // A sum of `length` bytes at `bytes` continued from `crc` (0 to start), as ISA-L's reads.
    using Function = std::uint32_t (*)(std::uint32_t crc, const unsigned char* bytes, std::uint64_t length);

    // Sums with the process's function: ISA-L's, or zlib's where ISA-L cannot be loaded.
    Crc32();
    explicit Crc32(Function sum)
        : m_sum(sum)
    {
    }

    // zlib's sum in ISA-L's form, for lengths beyond zlib's 32 bits too.
    static std::uint32_t Zlib(std::uint32_t crc, const unsigned char* bytes, std::uint64_t length);

    void Add(std::span<const std::uint8_t> bytes) { m_value = m_sum(m_value, bytes.data(), bytes.size()); }
    std::uint32_t Value() const { return m_value; }

private:
    Function m_sum;
    std::uint32_t m_value = 0;
};
