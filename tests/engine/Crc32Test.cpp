// The copy's CRC-32 is zlib's: the same value for the same bytes, whole or in pieces of any size,
// so that a log's crc32 can be checked with any zlib-based tool.
#include "engine/Crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string_view>
#include <vector>

namespace {

std::uint32_t Zlib(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

TEST(Crc32, IsZlibsSumWholeAndInPieces)
{
    constexpr std::string_view kCheck = "123456789";
    Crc32 check;
    check.Add({reinterpret_cast<const std::uint8_t*>(kCheck.data()), kCheck.size()});
    EXPECT_EQ(check.Value(), 0xCBF43926u); // the polynomial's check value
    EXPECT_EQ(Crc32().Value(), 0u);

    std::vector<std::uint8_t> bytes(300000);
    std::mt19937 noise(9);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(noise());
    // Lengths around the vector widths and the block SaveAs reads (25 sectors).
    for (const std::size_t length : {1u, 15u, 16u, 17u, 63u, 64u, 65u, 1000u, 58800u, 300000u}) {
        SCOPED_TRACE(length);
        const auto whole = std::span(bytes).first(length);
        // The process's sum (ISA-L's) and the one used where ISA-L cannot be loaded.
        Crc32 sum;
        Crc32 fallback(&Crc32::Zlib);
        for (std::size_t at = 0, piece = 1; at < length; at += piece, piece = piece * 3 % 1031 + 1) {
            sum.Add(whole.subspan(at, std::min(piece, length - at)));
            fallback.Add(whole.subspan(at, std::min(piece, length - at)));
        }
        EXPECT_EQ(sum.Value(), Zlib(whole));
        EXPECT_EQ(fallback.Value(), Zlib(whole));
    }
}

} // namespace
