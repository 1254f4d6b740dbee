#include "spectrum/SineTransform.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Twiddles of an fftLength-point complex FFT: cos and sin of 2 pi k / fftLength for
// k = 0 .. fftLength/4 - 1, interleaved; the rest of the circle follows by symmetry.
void BuildTwiddles(int fftLength, double* w)
{
    const double step = 2 * std::numbers::pi / fftLength;
    for (int k = 0; k < fftLength / 4; ++k) {
        w[2 * k] = std::cos(step * k);
        w[2 * k + 1] = std::sin(step * k);
    }
}

// The cosine table of the pre- and post-rotation steps, nc entries.
void BuildCosines(int nc, double* c)
{
    const int h = nc / 2;
    const double delta = std::atan(1.0) / h;
    c[0] = std::cos(delta * h);
    c[h] = 0.5 * c[0];
    for (int j = 1; j < h; ++j) {
        c[j] = 0.5 * std::cos(delta * j);
        c[nc - j] = 0.5 * std::sin(delta * j);
    }
}

// Forward complex DFT of count interleaved complex values, natural order in and out. The twiddles
// were built for builtLength >= count points.
void ComplexFft(int count, double* a, const double* w, int builtLength)
{
    const int stride = builtLength / count;
    for (int span = count; span >= 2; span /= 2) {
        const int half = span / 2;
        const int step = stride * (count / span);
        for (int base = 0; base < count; base += span) {
            for (int k = 0; k < half; ++k) {
                const int t = k * step; // index into a builtLength-point circle
                const int quarter = builtLength / 4;
                double wr, wi; // exp(-2 pi i t / builtLength) = wr - i wi
                if (t == 0) {
                    wr = 1;
                    wi = 0;
                } else if (t == quarter) {
                    wr = 0;
                    wi = 1;
                } else if (t < quarter) {
                    wr = w[2 * t];
                    wi = w[2 * t + 1];
                } else {
                    wr = -w[2 * (t - quarter) + 1];
                    wi = w[2 * (t - quarter)];
                }
                double* p = a + 2 * (base + k);
                double* q = a + 2 * (base + k + half);
                const double xr = p[0] - q[0];
                const double xi = p[1] - q[1];
                p[0] += q[0];
                p[1] += q[1];
                q[0] = wr * xr + wi * xi;
                q[1] = wr * xi - wi * xr;
            }
        }
    }
    for (int i = 0, j = 0; i < count; ++i) {
        if (i < j) {
            std::swap(a[2 * i], a[2 * j]);
            std::swap(a[2 * i + 1], a[2 * j + 1]);
        }
        int bit = count >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
    }
}

} // namespace

void SineTransform(
    std::int32_t n, std::span<double> data, std::span<std::int32_t> work, std::span<double> table)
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

    // Pre-pass: differences of neighbours turn the sine sums into a real-FFT problem.
    const double last = a[n - 1];
    for (int j = n - 2; j >= 2; j -= 2) {
        a[j + 1] = -a[j] - a[j - 1];
        a[j] -= a[j - 1];
    }
    a[1] = a[0] + last;
    a[0] -= last;

    const int m = n / 2;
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

    ComplexFft(m, a, w, 4 * work[0] / 2);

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
