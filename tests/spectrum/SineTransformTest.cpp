#include "spectrum/SineTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

// One transform length with its own work area and table, as a caller keeps them. The table starts
// as NaN so that reading an entry that was never built shows in the results.
struct Transform {
    explicit Transform(int length)
        : n(length)
        , work(SineTransformWorkSize(length), 0)
        , table(SineTransformTableSize(length), std::numeric_limits<double>::quiet_NaN())
    {
    }
    void Run(std::vector<double>& data) { SineTransform(n, data, work, table); }

    int n;
    std::vector<std::int32_t> work;
    std::vector<double> table;
};

// sin(pi (j + 1/2) k / n) with the angle reduced exactly in integers, (2j + 1) k mod 4n, so that
// the reference itself carries no rounding of a large argument.
long double SineOf(std::int64_t j, std::int64_t k, std::int64_t n)
{
    const std::int64_t turn = ((2 * j + 1) * k) % (4 * n);
    return std::sin(std::numbers::pi_v<long double> * turn / (2 * n));
}

// The sums evaluated directly: S[k] = sum x[j] sin(pi (j + 1/2) k / n), with S[n] in place 0.
std::vector<double> DirectSums(const std::vector<double>& x)
{
    const auto n = static_cast<std::int64_t>(x.size());
    std::vector<long double> sines(4 * n); // sines[r] = sin(pi r / 2n)
    for (std::int64_t r = 0; r < 4 * n; ++r)
        sines[r] = std::sin(std::numbers::pi_v<long double> * r / (2 * n));
    std::vector<double> s(x.size());
    for (std::int64_t k = 1; k <= n; ++k) {
        long double sum = 0;
        for (std::int64_t j = 0; j < n; ++j)
            sum += x[j] * sines[((2 * j + 1) * k) % (4 * n)];
        s[k % n] = static_cast<double>(sum);
    }
    return s;
}

std::vector<double> Noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> x(n);
    for (double& v : x)
        v = value(rng);
    return x;
}

// Rounding of an O(n log n) transform of values up to 1 in magnitude.
double Tolerance(int n)
{
    return 1e-15 * n * std::log2(n);
}

TEST(SineTransform, MatchesDirectSumsForEveryPowerOfTwo)
{
    for (int n = 4; n <= 8192; n *= 2) {
        SCOPED_TRACE(n);
        const std::vector<double> x = Noise(n, static_cast<unsigned>(n));
        const std::vector<double> expected = DirectSums(x);
        std::vector<double> data = x;
        Transform t(n);
        t.Run(data);
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(data[k], expected[k], Tolerance(n)) << "k = " << k;
    }
}

TEST(SineTransform, KnownInputs)
{
    for (const int n : {4, 8, 16, 1024}) {
        SCOPED_TRACE(n);
        // An impulse at j0 gives sin(pi (j0 + 1/2) k / n), and (-1)^j0 in place 0.
        for (const int j0 : {0, 1, n / 2 - 1, n - 1}) {
            std::vector<double> data(n, 0.0);
            data[j0] = 1;
            Transform t(n);
            t.Run(data);
            EXPECT_NEAR(data[0], j0 % 2 == 0 ? 1.0 : -1.0, 1e-13) << "j0 = " << j0;
            for (int k = 1; k < n; ++k)
                ASSERT_NEAR(data[k], static_cast<double>(SineOf(j0, k, n)), 1e-13)
                    << "j0 = " << j0 << ", k = " << k;
        }
        // Alternating signs: the coefficient k = n is n.
        std::vector<double> alternating(n);
        for (int j = 0; j < n; ++j)
            alternating[j] = j % 2 == 0 ? 1.0 : -1.0;
        Transform t(n);
        t.Run(alternating);
        EXPECT_NEAR(alternating[0], n, 1e-12 * n);
        // Zeros stay zeros exactly.
        std::vector<double> zeros(n, 0.0);
        t.Run(zeros);
        for (int k = 0; k < n; ++k)
            ASSERT_EQ(zeros[k], 0.0) << "k = " << k;
    }
}

TEST(SineTransform, FirstCallBuildsTablesAndLaterCallsReuseThem)
{
    struct Case {
        int n;
        std::int32_t twiddles;
        std::int32_t cosines;
    };
    for (const Case c : {Case {4096, 1024, 4096}, Case {1024, 256, 1024}, Case {8, 2, 8}, Case {4, 1, 4}}) {
        SCOPED_TRACE(c.n);
        Transform t(c.n);
        const std::vector<double> x = Noise(c.n, 99);
        std::vector<double> first = x;
        t.Run(first);
        EXPECT_EQ(t.work[0], c.twiddles);
        EXPECT_EQ(t.work[1], c.cosines);

        const std::vector<double> tableAfterFirst = t.table;
        std::vector<double> second = x;
        t.Run(second);
        EXPECT_EQ(t.work[0], c.twiddles);
        EXPECT_EQ(t.work[1], c.cosines);
        for (int k = 0; k < c.n; ++k)
            ASSERT_EQ(second[k], first[k]) << "k = " << k; // bit for bit
        for (std::size_t i = 0; i < t.table.size(); ++i) {
            if (!std::isnan(tableAfterFirst[i])) {
                ASSERT_EQ(t.table[i], tableAfterFirst[i]) << "entry " << i;
            }
        }
    }
}

// One work area and table used for several lengths: a longer length rebuilds the tables, a shorter
// one uses those of the longest so far.
TEST(SineTransform, TablesFollowTheLongestLength)
{
    Transform t(4096);
    const auto check = [&t](int n, std::int32_t twiddles, std::int32_t cosines) {
        SCOPED_TRACE(n);
        const std::vector<double> x = Noise(n, static_cast<unsigned>(n) + 1);
        std::vector<double> data = x;
        SineTransform(n, data, t.work, t.table);
        EXPECT_EQ(t.work[0], twiddles);
        EXPECT_EQ(t.work[1], cosines);
        const std::vector<double> expected = DirectSums(x);
        for (int k = 0; k < n; ++k)
            ASSERT_NEAR(data[k], expected[k], Tolerance(n)) << "k = " << k;
    };
    check(8, 2, 8);
    check(256, 64, 256);
    check(4096, 1024, 4096);
    check(256, 1024, 4096);
    check(16, 1024, 4096);
    check(4, 1024, 4096);
}

} // namespace
