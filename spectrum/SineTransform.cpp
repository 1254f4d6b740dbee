#include "spectrum/SineTransform.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

// The sine sums go the classic route through a real FFT of the same length: a neighbour-difference
// pre-pass, a real-FFT unpacking step, a complex FFT of n/2 points and a final rotation by the
// cosine table. The complex FFT is a radix-2^2 decimation in frequency (radix-4 butterflies made of
// two radix-2 steps, so the output comes out in bit-reversed order); when log2(n/2) is odd its last
// two stages (spans 8 and 2) run as one pass. Blocks larger than the first-level cache are taken
// depth first, so that the later stages of each quarter run while it is still cached. An in-place
// bit-reversal permutation follows. Each complex value lives in one two-double vector register.

namespace {

// Twiddles of a points-point complex FFT: cos and sin of 2 pi k / points for k = 0 .. points/4 - 1,
// interleaved (points/2 doubles, that is n/4). The other powers come by multiplying them.
void BuildTwiddles(int points, double* w)
{
    const double step = 2 * std::numbers::pi / points;
    for (int k = 0; k < points / 4; ++k) {
        w[2 * k] = std::cos(step * k);
        w[2 * k + 1] = std::sin(step * k);
    }
}

// The cosine table of the unpacking and rotation steps, nc entries.
void BuildCosines(int nc, double* c)
{
    const int h = nc / 2;
    const double delta = std::atan(1.0) / h; // pi/4 / h
    c[0] = std::cos(delta * h);
    c[h] = 0.5 * c[0];
    for (int j = 1; j < h; ++j) {
        c[j] = 0.5 * std::cos(delta * j);
        c[nc - j] = 0.5 * std::sin(delta * j);
    }
}

int Log2(int value)
{
    int bits = 0;
    while ((1 << bits) < value)
        ++bits;
    return bits;
}

// One complex value (real, imaginary) as a pair of doubles that the compiler keeps in one vector
// register, so a butterfly's sums and products take half the instructions. Loads and stores go
// through memcpy: the arrays are aligned only to their doubles.
using Pair [[gnu::vector_size(16)]] = double;

inline Pair Load(const double* p)
{
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(double* p, Pair v)
{
    std::memcpy(p, &v, sizeof v);
}

inline Pair Swap(Pair v)
{
    return __builtin_shufflevector(v, v, 1, 0);
}

// A twiddle W = c - i s ready for multiplying: (c, c) and (s, -s), so that x W = x * cc + swap(x) * ss.
struct Factor {
    Pair cc, ss;
};

inline Factor FactorOf(double c, double s)
{
    return {Pair {c, c}, Pair {s, -s}};
}

inline Pair Times(Pair x, const Factor& f)
{
    return x * f.cc + Swap(x) * f.ss;
}

// -i x
inline Pair MinusI(Pair x)
{
    return Swap(x) * Pair {1.0, -1.0};
}

// A butterfly's twiddle W^k = w1r - i w1i with its square and cube. Deriving the powers by
// multiplication keeps the table to one quarter circle of W^k.
struct Twiddles {
    Factor w1, w2, w3;
};

Twiddles PowersOf(double w1r, double w1i)
{
    const double w2r = w1r * w1r - w1i * w1i;
    const double w2i = 2 * w1r * w1i;
    return {FactorOf(w1r, w1i), FactorOf(w2r, w2i), FactorOf(w2r * w1r - w2i * w1i, w2r * w1i + w2i * w1r)};
}

// One radix-2^2 butterfly on x0..x3 at p, p + q, p + 2q, p + 3q (q in doubles): the sum of all
// four stays in place, the second output (multiplied by W^2k) goes to the second quarter, the first
// (W^k) to the third and the third (W^3k) to the fourth, which leaves the output in bit-reversed order.
inline void Butterfly(double* __restrict p, std::ptrdiff_t q, const Twiddles& w)
{
    const Pair x0 = Load(p), x1 = Load(p + q), x2 = Load(p + 2 * q), x3 = Load(p + 3 * q);
    const Pair y0 = x0 + x2, y1 = x0 - x2;
    const Pair y2 = x1 + x3, y3 = MinusI(x1 - x3);
    Store(p, y0 + y2);
    Store(p + q, Times(y0 - y2, w.w2));
    Store(p + 2 * q, Times(y1 + y3, w.w1));
    Store(p + 3 * q, Times(y1 - y3, w.w3));
}

// One radix-2^2 stage over blocks of span complex values (span >= 16), W = exp(-2 pi i / span). The
// twiddle of index k sits at table entry k * stride. With several blocks the powers of a twiddle
// are computed once and used across all blocks.
void Radix4Stage(double* __restrict a, int count, int span, const double* __restrict w, int stride)
{
    const int q = span / 4;
    if (span == count) {
        for (int k = 0; k < q; ++k)
            Butterfly(a + 2 * k, 2 * q, PowersOf(w[2 * k * stride], w[2 * k * stride + 1]));
        return;
    }
    for (int k = 0; k < q; ++k) {
        const Twiddles t = PowersOf(w[2 * k * stride], w[2 * k * stride + 1]);
        for (int base = k; base < count; base += span)
            Butterfly(a + 2 * base, 2 * q, t);
    }
}

// The last radix-2^2 stage, span 4: all twiddles are 1.
void Radix4LastStage(double* __restrict a, int count)
{
    for (int base = 0; base < count; base += 4) {
        double* __restrict p = a + 2 * base;
        const Pair x0 = Load(p), x1 = Load(p + 2), x2 = Load(p + 4), x3 = Load(p + 6);
        const Pair y0 = x0 + x2, y1 = x0 - x2;
        const Pair y2 = x1 + x3, y3 = MinusI(x1 - x3);
        Store(p, y0 + y2);
        Store(p + 2, y0 - y2);
        Store(p + 4, y1 + y3);
        Store(p + 6, y1 - y3);
    }
}

// The radix-2 stage of span 2, the whole FFT of count = 2.
void Radix2LastStage(double* __restrict a, int count)
{
    for (int base = 0; base < count; base += 2) {
        double* __restrict p = a + 2 * base;
        const Pair x0 = Load(p), x1 = Load(p + 2);
        Store(p, x0 + x1);
        Store(p + 2, x0 - x1);
    }
}

// The last two stages when log2(count) is odd: a radix-2^2 stage of span 8, whose twiddles are
// 1 and the powers of exp(-i pi/4), and the radix-2 stage of span 2, in one pass over each block.
void Radix8LastStage(double* __restrict a, int count)
{
    constexpr double h = 0.70710678118654752440; // sqrt(1/2)
    for (int base = 0; base < count; base += 8) {
        double* __restrict p = a + 2 * base;
        // z0, z2, z4, z6 with twiddle 1.
        const Pair a0 = Load(p) + Load(p + 8), a1 = Load(p) - Load(p + 8);
        const Pair a2 = Load(p + 4) + Load(p + 12), a3 = MinusI(Load(p + 4) - Load(p + 12));
        const Pair e0 = a0 + a2, e2 = a0 - a2, e4 = a1 + a3, e6 = a1 - a3;
        // z1, z3, z5, z7 with W = exp(-i pi/4).
        const Pair b0 = Load(p + 2) + Load(p + 10), b1 = Load(p + 2) - Load(p + 10);
        const Pair b2 = Load(p + 6) + Load(p + 14), b3 = MinusI(Load(p + 6) - Load(p + 14));
        const Pair o1 = b0 + b2;
        const Pair o3 = MinusI(b0 - b2); // (b0 - b2) W^2
        const Pair u = b1 + b3, v = b1 - b3;
        const Pair o5 = (u + MinusI(u)) * h; // u W
        const Pair o7 = (MinusI(v) - v) * h; // v W^3
        // Span 2: sums and differences of neighbours.
        Store(p, e0 + o1);
        Store(p + 2, e0 - o1);
        Store(p + 4, e2 + o3);
        Store(p + 6, e2 - o3);
        Store(p + 8, e4 + o5);
        Store(p + 10, e4 - o5);
        Store(p + 12, e6 + o7);
        Store(p + 14, e6 - o7);
    }
}

// Puts count = 2^bits complex values from bit-reversed into natural order. An index is read as
// [hi: q bits][mid: bits - 2q, 0 or 1 bit][lo: q bits]; its reversal is [rev lo][mid][rev hi].
// scratch holds the q-bit reversals (2^q <= sqrt(count) entries). Index i = (hi, lo) pairs with
// j = (rev lo, rev hi), and i < j exactly when hi < rev lo (hi = rev lo is the fixed point), so
// every pair is visited once and no test is needed.
void BitReverse(double* __restrict a, int bits, std::int32_t* __restrict scratch)
{
    const int q = bits / 2;
    const int hiShift = bits - q;
    const int low = 1 << q;
    scratch[0] = 0;
    for (int size = 1; size < low; size *= 2) // reversal of q bits, built a bit at a time
        for (int x = 0; x < size; ++x) {
            scratch[x] *= 2;
            scratch[x + size] = scratch[x] + 1;
        }
    const int mids = hiShift > q ? 2 : 1;
    for (int mid = 0; mid < mids; ++mid)
        for (int lo = 0; lo < low; ++lo) {
            const int revLo = scratch[lo];
            const int iBase = (mid << q) | lo;
            const int jBase = (revLo << hiShift) | (mid << q);
            for (int hi = 0; hi < revLo; ++hi) {
                const int i = (hi << hiShift) | iBase;
                const int j = jBase | scratch[hi];
                const Pair x = Load(a + 2 * i);
                Store(a + 2 * i, Load(a + 2 * j));
                Store(a + 2 * j, x);
            }
        }
}

// A block of at most this many complex values (16 KB) stays in the first-level cache while all
// its stages run.
constexpr int kCachedPoints = 1024;

// All stages from span down to the last over count values at a, one stage after the other.
void StagesInCache(double* a, int count, const double* w, int builtPoints)
{
    int span = count;
    for (; span >= 16; span /= 4)
        Radix4Stage(a, count, span, w, builtPoints / span);
    if (span == 8)
        Radix8LastStage(a, count);
    else if (span == 4)
        Radix4LastStage(a, count);
    else
        Radix2LastStage(a, count);
}

// The stages of a block of span values, depth first: a block too large for the cache gets its first
// stage, and then each of its four quarters all of its remaining ones before the next quarter.
void Stages(double* a, int span, const double* w, int builtPoints)
{
    if (span <= kCachedPoints) {
        StagesInCache(a, span, w, builtPoints);
        return;
    }
    Radix4Stage(a, span, span, w, builtPoints / span);
    const int quarter = span / 4;
    for (int b = 0; b < 4; ++b)
        Stages(a + 2 * b * quarter, quarter, w, builtPoints);
}

// Forward complex DFT of count interleaved values in natural order, in place. The twiddles were
// built for builtPoints >= count points.
void ComplexFft(int count, double* a, const double* w, int builtPoints, std::int32_t* scratch)
{
    Stages(a, count, w, builtPoints);
    BitReverse(a, Log2(count), scratch);
}

} // namespace

void SineTransform(
    std::int32_t n, std::span<double> data, std::span<std::int32_t> work, std::span<double> table)
{
    assert(n >= 4 && (n & (n - 1)) == 0);
    assert(data.size() >= static_cast<std::size_t>(n));
    assert(work.size() >= SineTransformWorkSize(n) && table.size() >= SineTransformTableSize(n));
    double* a = data.data();
    double* w = table.data();
    if (n > 4 * work[0]) {
        work[0] = n / 4;
        work[1] = 1;
        if (n / 4 > 2)
            BuildTwiddles(n / 2, w);
    }
    if (n > work[1]) {
        work[1] = n;
        BuildCosines(n, w + work[0]);
    }
    const int nc = work[1];
    const double* c = w + work[0];
    const int m = n / 2;

    // Pre-pass: sums and differences of neighbours turn the sine sums into a real-FFT problem.
    const double last = a[n - 1];
    for (int j = n - 2; j >= 2; j -= 2) {
        a[j + 1] = -a[j] - a[j - 1];
        a[j] -= a[j - 1];
    }
    a[1] = a[0] + last;
    a[0] -= last;

    // Real-FFT unpacking.
    {
        const int ks = 2 * nc / m;
        int kk = 0;
        for (int j = 2; j < m; j += 2) {
            const int k = n - j;
            kk += ks;
            const double wkr = 0.5 - c[nc - kk];
            const double wki = c[kk];
            const double xr = a[j] - a[k];
            const double xi = a[j + 1] + a[k + 1];
            const double yr = wkr * xr + wki * xi;
            const double yi = wkr * xi - wki * xr;
            a[j] -= yr;
            a[j + 1] -= yi;
            a[k] += yr;
            a[k + 1] -= yi;
        }
    }

    ComplexFft(m, a, w, 2 * work[0], work.data() + 2);

    // Sine rotation.
    {
        const int ks = nc / n;
        int kk = 0;
        for (int j = 1; j < m; ++j) {
            const int k = n - j;
            kk += ks;
            const double wkr = c[kk] - c[nc - kk];
            const double wki = c[kk] + c[nc - kk];
            const double t = wki * a[k] - wkr * a[j];
            a[k] = wkr * a[k] + wki * a[j];
            a[j] = t;
        }
        a[m] *= c[0];
    }
}
