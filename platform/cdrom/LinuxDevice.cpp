/*
 * Drives a CD-ROM drive through Linux ioctls on one descriptor, which the device owns until it is
 * destroyed. Commands built by the MmcCommand functions all go through SendRead, which sorts the
 * outcome into done, failed by the drive or refused by the kernel. ReadCdda depends on that
 * difference: a refusal sends the same sectors through CDROMREADAUDIO, a failure ends the read.
 * Two flags carry knowledge between calls and are never cleared: one skips SG_IO for audio, the
 * other silences repeated complaints about Q reads.
 */
#include "platform/cdrom/LinuxDevice.h"

#include <fcntl.h>
#include <grp.h>
#include <linux/cdrom.h>
#include <linux/fs.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "platform/cdrom/MmcCommand.h"
#include "platform/cdrom/SubChannel.h"

namespace platform {
namespace {

constexpr unsigned kCommandTimeoutMs = 30000; // a drive spinning up may take several seconds
// Both the ceiling on one READ CD and the value used when the queue's limit cannot be learned.
constexpr std::uint32_t kSectorsPerCommand = 32;
constexpr std::uint32_t kSectorsPerAudioIoctl = 75; // what the kernel accepts in one CDROMREADAUDIO
constexpr std::size_t kBlockLayerSectorBytes = 512; // the unit of the queue's limits

// READ CD sectors per request: the kernel refuses an SG_IO transfer beyond the queue's limit,
// which some drives and bridges set below 32 audio sectors.
std::uint32_t SectorsPerCommand(int fd)
{
    unsigned short maxSectors = 0;
    if (::ioctl(fd, BLKSECTGET, &maxSectors) < 0 || maxSectors == 0) {
        return kSectorsPerCommand;
    }
    // A limit of 128 units is 65536 bytes, which holds 27 audio sectors; 256 units would hold 55
    // and is cut to 32.
    return ReadCdSectorsPerCommand(std::size_t {maxSectors} * kBlockLayerSectorBytes, kSectorsPerCommand);
}

// Who may read the drive, for a user who may not: its group, by name where it has one.
std::string AccessHint(const std::string& path)
{
    struct stat info { };
    // Without the file's owner data there is no hint, and the caller's message stands without it.
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    // The number serves as the fallback when the group has no entry or the lookup fails. A found
    // name points into the local buffer, so it is copied into the string before returning.
    std::string group = std::to_string(info.st_gid);
    std::vector<char> names(4096);
    struct group entry { };
    struct group* found = nullptr;
    if (::getgrgid_r(info.st_gid, &entry, names.data(), names.size(), &found) == 0 && found != nullptr) {
        group = found->gr_name;
    }
    return " (reading a disc needs read access to " + path + ", usually by membership of its group " + group
        + ")";
}

} // namespace

// Takes over fd: from here on the destructor closes it, and the caller must not.
LinuxDevice::LinuxDevice(std::string path, int fd, std::uint32_t sectorsPerCommand)
    : m_path(std::move(path))
    , m_fd(fd)
    , m_sectorsPerCommand(sectorsPerCommand)
{
}

LinuxDevice::~LinuxDevice()
{
    ::close(m_fd);
}

// Null only when the path cannot be opened. A drive that does not answer INQUIRY is still
// returned, with an empty name.
std::unique_ptr<LinuxDevice> LinuxDevice::Open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved first because both the stream output and AccessHint's own system calls may change
        // errno.
        const int error = errno;
        std::cerr << "tolvane: cd drive: " << path << ": open failed: " << std::strerror(error)
                  << (error == EACCES || error == EPERM ? AccessHint(path) : std::string()) << '\n';
        return nullptr;
    }
    // Built before the first command is sent, since SendRead is a member and needs the descriptor.
    std::unique_ptr<LinuxDevice> device(new LinuxDevice(path, fd, SectorsPerCommand(fd)));
    std::array<std::uint8_t, kInquiryBytes> inquiry {};
    std::size_t received = 0;
    if (device->SendRead(InquiryCommand(kInquiryBytes), inquiry, received, "INQUIRY", true)
        == SgResult::Done) {
        device->m_name = InquiryDriveName(std::span(inquiry).first(received));
    }
    return device;
}

