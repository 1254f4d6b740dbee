/*
 * Maps CD-ROM drive letters to disc images and kernel drives, and opens the device behind a
 * letter. One process-wide table, guarded by a mutex, holds the attached images and a cached list
 * of kernel device paths; a letter is an index into the images followed by the paths. Lookups copy
 * the entry out under the lock, so devices are opened without holding it. Letters are computed and
 * not stored, so attaching an image moves the kernel drives up by one letter.
 */
#include "platform/cdrom/DriveTable.h"

#include <iostream>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/cdrom/DiscImage.h"
#include "platform/cdrom/ImageDevice.h"
#include "platform/cdrom/KernelDrives.h"
#include "platform/cdrom/LinuxDevice.h"

namespace platform {
namespace {

// 'D' to 'Z' gives 90 - 68 + 1 = 23 letters, shared by images and kernel drives.
constexpr int kLetterCount = 'Z' - kFirstCdLetter + 1;

class DriveTable {
public:
    static DriveTable& Instance()
    {
        static DriveTable table;
        return table;
    }

    // What the letter names: an image, the path of a kernel drive, or nothing.
    struct Drive {
        std::shared_ptr<const DiscImage> image;
        std::string devicePath;
    };

    // The result is a copy whose shared_ptr keeps the image alive after the lock is released, even
    // if Reset clears the table meanwhile.
    std::optional<Drive> Find(char letter)
    {
        const int upper = letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter;
        if (upper < kFirstCdLetter || upper > 'Z') {
            return std::nullopt;
        }
        auto index = static_cast<std::size_t>(upper - kFirstCdLetter);
        std::lock_guard lock(m_mutex);
        if (index < m_images.size()) {
            return Drive {m_images[index], {}};
        }
        // With one image attached, 'e' becomes 'E' with index 1, then 0 after this subtraction:
        // the first kernel drive.
        index -= m_images.size();
        const auto& kernel = KernelDrivesLocked();
        if (index < kernel.size()) {
            return Drive {nullptr, kernel[index]};
        }
        return std::nullopt;
    }

    bool Attach(std::shared_ptr<const DiscImage> image, std::string& error)
    {
        std::lock_guard lock(m_mutex);
        // Kernel drives count too, since each needs a letter above the images. With two of them
        // the 21st image still fits (20 + 2 < 23) and the 22nd is refused.
        if (m_images.size() + KernelDrivesLocked().size() >= kLetterCount) {
            error = "no drive letter is left";
            return false;
        }
        m_images.push_back(std::move(image));
        return true;
    }

    void Reset(bool useKernelDrives)
    {
        std::lock_guard lock(m_mutex);
        m_images.clear();
        // nullopt makes the next use read the kernel's list again; an empty vector counts as
        // already read, which hides the drives.
        m_kernelDrives
            = useKernelDrives ? std::nullopt : std::optional<std::vector<std::string>>(std::in_place);
    }

private:
    // The caller must hold m_mutex and use the returned reference only while holding it, because
    // Reset replaces the vector.
    const std::vector<std::string>& KernelDrivesLocked()
    {
        if (!m_kernelDrives) {
            m_kernelDrives = KernelCdDrives();
        }
        return *m_kernelDrives;
    }

    std::mutex m_mutex;
    std::vector<std::shared_ptr<const DiscImage>> m_images;
    std::optional<std::vector<std::string>> m_kernelDrives; // read once, on first use
};

} // namespace

unsigned GetDriveType(std::string_view rootPath)
{
    if (rootPath.size() != 3 || rootPath[1] != ':' || rootPath[2] != '\\') {
        return DRIVE_NO_ROOT_DIR;
    }
    return DriveTable::Instance().Find(rootPath[0]) ? DRIVE_CDROM : DRIVE_NO_ROOT_DIR;
}

std::unique_ptr<CdDevice> OpenCdDrive(char letter)
{
    const auto drive = DriveTable::Instance().Find(letter);
    if (!drive) {
        return nullptr;
    }
    if (drive->image) {
        return ImageDevice::Open(drive->image);
    }
    return LinuxDevice::Open(drive->devicePath);
}

bool AttachImage(const std::string& cuePath)
{
    std::string error;
    auto image = DiscImage::Load(cuePath, error);
    // When Load fails, the || stops before Attach, so error still holds Load's reason.
    if (!image || !DriveTable::Instance().Attach(std::move(image), error)) {
        std::cerr << "tolvane: cd image: " << cuePath << " not attached: " << error << '\n';
        return false;
    }
    return true;
}

void ResetDriveTable(bool useKernelDrives)
{
    DriveTable::Instance().Reset(useKernelDrives);
}

} // namespace platform
