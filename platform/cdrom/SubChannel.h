#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What a drive answers about the Q sub-channel: READ SUB-CHANNEL's catalogue number and ISRC
// replies, and the formatted Q of one sector that READ CD returns. One home for their layouts, for
// the drives that send them, the images that make them and the CD code that reads them.
namespace platform {

// READ SUB-CHANNEL formats.
inline constexpr std::uint8_t kSubChannelMcn = 0x02;
inline constexpr std::uint8_t kSubChannelIsrc = 0x03;
// Both replies: a 4-byte header and 20 bytes of data.
inline constexpr std::size_t kSubChannelReplyBytes = 24;
// The formatted Q that READ CD returns for one sector: the ten Q bytes, then CRC and padding.
inline constexpr std::size_t kFormattedQBytes = 16;

// Q-channel modes (the ADR nibble).
inline constexpr std::uint8_t kQModePosition = 1;
inline constexpr std::uint8_t kQModeCatalog = 2;
inline constexpr std::uint8_t kQModeIsrc = 3;

inline constexpr std::size_t kMcnDigits = 13;
inline constexpr std::size_t kIsrcCharacters = 12;

// Where a sector lies, from a mode-1 Q: its track and index, the time relative to the track's
// INDEX 01 (counting down through the gap before it) and the absolute address, in frames.
struct QPosition {
    std::uint8_t control = 0;
    std::uint8_t track = 0;
    std::uint8_t index = 0;
    std::uint32_t relative = 0;
    std::uint32_t absolute = 0;
};

// 13 digits.
bool IsValidMcn(std::string_view text);
// 12 characters of A-Z and 0-9.
bool IsValidIsrc(std::string_view text);

// The catalogue number of a format-2 reply; empty when the drive marks it invalid, the reply is
// short or the digits are junk (an all-zero number counts as none: discs without one carry it).
std::string McnOfReply(std::span<const std::uint8_t> reply);
// The ISRC of a format-3 reply; empty when marked invalid, short, all zeros or not 12 characters
// A-Z/0-9.
std::string IsrcOfReply(std::span<const std::uint8_t> reply);

// The replies a drive sends: a valid flag and the code as it is given (the images' side).
void PutMcnReply(std::string_view mcn, std::span<std::uint8_t, kSubChannelReplyBytes> reply);
void PutIsrcReply(
    std::uint8_t track, std::string_view isrc, std::span<std::uint8_t, kSubChannelReplyBytes> reply);

// The position a formatted Q gives (its numbers are BCD, as on the disc); nothing for a Q of
// another mode or with digits that are not BCD.
std::optional<QPosition> PositionOfQ(std::span<const std::uint8_t> q);
// The same for the Q of the sector at `absolute`: some drives send the numbers in binary, which
// the absolute address tells apart; the BCD reading wins where both fit.
std::optional<QPosition> PositionOfQAt(std::span<const std::uint8_t> q, std::uint32_t absolute);
// A formatted Q of mode 1 for a position, or of mode 2 (catalogue) carrying only the absolute frame.
void PutPositionQ(const QPosition& position, std::span<std::uint8_t, kFormattedQBytes> q);
void PutCatalogQ(std::uint8_t control, std::uint32_t absolute, std::span<std::uint8_t, kFormattedQBytes> q);

} // namespace platform
