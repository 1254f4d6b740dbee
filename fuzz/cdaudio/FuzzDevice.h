/*
 * Stands in for a CD drive: each TOC read serves the stored bytes from their start, audio reads
 * fail, and the control calls report success.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/cdrom/CdDevice.h"

// A drive whose every READ TOC answers with the fuzzer's bytes.
class FuzzDevice final : public platform::CdDevice {
public:
    explicit FuzzDevice(std::span<const std::uint8_t> reply)
        : m_reply(reply.begin(), reply.end())
    {
    }

    bool ReadToc(const platform::TocRequest&, std::span<std::uint8_t> reply, std::size_t& returned) override
    {
        // Cut to the shorter side: 100 stored bytes give 4 to a 4-byte buffer, and a later call
        // with room for 100 gets them all.
        returned = std::min(reply.size(), m_reply.size());
        std::copy_n(m_reply.begin(), returned, reply.begin());
        return true;
    }
    bool ReadCdda(std::uint32_t, std::uint32_t, std::span<std::uint8_t>) override { return false; }
    bool SetMediaRemoval(bool) override { return true; }
    bool PauseAudio() override { return true; }
    bool ResumeAudio() override { return true; }
    bool StopAudio() override { return true; }

private:
    std::vector<std::uint8_t> m_reply;
};
