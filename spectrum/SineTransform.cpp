#include "spectrum/SineTransform.h"

#include <cmath>
#include <numbers>
#include <utility>

// The sine sums are computed as in the classic route through a real FFT of the same length: a
// neighbour-difference pre-pass, a real-FFT unpacking step, a complex FFT of n/2 points and a final
// rotation by the cosine table. The complex FFT is a radix-2^2 decimation in frequency (radix-4
// butterflies made of two radix-2 steps, so the output comes out in bit-reversed order), with one
// radix-2 stage when log2(n/2) is odd, followed by an in-place bit-reversal permutation.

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

// One radix-2^2 stage over blocks of span complex values (span >= 8). In each block, the four
// quarters x0..x3 become x0+x1+x2+x3, (x0-x2 + x1-x3... ) as the two radix-2 steps give them, the
// second to fourth multiplied by W^2k, W^k and W^3k, W = exp(-2 pi i / span). The twiddle of
// index k sits at table entry k * stride.
void Radix4Stage(double* __restrict a, int count, int span, const double* __restrict w, int stride)
{
    const int q = span / 4;
    for (int base = 0; base < count; base += span) {
        double* __restrict p0 = a + 2 * base;
        double* __restrict p1 = p0 + 2 * q;
        double* __restrict p2 = p1 + 2 * q;
        double* __restrict p3 = p2 + 2 * q;
        for (int k = 0; k < q; ++k) {
            // W^k = w1r - i w1i; its square and cube by multiplication.
            const double w1r = w[2 * k * stride];
            const double w1i = w[2 * k * stride + 1];
            const double w2r = w1r * w1r - w1i * w1i;
            const double w2i = 2 * w1r * w1i;
            const double w3r = w2r * w1r - w2i * w1i;
            const double w3i = w2r * w1i + w2i * w1r;

            const double x0r = p0[2 * k], x0i = p0[2 * k + 1];
            const double x1r = p1[2 * k], x1i = p1[2 * k + 1];
            const double x2r = p2[2 * k], x2i = p2[2 * k + 1];
            const double x3r = p3[2 * k], x3i = p3[2 * k + 1];
            const double y0r = x0r + x2r, y0i = x0i + x2i;
            const double y1r = x0r - x2r, y1i = x0i - x2i;
            const double y2r = x1r + x3r, y2i = x1i + x3i;
            const double y3r = x1i - x3i, y3i = x3r - x1r; // -i (x1 - x3)

            p0[2 * k] = y0r + y2r;
            p0[2 * k + 1] = y0i + y2i;
            const double tr = y0r - y2r, ti = y0i - y2i;
            p1[2 * k] = tr * w2r + ti * w2i;
            p1[2 * k + 1] = ti * w2r - tr * w2i;
            const double ur = y1r + y3r, ui = y1i + y3i;
            p2[2 * k] = ur * w1r + ui * w1i;
            p2[2 * k + 1] = ui * w1r - ur * w1i;
            const double vr = y1r - y3r, vi = y1i - y3i;
            p3[2 * k] = vr * w3r + vi * w3i;
            p3[2 * k + 1] = vi * w3r - vr * w3i;
        }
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

// The radix-2 stage of span 2 that follows when log2(count) is odd.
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

// Puts count = 2^bits complex values from bit-reversed into natural order. The index splits into
// a low half of q bits and a high half of r = bits - q bits; scratch holds the q-bit reversals
// (2^q <= sqrt(count) entries), from which both halves are reversed.
void BitReverse(double* a, int bits, std::int32_t* scratch)
{
    const int q = bits / 2;
    const int r = bits - q;
    const int low = 1 << q;
    scratch[0] = 0;
    for (int size = 1; size < low; size *= 2) // reversal of q bits, doubled up a bit at a time
        for (int x = 0; x < size; ++x) {
            scratch[x] *= 2;
            scratch[x + size] = scratch[x] + 1;
        }
    for (int hi = 0; hi < (1 << r); ++hi) {
        const int revHi = r == q ? scratch[hi] : ((hi & 1) << q) | scratch[hi >> 1];
        for (int lo = 0; lo < low; ++lo) {
            const int i = (hi << q) | lo;
            const int j = (scratch[lo] << r) | revHi;
            if (i < j) {
                std::swap(a[2 * i], a[2 * j]);
                std::swap(a[2 * i + 1], a[2 * j + 1]);
            }
        }
    }
}

// Forward complex DFT of count interleaved values in natural order, in place. The twiddles were
// built for builtPoints >= count points.
void ComplexFft(int count, double* a, const double* w, int builtPoints, std::int32_t* scratch)
{
    const int bits = Log2(count);
    int span = count;
    for (; span >= 8; span /= 4)
        Radix4Stage(a, count, span, w, builtPoints / span);
    if (span == 4)
        Radix4LastStage(a, count);
    else
        Radix2LastStage(a, count);
    BitReverse(a, bits, scratch);
}

} // namespace

void SineTransform(std::int32_t n, std::span<double> data, std::span<std::int32_t> work, std::span<double> table)
{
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
