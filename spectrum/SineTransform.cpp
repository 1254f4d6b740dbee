#include "spectrum/SineTransform.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

// The sine sums go the classic route through a real FFT of the same length: a neighbour-difference
// pre-pass, a real-FFT unpacking step, a complex FFT of n/2 points and a final rotation by the
// cosine table. The complex FFT is a radix-2^2 decimation in frequency (radix-4 butterflies made of
// two radix-2 steps, so the output comes out in bit-reversed order); when log2(n/2) is odd its last
// two stages (spans 8 and 2) run as one pass. An in-place bit-reversal permutation follows. All of it
// is plain scalar code with independent lanes that the compiler may pair up in vector registers.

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

// A butterfly's twiddle W^k = w1r - i w1i with its square and cube. Deriving the powers by
// multiplication keeps the table to one quarter circle of W^k.
struct Twiddles {
    double w1r, w1i, w2r, w2i, w3r, w3i;
};

Twiddles PowersOf(double w1r, double w1i)
{
    const double w2r = w1r * w1r - w1i * w1i;
    const double w2i = 2 * w1r * w1i;
    return {w1r, w1i, w2r, w2i, w2r * w1r - w2i * w1i, w2r * w1i + w2i * w1r};
}

// One radix-2^2 butterfly on x0..x3 at p, p + q, p + 2q, p + 3q (q in doubles): the sum of all
// four stays in place, the second output (multiplied by W^2k) goes to the second quarter, the first
// (W^k) to the third and the third (W^3k) to the fourth, which leaves the output in bit-reversed order.
inline void Butterfly(double* __restrict p, std::ptrdiff_t q, const Twiddles& w)
{
    double* __restrict p1 = p + q;
    double* __restrict p2 = p1 + q;
    double* __restrict p3 = p2 + q;
    const double y0r = p[0] + p2[0], y0i = p[1] + p2[1];
    const double y1r = p[0] - p2[0], y1i = p[1] - p2[1];
    const double y2r = p1[0] + p3[0], y2i = p1[1] + p3[1];
    const double y3r = p1[1] - p3[1], y3i = p3[0] - p1[0]; // -i (x1 - x3)
    p[0] = y0r + y2r;
    p[1] = y0i + y2i;
    const double tr = y0r - y2r, ti = y0i - y2i;
    p1[0] = tr * w.w2r + ti * w.w2i;
    p1[1] = ti * w.w2r - tr * w.w2i;
    const double ur = y1r + y3r, ui = y1i + y3i;
    p2[0] = ur * w.w1r + ui * w.w1i;
    p2[1] = ui * w.w1r - ur * w.w1i;
    const double vr = y1r - y3r, vi = y1i - y3i;
    p3[0] = vr * w.w3r + vi * w.w3i;
    p3[1] = vi * w.w3r - vr * w.w3i;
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
        const double y0r = p[0] + p[4], y0i = p[1] + p[5];
        const double y1r = p[0] - p[4], y1i = p[1] - p[5];
        const double y2r = p[2] + p[6], y2i = p[3] + p[7];
        const double y3r = p[3] - p[7], y3i = p[6] - p[2];
        p[0] = y0r + y2r;
        p[1] = y0i + y2i;
        p[2] = y0r - y2r;
        p[3] = y0i - y2i;
        p[4] = y1r + y3r;
        p[5] = y1i + y3i;
        p[6] = y1r - y3r;
        p[7] = y1i - y3i;
    }
}

// The radix-2 stage of span 2, the whole FFT of count = 2.
void Radix2LastStage(double* __restrict a, int count)
{
    for (int base = 0; base < count; base += 2) {
        double* __restrict p = a + 2 * base;
        const double xr = p[0] - p[2], xi = p[1] - p[3];
        p[0] += p[2];
        p[1] += p[3];
        p[2] = xr;
        p[3] = xi;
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
        const double a0r = p[0] + p[8], a0i = p[1] + p[9];
        const double a1r = p[0] - p[8], a1i = p[1] - p[9];
        const double a2r = p[4] + p[12], a2i = p[5] + p[13];
        const double a3r = p[5] - p[13], a3i = p[12] - p[4]; // -i (z2 - z6)
        const double e0r = a0r + a2r, e0i = a0i + a2i;
        const double e2r = a0r - a2r, e2i = a0i - a2i;
        const double e4r = a1r + a3r, e4i = a1i + a3i;
        const double e6r = a1r - a3r, e6i = a1i - a3i;
        // z1, z3, z5, z7 with W = exp(-i pi/4).
        const double b0r = p[2] + p[10], b0i = p[3] + p[11];
        const double b1r = p[2] - p[10], b1i = p[3] - p[11];
        const double b2r = p[6] + p[14], b2i = p[7] + p[15];
        const double b3r = p[7] - p[15], b3i = p[14] - p[6]; // -i (z3 - z7)
        const double o1r = b0r + b2r, o1i = b0i + b2i;
        const double o3r = b0i - b2i, o3i = b2r - b0r; // (b0 - b2) W^2 = -i (b0 - b2)
        const double ur = b1r + b3r, ui = b1i + b3i;
        const double o5r = (ur + ui) * h, o5i = (ui - ur) * h; // u W
        const double vr = b1r - b3r, vi = b1i - b3i;
        const double o7r = (vi - vr) * h, o7i = -(vr + vi) * h; // v W^3
        // Span 2: sums and differences of neighbours.
        p[0] = e0r + o1r;
        p[1] = e0i + o1i;
        p[2] = e0r - o1r;
        p[3] = e0i - o1i;
        p[4] = e2r + o3r;
        p[5] = e2i + o3i;
        p[6] = e2r - o3r;
        p[7] = e2i - o3i;
        p[8] = e4r + o5r;
        p[9] = e4i + o5i;
        p[10] = e4r - o5r;
        p[11] = e4i - o5i;
        p[12] = e6r + o7r;
        p[13] = e6i + o7i;
        p[14] = e6r - o7r;
        p[15] = e6i - o7i;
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
                std::swap(a[2 * i], a[2 * j]);
                std::swap(a[2 * i + 1], a[2 * j + 1]);
            }
        }
}

// Forward complex DFT of count interleaved values in natural order, in place. The twiddles were
// built for builtPoints >= count points.
void ComplexFft(int count, double* a, const double* w, int builtPoints, std::int32_t* scratch)
{
    const int bits = Log2(count);
    int span = count;
    for (; span >= 16; span /= 4)
        Radix4Stage(a, count, span, w, builtPoints / span);
    if (span == 8)
        Radix8LastStage(a, count);
    else if (span == 4)
        Radix4LastStage(a, count);
    else
        Radix2LastStage(a, count);
    BitReverse(a, bits, scratch);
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