// Refused means the ioctl itself failed; Failed means it completed but reported an error in
// status, host or driver. In both cases received stays 0.
LinuxDevice::SgResult LinuxDevice::SendRead(std::span<const std::uint8_t> cdb, std::span<std::uint8_t> data,
    std::size_t& received, const char* what, bool quiet)
{
    received = 0;
    // Must outlive the ioctl, which writes the sense data through io.sbp; io.sb_len_wr then tells
    // how much of it is valid.
    std::array<std::uint8_t, 32> sense {};
    sg_io_hdr_t io {};
    io.interface_id = 'S';
    io.dxfer_direction = SG_DXFER_FROM_DEV;
    io.cmd_len = static_cast<unsigned char>(cdb.size());
    // The header's field is not const, but the command bytes are only read.
    io.cmdp = const_cast<unsigned char*>(cdb.data());
    io.mx_sb_len = static_cast<unsigned char>(sense.size());
    io.sbp = sense.data();
    io.dxferp = data.data();
    io.dxfer_len = static_cast<unsigned int>(data.size());
    io.timeout = kCommandTimeoutMs;
    if (::ioctl(m_fd, SG_IO, &io) < 0) {
        const int error = errno;
        // Leaves before m_sgUnsupported can be set, so a quiet request that is refused does not
        // change how audio is read later.
        if (quiet) {
            return SgResult::Refused;
        }
        // These errors are taken as the device not supporting SG_IO, and later audio reads go
        // straight to the kernel's ioctl. Other errors leave the flag alone, so the next batch
        // tries READ CD again.
        if (error == ENOTTY || error == EINVAL) {
            m_sgUnsupported = true;
        }
        std::cerr << "tolvane: cd drive: " << m_path << ": " << what
                  << ": SG_IO failed: " << std::strerror(error) << '\n';
        return SgResult::Refused;
    }
    // A successful ioctl only says that the command was carried through; the drive's own error
    // shows up here.
    if ((io.info & SG_INFO_OK_MASK) != SG_INFO_OK) {
        if (quiet) {
            return SgResult::Failed;
        }
        std::cerr << "tolvane: cd drive: " << m_path << ": " << what << ": "
                  << DescribeTransportStatus(io.status, io.host_status, io.driver_status) << ", "
                  << DescribeSense(std::span(sense).first(std::min<std::size_t>(io.sb_len_wr, sense.size())))
                  << '\n';
        return SgResult::Failed;
    }
    // A bridge may report more left over than was asked; nothing arrived then.
    const std::size_t resid = io.resid > 0 ? static_cast<std::size_t>(io.resid) : 0;
    // With 804 bytes asked for and 800 left over, received is 4. A negative leftover counts as
    // none.
    received = data.size() - std::min(resid, data.size());
    return SgResult::Done;
}

bool LinuxDevice::ReadToc(const TocRequest& request, std::span<std::uint8_t> reply, std::size_t& returned)
{
    // The command's length field has 16 bits, so a buffer of 70000 bytes is offered to the drive
    // as 65535.
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(reply.size(), 0xFFFF));
    const auto cdb = ReadTocCommand(request, length);
    const std::string what
        = "READ TOC format " + std::to_string(request.format) + " of " + std::to_string(length) + " bytes";
    if (SendRead(cdb, reply.first(length), returned, what.c_str()) != SgResult::Done) {
        return false;
    }
    // A disc without CD-Text is refused, as the CD code expects of a drive, also where the drive
    // answers with an empty reply; like the refusal, that is no fault worth a line on stderr.
    if (request.format == kTocFormatCdText && IsEmptyCdTextReply(reply.first(returned))) {
        // SendRead has already stored the length of the empty reply; a refusal must report nothing
        // returned.
        returned = 0;
        return false;
    }
    return true;
}

// Works in batches and stops at the first that fails; earlier batches remain in out.
bool LinuxDevice::ReadCdda(std::uint32_t lba, std::uint32_t count, std::span<std::uint8_t> out)
{
    if (out.size() / kCdSectorBytes < count) {
        std::cerr << "tolvane: cd drive: " << m_path << ": read of " << count << " sectors into "
                  << out.size() << " bytes\n";
        return false;
    }
    std::uint8_t* at = out.data();
    while (count > 0) {
        // The batch size is at least 1 whichever way SectorsPerCommand found it, so each round
        // makes progress.
        const std::uint32_t n = std::min(count, m_sectorsPerCommand);
        const std::size_t bytes = std::size_t {n} * kCdSectorBytes;
        if (m_sgUnsupported) {
            if (!ReadAudioIoctl(lba, n, at)) {
                return false;
            }
        } else {
            const auto cdb = ReadCdCommand(lba, n);
            const std::string what = "READ CD of " + std::to_string(n) + " sectors at " + std::to_string(lba);
            std::size_t received = 0;
            const SgResult result = SendRead(cdb, std::span(at, bytes), received, what.c_str());
            // The drive has seen this command and reported an error, so the kernel's audio read is
            // not tried for it.
            if (result == SgResult::Failed) {
                return false;
            }
            // The kernel's own audio read splits the request as its queue needs.
            if (result == SgResult::Refused) {
                if (!ReadAudioIoctl(lba, n, at)) {
                    return false;
                }
            } else if (received != bytes) {
                // A short transfer would leave part of the buffer unwritten, so it fails the whole
                // read.
                std::cerr << "tolvane: cd drive: " << m_path << ": " << what << " gave " << received << " of "
                          << bytes << " bytes\n";
                return false;
            }
        }
        at += bytes;
        lba += n;
        count -= n;
    }
    return true;
}

