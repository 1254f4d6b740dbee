#pragma once

#include <memory>
#include <string>

#include "platform/cdrom/CdDevice.h"

namespace platform {

// A kernel CD drive (/dev/srN), opened read-only and non-blocking so that an empty drive opens.
// Tables of contents come from READ TOC/PMA/ATIP through SG_IO, audio from READ CD in requests
// no larger than the kernel's queue takes (or CDROMREADAUDIO where the kernel refuses the SG_IO
// request); the Q sub-channel through READ SUB-CHANNEL and READ CD; the tray and the drive's own playback
// through the CD-ROM ioctls. Every failure says on stderr what was asked and what the drive answered.
class LinuxDevice final : public CdDevice {
public:
    static std::unique_ptr<LinuxDevice> Open(const std::string& path);
    ~LinuxDevice() override;
    LinuxDevice(const LinuxDevice&) = delete;
    LinuxDevice& operator=(const LinuxDevice&) = delete;

    bool ReadToc(const TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned) override;
    bool ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override;
    bool ReadSubChannel(std::uint8_t format, std::uint8_t track, std::span<std::uint8_t> reply,
        std::size_t& returned) override;
    bool ReadSubQ(std::uint32_t lba, std::span<std::uint8_t> q) override;
    bool SetMediaRemoval(bool prevent) override;
    bool PauseAudio() override;
    bool ResumeAudio() override;
    bool StopAudio() override;
    std::string DriveName() const override { return m_name; }

private:
    // How a command sent through SG_IO ended. Refused: the kernel turned the request down before
    // the drive saw it (no SG_IO on this device, a transfer larger than the queue takes).
    enum class SgResult { Done, Failed, Refused };

    LinuxDevice(std::string path, int fd, std::uint32_t sectorsPerCommand);
    // Sends a command that reads into `data` and stores the bytes received; reports any failure
    // unless `quiet` (a question whose answer the drive may keep to itself).
    SgResult SendRead(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data, std::size_t& received,
        const char* what, bool quiet = false);
    bool ReadAudioIoctl(std::uint32_t lba, std::uint32_t count, std::uint8_t* out);
    bool SimpleIoctl(unsigned long request, unsigned long argument, const char* what);

    std::string m_path;
    std::string m_name; // vendor and model from INQUIRY, empty when the drive gave none
    int m_fd;
    std::uint32_t m_sectorsPerCommand; // READ CD sectors that fit in one request of the queue
    bool m_sgUnsupported = false;
    bool m_subQRefusalTold = false; // a refused Q read was said on stderr
};

} // namespace platform
