#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/cdrom/CdDevice.h"

// Command blocks of the MMC commands that a kernel CD drive is sent through SG_IO, the size of
// one audio read, and the text of a drive's sense reply. Kept apart from the device so that the bytes can be
// checked without a drive.
namespace platform {

inline constexpr std::uint8_t kMmcReadToc = 0x43;
inline constexpr std::uint8_t kMmcReadCd = 0xBE;
inline constexpr std::uint8_t kMmcInquiry = 0x12;
inline constexpr std::uint8_t kMmcReadSubChannel = 0x42;
// Standard INQUIRY data up to the product revision.
inline constexpr std::uint16_t kInquiryBytes = 36;

// READ TOC/PMA/ATIP (10 bytes): format in byte 2, MSF bit in byte 1, session or track in byte 6,
// allocation length big-endian in bytes 7 and 8.
std::array<std::uint8_t, 10> ReadTocCommand(const TocRequest& request, std::uint16_t allocationLength);

// READ CD (12 bytes) of `count` CD-DA sectors from `lba`: expected sector type CD-DA, user data
// only (all 2352 bytes of an audio sector), no subchannel.
std::array<std::uint8_t, 12> ReadCdCommand(std::uint32_t lba, std::uint32_t count);

// READ CD (12 bytes) of one CD-DA sector's formatted Q sub-channel alone (16 bytes, no user data).
std::array<std::uint8_t, 12> ReadCdSubQCommand(std::uint32_t lba);

// READ SUB-CHANNEL (10 bytes) of the Q channel in `format` (of `track` for the ISRC).
std::array<std::uint8_t, 10> ReadSubChannelCommand(
    std::uint8_t format, std::uint8_t track, std::uint16_t allocationLength);

// INQUIRY (6 bytes) for the standard data, `allocationLength` bytes.
std::array<std::uint8_t, 6> InquiryCommand(std::uint16_t allocationLength);

// "VENDOR MODEL" from standard INQUIRY data (vendor in bytes 8 to 15, product in 16 to 31), each
// without its trailing blanks; printable ASCII only. Empty when the reply is too short.
std::string InquiryDriveName(std::span<const std::uint8_t> data);

// True when a CD-Text reply (at least its 2-byte length arrived) holds no whole pack: how many
// drives answer for a disc without CD-Text, where others refuse the command.
bool IsEmptyCdTextReply(std::span<const std::uint8_t> received);

// How many CD-DA sectors one READ CD may ask for when the kernel takes at most `maxTransferBytes`
// in one request: between 1 and `maxSectors`.
std::uint32_t ReadCdSectorsPerCommand(std::size_t maxTransferBytes, std::uint32_t maxSectors);

// "sense key 2 (not ready), ASC 3A/00 (medium not present)" from fixed or descriptor sense data.
std::string DescribeSense(std::span<const std::uint8_t> sense);

// "status 02 (check condition), host 0, driver 8": how an SG_IO request ended, with the SCSI
// status byte and the kernel's host and driver codes.
std::string DescribeTransportStatus(unsigned status, unsigned host, unsigned driver);

} // namespace platform
