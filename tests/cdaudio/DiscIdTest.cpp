// The CDDB disc identifier and the query command built from a track table.
#include "cdaudio/DiscId.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using cdaudio::CddbQueryCommand;
using cdaudio::CddbSeconds;
using cdaudio::DiscIdText;

struct DiscCase {
    const char* name;
    std::vector<std::uint32_t> starts;
    std::uint32_t lastEnd;
    const char* id;
    const char* command;
};

TEST(DiscId, Table)
{
    const DiscCase cases[] = {
        {"three tracks", {150, 15000, 30000}, 45000, "08025603", "query+08025603+3+150+15000+30000+600"},
        // One track at the start of the disc: digit sum 2, playing time 100 - 2.
        {"single", {150}, 7500, "02006201", "query+02006201+1+150+100"},
        // Audio session only: the data track after it and the second session are not passed in,
        // and the last audio track ends at the first session's lead-out.
        {"audio then data session", {150, 20000}, 40000, "10021302", "query+10021302+2+150+20000+533"},
        // Digit sums past 255 wrap: 99 tracks of seconds 1999 (digit sum 28) -> 2772 mod 255 = 222.
        {"digit sum wraps", std::vector<std::uint32_t>(99, 1999 * 75), 2000 * 75, "de000163", nullptr},
    };
    for (const DiscCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DiscIdText(cdaudio::CddbDiscId(c.starts, c.lastEnd)), c.id);
        if (c.command != nullptr) {
            EXPECT_EQ(CddbQueryCommand(c.starts, c.lastEnd), c.command);
        }
    }
}

TEST(DiscId, SecondsKeepMinutesAndSecondsInEightBits)
{
    EXPECT_EQ(CddbSeconds(0), 0u);
    EXPECT_EQ(CddbSeconds(149), 1u);
    EXPECT_EQ(CddbSeconds(4500 * 255 + 75 * 59 + 74), 255u * 60 + 59);
    // At 256 minutes the minutes byte wraps to 0 and the seconds byte takes the rest modulo 256.
    const std::uint32_t at256 = 4500u * 256 + 75 * 10;
    EXPECT_EQ(CddbSeconds(at256), static_cast<std::uint8_t>(at256 / 75));
}

// The identifier of any table agrees with a plain computation of the published formula on
// discs of ordinary length.
TEST(DiscId, AgreesWithPlainFormula)
{
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int disc = 0; disc < 200; ++disc) {
        const std::uint32_t count = 1 + next() % 99;
        std::vector<std::uint32_t> starts;
        std::uint32_t address = 150 + next() % 3000;
        for (std::uint32_t i = 0; i < count; ++i) {
            starts.push_back(address);
            address += 75 + next() % (300000 / count); // discs stay under 80 minutes
        }
        int sum = 0;
        for (const std::uint32_t s : starts) {
            for (const char digit : std::to_string(s / 75)) {
                sum += digit - '0';
            }
        }
        const std::uint32_t expected
            = static_cast<std::uint32_t>(sum % 255) << 24 | (address / 75 - starts.front() / 75) << 8 | count;
        ASSERT_EQ(cdaudio::CddbDiscId(starts, address), expected) << "disc " << disc;
    }
}

} // namespace
