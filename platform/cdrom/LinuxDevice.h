#pragma once

#include <memory>
#include <string>

#include "platform/cdrom/CdDevice.h"

namespace platform {

// A kernel CD drive (/dev/srN), opened read-only and non-blocking so that an empty drive opens.
// Tables of contents come from READ TOC/PMA/ATIP through SG_IO, audio from READ CD (or
// CDROMREADAUDIO where SG_IO is not offered); the tray and the drive's own playback through the
// CD-ROM ioctls. Every failure says on stderr what was asked and what the drive answered.
class LinuxDevice final : public CdDevice {
public:
    static std::unique_ptr<LinuxDevice> Open(const std::string& path);
    ~LinuxDevice() override;
    LinuxDevice(const LinuxDevice&) = delete;
    LinuxDevice& operator=(const LinuxDevice&) = delete;

    bool ReadToc(const TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned) override;
    bool ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override;
    bool SetMediaRemoval(bool prevent) override;
    bool PauseAudio() override;
    bool ResumeAudio() override;
    bool StopAudio() override;

private:
    LinuxDevice(std::string path, int fd);
    // Sends a command that reads into `data`; false (reported) on failure, else the bytes received.
    bool SendRead(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data, std::size_t& received,
        const char* what);
    bool ReadAudioIoctl(std::uint32_t lba, std::uint32_t count, std::uint8_t* out);
    bool SimpleIoctl(unsigned long request, unsigned long argument, const char* what);

    std::string m_path;
    int m_fd;
    bool m_sgUnsupported = false;
};

} // namespace platform
