#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/cdrom/CdDevice.h"

namespace artest {

// The disc's true byte i of sector lba.
inline std::uint8_t DiscByte(std::uint32_t lba, std::size_t i)
{
    return static_cast<std::uint8_t>((lba * 31 + i * 7 + i / 97) % 251);
}

// A drive over a disc of `sectors` sectors whose reads of the sectors in `flaky` differ between
// attempts: each of them reads wrong `wrongReads` times (each time differently), then right;
// a negative count never reads right. Every request is logged.
class FlakyDevice final : public platform::CdDevice {
public:
    explicit FlakyDevice(std::uint32_t sectors)
        : m_sectors(sectors)
    {
    }

    bool ReadToc(const platform::TocRequest&, std::span<std::uint8_t>, std::size_t& returned) override
    {
        returned = 0;
        return false;
    }

    bool ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override
    {
        reads.push_back({lba, count});
        if (lba + count > m_sectors || (failAt >= lba && failAt - lba < count)) {
            return false;
        }
        for (std::uint32_t s = 0; s < count; ++s) {
            const int attempt = ++m_attempts[lba + s];
            const auto bad = flaky.find(lba + s);
            const bool wrong = bad != flaky.end() && (bad->second < 0 || attempt <= bad->second);
            for (std::size_t i = 0; i < platform::kCdSectorBytes; ++i) {
                const std::uint8_t right = DiscByte(lba + s, i);
                out[s * platform::kCdSectorBytes + i]
                    = wrong && i % 500 == 0 ? static_cast<std::uint8_t>(right ^ attempt) : right;
            }
        }
        return true;
    }

    bool SetMediaRemoval(bool) override { return true; }
    bool PauseAudio() override { return true; }
    bool ResumeAudio() override { return true; }
    bool StopAudio() override { return true; }

    int Attempts(std::uint32_t lba) const
    {
        const auto it = m_attempts.find(lba);
        return it == m_attempts.end() ? 0 : it->second;
    }

    struct Read {
        std::uint32_t lba, count;
    };
    std::vector<Read> reads;
    std::map<std::uint32_t, int> flaky; // sector, wrong reads before the right ones
    std::uint32_t failAt = UINT32_MAX; // a request that holds this sector fails

private:
    std::uint32_t m_sectors;
    std::map<std::uint32_t, int> m_attempts;
};

} // namespace artest
