#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/cdrom/CdDevice.h"
#include "platform/cdrom/DiscImage.h"

namespace platform {

// A drive holding a disc image: answers the table-of-contents requests from the image's layout
// and reads CD-DA from its data files (MOTOROLA files swapped to little-endian, gaps as
// silence). Each device has its own open files.
class ImageDevice final : public CdDevice {
public:
    // Opens the image's data files; null (with the reason on stderr) when one cannot be opened.
    static std::unique_ptr<ImageDevice> Open(std::shared_ptr<const DiscImage> image);

    bool ReadToc(const TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned) override;
    bool ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out) override;
    // The sheet's CATALOG and ISRC lines as the drive's sub-channel gives them, and each sector's
    // Q from the layout: INDEX 00 from the start of a track's gap, INDEX 01 from its start. On a
    // disc with a catalogue number, one sector in a hundred carries it instead of the position.
    bool ReadSubChannel(std::uint8_t format, std::uint8_t track, std::span<std::uint8_t> reply,
        std::size_t& returned) override;
    bool ReadSubQ(std::uint32_t lba, std::span<std::uint8_t> q) override;
    bool SetMediaRemoval(bool prevent) override;
    bool PauseAudio() override { return true; }
    bool ResumeAudio() override { return true; }
    bool StopAudio() override { return true; }
    std::string DriveName() const override { return m_image->CuePath(); }

    bool MediaRemovalPrevented() const { return m_removalPrevented; }

private:
    // An open data file; reads go straight to the caller's buffer with pread.
    class FileHandle {
    public:
        explicit FileHandle(int fd)
            : m_fd(fd)
        {
        }
        ~FileHandle();
        FileHandle(FileHandle&& other) noexcept
            : m_fd(std::exchange(other.m_fd, -1))
        {
        }
        FileHandle(const FileHandle&) = delete;
        FileHandle& operator=(const FileHandle&) = delete;
        FileHandle& operator=(FileHandle&&) = delete;
        int Fd() const { return m_fd; }

    private:
        int m_fd;
    };

    explicit ImageDevice(std::shared_ptr<const DiscImage> image);
    bool ReadExtent(
        const DiscImage::Extent& extent, std::uint32_t lba, std::uint32_t count, std::uint8_t* out);

    std::shared_ptr<const DiscImage> m_image;
    std::vector<FileHandle> m_files;
    bool m_removalPrevented = false;
};

} // namespace platform
