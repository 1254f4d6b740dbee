/*
 * Reads and writes Q sub-channel bytes: the replies that carry a disc code, and the formatted Q
 * that tells where a sector lies. The reading functions check length, format or mode, and digits
 * before they hand out a value, and give an empty string or nothing otherwise. The writing
 * functions zero the whole fixed-size buffer first and then fill in their fields, so bytes they do
 * not set, such as those after the ten Q bytes, stay zero. Both directions share the same offsets
 * and BCD helpers and must change together. No state is kept between calls.
 */
#include "platform/cdrom/SubChannel.h"

#include <algorithm>

#include "platform/cdrom/CdSector.h"

namespace platform {
namespace {

constexpr std::size_t kFormatAt = 4;
constexpr std::size_t kValidAt = 8; // the valid flag is bit 7
constexpr std::uint8_t kValidBit = 0x80;
constexpr std::size_t kCodeAt = 9;
constexpr std::size_t kIsrcTrackAt = 6;
// The length field counts what follows the 4-byte header: 24 - 4 = 20.
constexpr std::uint8_t kReplyDataLength = kSubChannelReplyBytes - 4;

std::optional<std::uint8_t> FromBcd(std::uint8_t bcd)
{
    // Each nibble must be a decimal digit: 0x59 gives 59, while 0x5A is refused.
    if ((bcd >> 4) > 9 || (bcd & 0xF) > 9)
        return std::nullopt;
    return static_cast<std::uint8_t>((bcd >> 4) * 10 + (bcd & 0xF));
}

std::uint8_t ToBcd(std::uint32_t value)
{
    // Only the last two decimal digits fit: 47 becomes 0x47, and 123 becomes 0x23.
    return static_cast<std::uint8_t>((value / 10 % 10) << 4 | value % 10);
}

std::optional<std::uint32_t> FramesOf(std::span<const std::uint8_t> msf)
{
    const auto m = FromBcd(msf[0]);
    const auto s = FromBcd(msf[1]);
    const auto f = FromBcd(msf[2]);
    // Minutes may run up to 99, the most that two BCD digits hold. At 75 frames a second, 00:02:16
    // gives 2 * 75 + 16 = 166.
    if (!m || !s || !f || *s > 59 || *f >= kCdSectorsPerSecond)
        return std::nullopt;
    return *m * kCdSectorsPerMinute + *s * kCdSectorsPerSecond + *f;
}

void PutFrames(std::uint32_t frames, std::span<std::uint8_t> msf)
{
    msf[0] = ToBcd(frames / kCdSectorsPerMinute);
    msf[1] = ToBcd(frames % kCdSectorsPerMinute / kCdSectorsPerSecond);
    msf[2] = ToBcd(frames % kCdSectorsPerSecond);
}

std::string CodeOfReply(std::span<const std::uint8_t> reply, std::uint8_t format, std::size_t length)
{
    // The size test comes first because it also covers the reads at the format and valid offsets,
    // which lie before the code.
    if (reply.size() < kCodeAt + length || reply[kFormatAt] != format || (reply[kValidAt] & kValidBit) == 0)
        return {};
    return {reinterpret_cast<const char*>(reply.data() + kCodeAt), length};
}

void PutHeader(std::uint8_t format, bool valid, std::span<std::uint8_t, kSubChannelReplyBytes> reply)
{
    std::fill(reply.begin(), reply.end(), 0);
    reply[3] = kReplyDataLength;
    reply[kFormatAt] = format;
    reply[kValidAt] = valid ? kValidBit : 0;
}

} // namespace

bool IsValidMcn(std::string_view text)
{
    return text.size() == kMcnDigits
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsValidIsrc(std::string_view text)
{
    return text.size() == kIsrcCharacters && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    });
}

std::string McnOfReply(std::span<const std::uint8_t> reply)
{
    std::string mcn = CodeOfReply(reply, kSubChannelMcn, kMcnDigits);
    if (!IsValidMcn(mcn) || mcn == std::string(kMcnDigits, '0'))
        return {};
    return mcn;
}

std::string IsrcOfReply(std::span<const std::uint8_t> reply)
{
    std::string isrc = CodeOfReply(reply, kSubChannelIsrc, kIsrcCharacters);
    return IsValidIsrc(isrc) && isrc != std::string(kIsrcCharacters, '0') ? isrc : std::string();
}

