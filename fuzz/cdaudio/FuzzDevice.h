#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/cdaudio/FuzzDeviceBase.h"

// A drive whose every READ TOC answers with the fuzzer's bytes.
class FuzzDevice final : public FuzzDeviceBase {
public:
    explicit FuzzDevice(std::span<const std::uint8_t> reply)
        : m_reply(reply.begin(), reply.end())
    {
    }

    bool ReadToc(const platform::TocRequest&, std::span<std::uint8_t> reply, std::size_t& returned) override
    {
        return Answer(m_reply, reply, returned);
    }

private:
    std::vector<std::uint8_t> m_reply;
};
