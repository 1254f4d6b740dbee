#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// In-place type-II discrete sine transform of n doubles (n a power of two, n >= 4), computed through
// a complex FFT of n/2 points. On return, with x the input:
//   data[k] = sum_j x[j] * sin(pi * (j + 1/2) * k / n)   for 1 <= k <= n - 1
//   data[0] = sum_j x[j] * (-1)^j                         (the coefficient k = n)
// No normalisation factor is applied.
//
// The caller owns, per transform length, an integer work area and a table of doubles and keeps them
// between calls; the routine builds its twiddle and cosine tables there on the first call and reuses
// them afterwards, so later calls allocate and build nothing.
//   work:  at least SineTransformWorkSize(n) entries. Set work[0] = 0 before the first call and
//          never touch the area again. After the first call work[0] = n/4 (twiddle entries built)
//          and work[1] = n (cosine entries built); work[2...] is scratch.
//   table: at least SineTransformTableSize(n) = 5n/4 entries: entries 0 .. n/4 - 1 the FFT twiddles,
//          n/4 .. n/4 + n - 1 the cosine table. A table built for a length also serves every
//          shorter power of two; it is rebuilt only for a longer one.
// Lengths that are not powers of two, or below 4, are outside the contract.
//
// Thread contract: none of its own; it touches only the arrays it is given. Two transforms may run at
// once only with separate work areas and tables.
void SineTransform(
    std::int32_t n, std::span<double> data, std::span<std::int32_t> work, std::span<double> table);

// Entries the work area needs for length n: 2 + sqrt(n/2), rounded up.
constexpr std::size_t SineTransformWorkSize(std::int32_t n)
{
    std::size_t root = 1;
    while (root * root < static_cast<std::size_t>(n / 2))
        ++root;
    return 2 + root;
}

// Entries the table needs for length n: n/4 twiddles and n cosines.
constexpr std::size_t SineTransformTableSize(std::int32_t n)
{
    return static_cast<std::size_t>(n) * 5 / 4;
}