void PutMcnReply(std::string_view mcn, std::span<std::uint8_t, kSubChannelReplyBytes> reply)
{
    PutHeader(kSubChannelMcn, !mcn.empty(), reply);
    // A code that is too long is cut. One that is too short leaves zero bytes behind it, which
    // IsValidMcn refuses when the reply is read back.
    std::copy_n(mcn.begin(), std::min(mcn.size(), kMcnDigits), reply.begin() + kCodeAt);
}

void PutIsrcReply(
    std::uint8_t track, std::string_view isrc, std::span<std::uint8_t, kSubChannelReplyBytes> reply)
{
    PutHeader(kSubChannelIsrc, !isrc.empty(), reply);
    // Set after PutHeader, which would zero it again.
    reply[kIsrcTrackAt] = track;
    std::copy_n(isrc.begin(), std::min(isrc.size(), kIsrcCharacters), reply.begin() + kCodeAt);
}

std::optional<QPosition> PositionOfQ(std::span<const std::uint8_t> q)
{
    // Ten bytes are enough because the CRC is not looked at. The low nibble of byte 0 is the mode,
    // the high one the control bits.
    if (q.size() < 10 || (q[0] & 0xF) != kQModePosition)
        return std::nullopt;
    const auto track = FromBcd(q[1]);
    const auto index = FromBcd(q[2]);
    const auto relative = FramesOf(q.subspan(3, 3));
    const auto absolute = FramesOf(q.subspan(7, 3));
    if (!track || !index || !relative || !absolute)
        return std::nullopt;
    return QPosition {static_cast<std::uint8_t>(q[0] >> 4), *track, *index, *relative, *absolute};
}

std::optional<QPosition> PositionOfQAt(std::span<const std::uint8_t> q, std::uint32_t absolute)
{
    // A drive's Q may run a frame or two off the sector asked for.
    constexpr std::uint32_t kSlack = 2;
    const auto near = [absolute](const QPosition& p) {
        // The slack is added on both sides rather than subtracted: the values are unsigned, and
        // absolute - 2 would wrap for sectors 0 and 1.
        return p.absolute + kSlack >= absolute && p.absolute <= absolute + kSlack;
    };
    const auto bcd = PositionOfQ(q);
    if (bcd && near(*bcd))
        return bcd;
    // Binary numbers can pass as BCD. Second 16 is sent as 0x10, which BCD reads as 10: for sector
    // 1200 (00:16:00) that gives 750, too far off, while the binary reading gives 1200 and is
    // taken.
    if (q.size() >= 10 && (q[0] & 0xF) == kQModePosition) {
        const QPosition binary {static_cast<std::uint8_t>(q[0] >> 4), q[1], q[2],
            q[3] * kCdSectorsPerMinute + q[4] * kCdSectorsPerSecond + q[5],
            q[7] * kCdSectorsPerMinute + q[8] * kCdSectorsPerSecond + q[9]};
        if (near(binary))
            return binary;
    }
    // Neither reading is near, so the BCD one is returned as it is, possibly empty. A result
    // therefore does not prove that the Q belongs to the sector asked for.
    return bcd;
}

void PutPositionQ(const QPosition& position, std::span<std::uint8_t, kFormattedQBytes> q)
{
    std::fill(q.begin(), q.end(), 0);
    q[0] = static_cast<std::uint8_t>(position.control << 4 | kQModePosition);
    q[1] = ToBcd(position.track);
    q[2] = ToBcd(position.index);
    PutFrames(position.relative, q.subspan(3, 3));
    PutFrames(position.absolute, q.subspan(7, 3));
}

void PutCatalogQ(std::uint8_t control, std::uint32_t absolute, std::span<std::uint8_t, kFormattedQBytes> q)
{
    std::fill(q.begin(), q.end(), 0);
    q[0] = static_cast<std::uint8_t>(control << 4 | kQModeCatalog);
    // Sector 1234 leaves 1234 % 75 = 34, stored as 0x34. The catalogue digits in bytes 1 to 7 stay
    // zero.
    q[9] = ToBcd(absolute % kCdSectorsPerSecond); // a catalogue frame keeps only the frame number
}

} // namespace platform