// Hands the drive's reply on as it came; unlike ReadToc, it does not check for an empty one.
bool LinuxDevice::ReadSubChannel(
    std::uint8_t format, std::uint8_t track, std::span<std::uint8_t> reply, std::size_t& returned)
{
    const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(reply.size(), 0xFFFF));
    const auto cdb = ReadSubChannelCommand(format, track, length);
    const std::string what
        = "READ SUB-CHANNEL format " + std::to_string(format) + " of track " + std::to_string(track);
    return SendRead(cdb, reply.first(length), returned, what.c_str()) == SgResult::Done;
}

bool LinuxDevice::ReadSubQ(std::uint32_t lba, std::span<std::uint8_t> q)
{
    if (q.size() < kFormattedQBytes)
        return false;
    const auto cdb = ReadCdSubQCommand(lba);
    const std::string what = "READ CD of the Q sub-channel at " + std::to_string(lba);
    std::size_t received = 0;
    // A search for the gaps asks for many sectors: a drive that refuses is named once.
    const bool quiet = m_subQRefusalTold;
    // Exactly one formatted Q is asked for, and a shorter reply counts as not read.
    const bool read
        = SendRead(cdb, q.first(kFormattedQBytes), received, what.c_str(), quiet) == SgResult::Done
        && received == kFormattedQBytes;
    m_subQRefusalTold = m_subQRefusalTold || !read;
    return read;
}

// ReadCdda passes batches of at most 32 sectors, below the limit of 75, so for its calls the loop
// runs once. The splitting matters for a larger count.
bool LinuxDevice::ReadAudioIoctl(std::uint32_t lba, std::uint32_t count, std::uint8_t* out)
{
    while (count > 0) {
        const std::uint32_t n = std::min(count, kSectorsPerAudioIoctl);
        cdrom_read_audio request {};
        // The address is a union; addr_format must name the member that was filled, here a logical
        // sector number.
        request.addr.lba = static_cast<int>(lba);
        request.addr_format = CDROM_LBA;
        request.nframes = static_cast<int>(n);
        request.buf = out;
        if (::ioctl(m_fd, CDROMREADAUDIO, &request) < 0) {
            const int error = errno; // before the stream's own calls
            std::cerr << "tolvane: cd drive: " << m_path << ": CDROMREADAUDIO of " << n << " sectors at "
                      << lba << " failed: " << std::strerror(error) << '\n';
            return false;
        }
        out += std::size_t {n} * kCdSectorBytes;
        lba += n;
        count -= n;
    }
    return true;
}

// The argument is passed by value, which suits requests that take a plain number or ignore it. It
// must not be used for a request that expects a pointer to a structure.
bool LinuxDevice::SimpleIoctl(unsigned long request, unsigned long argument, const char* what)
{
    if (::ioctl(m_fd, request, argument) < 0) {
        const int error = errno; // before the stream's own calls
        std::cerr << "tolvane: cd drive: " << m_path << ": " << what << " failed: " << std::strerror(error)
                  << '\n';
        return false;
    }
    return true;
}

bool LinuxDevice::SetMediaRemoval(bool prevent)
{
    // The label includes the argument so that a failure message tells locking from unlocking.
    return SimpleIoctl(CDROM_LOCKDOOR, prevent ? 1 : 0, prevent ? "CDROM_LOCKDOOR 1" : "CDROM_LOCKDOOR 0");
}

bool LinuxDevice::PauseAudio()
{
    return SimpleIoctl(CDROMPAUSE, 0, "CDROMPAUSE");
}

bool LinuxDevice::ResumeAudio()
{
    return SimpleIoctl(CDROMRESUME, 0, "CDROMRESUME");
}

bool LinuxDevice::StopAudio()
{
    return SimpleIoctl(CDROMSTOP, 0, "CDROMSTOP");
}

} // namespace platform
