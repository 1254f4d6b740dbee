#pragma once

#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "platform/cdrom/CdDevice.h"

namespace importtest {

// A drive that answers as the one it wraps, except that a read touching one of `badSectors`
// fails, and `onRead` and `onReadSectors` (when set) are told of every read before it is carried
// out, on the thread that reads.
class FaultyDevice final : public platform::CdDevice {
public:
    explicit FaultyDevice(std::unique_ptr<platform::CdDevice> inner)
        : m_inner(std::move(inner))
    {
    }

    bool ReadToc(
        const platform::TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned) override
    {
        return m_inner->ReadToc(request, reply, returned);
    }
    bool ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override
    {
        if (onRead)
            onRead(lba);
        if (onReadSectors)
            onReadSectors(lba, count);
        if (badSectors.lower_bound(lba) != badSectors.lower_bound(lba + count))
            return false;
        return m_inner->ReadCdda(lba, count, out);
    }
    bool ReadSubChannel(std::uint8_t format, std::uint8_t track, std::span<std::uint8_t> reply,
        std::size_t& returned) override
    {
        return m_inner->ReadSubChannel(format, track, reply, returned);
    }
    bool ReadSubQ(std::uint32_t lba, std::span<std::uint8_t> q) override { return m_inner->ReadSubQ(lba, q); }
    bool SetMediaRemoval(bool prevent) override { return m_inner->SetMediaRemoval(prevent); }
    bool PauseAudio() override { return m_inner->PauseAudio(); }
    bool ResumeAudio() override { return m_inner->ResumeAudio(); }
    bool StopAudio() override { return m_inner->StopAudio(); }
    std::string DriveName() const override { return m_inner->DriveName(); }

    std::set<std::uint32_t> badSectors;
    std::function<void(std::uint32_t lba)> onRead;
    std::function<void(std::uint32_t lba, std::uint32_t count)> onReadSectors;

private:
    std::unique_ptr<platform::CdDevice> m_inner;
};

} // namespace importtest
