#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/cdrom/CdDevice.h"

// The drive of the fuzz targets: what a target does not fuzz, it answers as a drive that holds a
// disc, lets it be locked and plays it, but reads no audio. Each target gives its table of contents
// and overrides the other answers it fuzzes.
class FuzzDeviceBase : public platform::CdDevice {
public:
    bool ReadCdda(std::uint32_t, std::uint32_t, std::span<std::uint8_t>) override { return false; }
    bool SetMediaRemoval(bool) override { return true; }
    bool PauseAudio() override { return true; }
    bool ResumeAudio() override { return true; }
    bool StopAudio() override { return true; }

protected:
    // Gives as much of `answer` as `reply` holds, as a drive cuts a reply to the buffer it is given.
    static bool Answer(
        std::span<const std::uint8_t> answer, std::span<std::uint8_t> reply, std::size_t& returned)
    {
        returned = std::min(reply.size(), answer.size());
        std::copy_n(answer.begin(), returned, reply.begin());
        return true;
    }
};
