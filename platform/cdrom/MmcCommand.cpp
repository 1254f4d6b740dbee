/*
 * Encodes SCSI and MMC commands as byte arrays and turns what a drive sends back into values or
 * readable text. It does no input or output and keeps no state. Each builder starts from zeros, so
 * fields it does not name go out as 0, and numbers wider than a byte are stored high byte first.
 * The array's size is the command length, which the sender takes from it. The decoding functions
 * check the length of the reply before reading its fields, since a drive may send less than was
 * asked for.
 */
#include "platform/cdrom/MmcCommand.h"

#include <algorithm>
#include <cstdio>

#include "platform/cdrom/DiscFormat.h"

namespace platform {
namespace {

constexpr std::uint8_t kSectorTypeCdda = 1 << 2; // expected sector type 001b in bits 2 to 4
constexpr std::uint8_t kUserData = 0x10;
constexpr std::uint8_t kSubChannelFormattedQ = 0x02; // sub-channel selection 010b
constexpr std::uint8_t kSubQ = 0x40; // READ SUB-CHANNEL: return Q data

const char* SenseKeyName(unsigned key)
{
    static const char* const kNames[]
        = {"no sense", "recovered error", "not ready", "medium error", "hardware error", "illegal request",
            "unit attention", "data protect", "blank check", "vendor specific", "copy aborted",
            "aborted command", "obsolete", "volume overflow", "miscompare", "reserved"};
    // The mask keeps the index within the sixteen names for any input.
    return kNames[key & 0xF];
}

// Null when the pair is not listed; DescribeSense then prints the numbers alone. Both codes must
// match, since the second often holds the useful part: 3A/01 is a closed tray, 3A/02 an open one.
const char* AdditionalSenseName(unsigned asc, unsigned ascq)
{
    struct Entry {
        unsigned asc;
        unsigned ascq;
        const char* name;
    };
    static constexpr Entry kEntries[] = {
        {0x04, 0x01, "becoming ready"},
        {0x11, 0x05, "L-EC uncorrectable error"},
        {0x11, 0x00, "unrecovered read error"},
        {0x20, 0x00, "invalid command operation code"},
        {0x21, 0x00, "logical block address out of range"},
        {0x24, 0x00, "invalid field in CDB"},
        {0x28, 0x00, "medium may have changed"},
        {0x30, 0x02, "cannot read medium, incompatible format"},
        {0x3A, 0x00, "medium not present"},
        {0x3A, 0x01, "medium not present, tray closed"},
        {0x3A, 0x02, "medium not present, tray open"},
        {0x64, 0x00, "illegal mode for this track"},
    };
    for (const auto& entry : kEntries) {
        if (entry.asc == asc && entry.ascq == ascq) {
            return entry.name;
        }
    }
    return nullptr;
}

// SCSI status bytes and the kernel's host codes (DID_*) that a user can act on.
constexpr unsigned kStatusCheckCondition = 0x02;
constexpr unsigned kStatusBusy = 0x08;

// Null for codes without a name, including 0, which stands for no host error.
const char* HostStatusName(unsigned host)
{
    switch (host) {
    case 0x01:
        return "no connection to the drive";
    case 0x02:
        return "bus busy";
    case 0x03:
        return "timed out";
    case 0x05:
        return "aborted";
    case 0x08:
        return "bus reset";
    default:
        return nullptr;
    }
}

} // namespace

std::array<std::uint8_t, 10> ReadTocCommand(const TocRequest& request, std::uint16_t allocationLength)
{
    std::array<std::uint8_t, 10> cdb {};
    cdb[0] = kMmcReadToc;
    cdb[1] = request.msf ? 0x02 : 0x00;
    // The format has only the low four bits of this byte.
    cdb[2] = request.format & 0x0F;
    cdb[6] = request.sessionTrack;
    // A length of 804 is 0x0324 and goes out as 03 24.
    cdb[7] = static_cast<std::uint8_t>(allocationLength >> 8);
    cdb[8] = static_cast<std::uint8_t>(allocationLength & 0xFF);
    return cdb;
}

// The sector number takes four bytes and the count three: sector 0x00012345 becomes 00 01 23 45
// and 32 sectors become 00 00 20. A count above 0xFFFFFF would lose its top byte.
std::array<std::uint8_t, 12> ReadCdCommand(std::uint32_t lba, std::uint32_t count)
{
    std::array<std::uint8_t, 12> cdb {};
    cdb[0] = kMmcReadCd;
    cdb[1] = kSectorTypeCdda;
    cdb[2] = static_cast<std::uint8_t>(lba >> 24);
    cdb[3] = static_cast<std::uint8_t>(lba >> 16);
    cdb[4] = static_cast<std::uint8_t>(lba >> 8);
    cdb[5] = static_cast<std::uint8_t>(lba);
    cdb[6] = static_cast<std::uint8_t>(count >> 16);
    cdb[7] = static_cast<std::uint8_t>(count >> 8);
    cdb[8] = static_cast<std::uint8_t>(count);
    // For CD-DA the user data is the whole sector, so no header or error-correction fields are
    // selected.
    cdb[9] = kUserData;
    return cdb;
}

// Reuses the audio command for one sector, then changes what is returned; the expected sector type
// stays CD-DA.
std::array<std::uint8_t, 12> ReadCdSubQCommand(std::uint32_t lba)
{
    std::array<std::uint8_t, 12> cdb = ReadCdCommand(lba, 1);
    cdb[9] = 0; // no user data: the Q alone
    cdb[10] = kSubChannelFormattedQ;
    return cdb;
}

std::array<std::uint8_t, 10> ReadSubChannelCommand(
    std::uint8_t format, std::uint8_t track, std::uint16_t allocationLength)
{
    std::array<std::uint8_t, 10> cdb {};
    cdb[0] = kMmcReadSubChannel;
    cdb[2] = kSubQ;
    cdb[3] = format;
    cdb[6] = track;
    cdb[7] = static_cast<std::uint8_t>(allocationLength >> 8);
    cdb[8] = static_cast<std::uint8_t>(allocationLength & 0xFF);
    return cdb;
}

std::array<std::uint8_t, 6> InquiryCommand(std::uint16_t allocationLength)
{
    std::array<std::uint8_t, 6> cdb {};
    cdb[0] = kMmcInquiry;
    cdb[3] = static_cast<std::uint8_t>(allocationLength >> 8);
    cdb[4] = static_cast<std::uint8_t>(allocationLength);
    return cdb;
}

// Reads the vendor from bytes 8 to 15 and the product from 16 to 31. A reply that ends before byte
// 32 gives an empty name, not a partial one.
std::string InquiryDriveName(std::span<const std::uint8_t> data)
{
    constexpr std::size_t kVendorAt = 8;
    constexpr std::size_t kProductAt = 16;
    constexpr std::size_t kProductEnd = 32;
    if (data.size() < kProductEnd) {
        return {};
    }
    // Fields are blank-padded ASCII; anything else a drive puts there is not worth showing.
    const auto field = [&](std::size_t from, std::size_t to) {
        std::string text;
        for (std::size_t i = from; i < to; ++i) {
            const auto c = static_cast<char>(data[i]);
            text += data[i] >= 0x20 && data[i] < 0x7F ? c : ' ';
        }
        // For an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole text is erased. The min on the next line then turns the npos of the empty text
        // into a valid position.
        text.erase(text.find_last_not_of(' ') + 1);
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        return text;
    };
    const std::string vendor = field(kVendorAt, kProductAt);
    const std::string product = field(kProductAt, kProductEnd);
    // The space goes in only between two non-empty parts.
    return vendor.empty() || product.empty() ? vendor + product : vendor + " " + product;
}

bool IsEmptyCdTextReply(std::span<const std::uint8_t> received)
{
    // The length counts the two reserved header bytes and the 18-byte packs after them.
    constexpr std::size_t kHeaderAfterLength = 2;
    // Without the complete length field nothing can be said about the reply, so it does not count
    // as empty.
    if (received.size() < 2) {
        return false;
    }
    const std::size_t length = std::size_t {received[0]} << 8 | received[1];
    // The length field does not count itself. A length of 2 means header only, while 20 is the
    // least that holds one pack.
    return length < kHeaderAfterLength + kCdTextPackBytes;
}

std::uint32_t ReadCdSectorsPerCommand(std::size_t maxTransferBytes, std::uint32_t maxSectors)
{
    const std::size_t fit = maxTransferBytes / kCdSectorBytes;
    // At 65536 bytes 27 sectors fit. The result is never 0, even when not one sector fits, so a
    // caller's loop can advance; raising maxSectors to at least 1 also keeps the clamp's bounds in
    // order.
    return static_cast<std::uint32_t>(
        std::clamp<std::size_t>(fit, 1, std::max<std::uint32_t>(maxSectors, 1)));
}

// Gives as much as the bytes allow: the form, then the key, then the additional codes with a name
// if known. Fixed data with key 2 and codes 3A 01 reads "sense key 2 (not ready), ASC 3A/01
// (medium not present, tray closed)".
std::string DescribeSense(std::span<const std::uint8_t> sense)
{
    if (sense.empty()) {
        return "no sense data";
    }
    // The top bit is not part of the response code and would spoil the comparisons below.
    const unsigned code = sense[0] & 0x7F;
    const bool fixed = code == 0x70 || code == 0x71;
    char text[96];
    if (!fixed && code != 0x72 && code != 0x73) {
        std::snprintf(text, sizeof text, "sense data of unknown form %02X", code);
        return text;
    }
    // Where the key and the additional sense code stand in fixed and in descriptor sense data.
    const std::size_t keyAt = fixed ? 2 : 1;
    const std::size_t ascAt = fixed ? 12 : 2;
    if (sense.size() <= keyAt) {
        return "sense data of " + std::to_string(sense.size()) + " bytes, without a sense key";
    }
    const unsigned key = sense[keyAt] & 0xF;
    std::snprintf(text, sizeof text, "sense key %X (%s)", key, SenseKeyName(key));
    std::string result = text;
    // Some drives send fixed sense data shorter than the 18 bytes of the standard.
    if (sense.size() <= ascAt + 1) {
        return result + ", no ASC in " + std::to_string(sense.size()) + " bytes";
    }
    const unsigned asc = sense[ascAt];
    const unsigned ascq = sense[ascAt + 1];
    std::snprintf(text, sizeof text, ", ASC %02X/%02X", asc, ascq);
    result += text;
    if (const char* name = AdditionalSenseName(asc, ascq)) {
        result += std::string(" (") + name + ")";
    }
    return result;
}

// Shows the three results side by side, because a command can fail in the drive, the host adapter
// or the driver. Status 2 with host 3 and driver 0 reads "status 02 (check condition), host 3
// (timed out), driver 0".
std::string DescribeTransportStatus(unsigned status, unsigned host, unsigned driver)
{
    char text[64];
    std::snprintf(text, sizeof text, "status %02X", status);
    std::string result = text;
    if (status == kStatusCheckCondition) {
        result += " (check condition)";
    } else if (status == kStatusBusy) {
        result += " (busy)";
    }
    result += ", host " + std::to_string(host);
    if (const char* name = HostStatusName(host)) {
        result += std::string(" (") + name + ")";
    }
    return result + ", driver " + std::to_string(driver);
}

} // namespace platform
