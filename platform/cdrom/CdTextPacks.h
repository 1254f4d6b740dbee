#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/cdrom/DiscFormat.h"

// Builds CD-Text as it is stored in a disc's lead-in: packs of 18 bytes (type, track, sequence
// number, block/character position, 12 text bytes, CRC), in blocks of up to eight languages.
namespace platform {

// One language block. texts[type - 0x80][i] is the text of pack type `type` for the disc (i = 0)
// or track i; missing or empty entries are written as empty texts while a type has any text.
// Double-byte blocks hold their texts as 2-byte characters (Shift-JIS); a text of odd length is
// padded with one zero byte.
struct CdTextBlock {
    std::uint8_t language = 0x09; // English, as the EBU language codes number it
    std::uint8_t characterCode = kCdTextCharsetLatin1;
    bool doubleByte = false;
    std::uint8_t firstTrack = 1;
    std::uint8_t lastTrack = 1;
    std::array<std::vector<std::string>, kCdTextTextTypes> texts;
};

// The CRC of a pack: CRC-16 with the polynomial x^16 + x^12 + x^5 + 1 over bytes 0 to 15, stored
// inverted and big-endian in bytes 16 and 17.
std::uint16_t CdTextCrc(std::span<const std::uint8_t> packBody);

// All packs of the blocks (block i gets block number i), each block ending with its three size
// information packs, sequence numbers running on across blocks. No reply header.
std::vector<std::uint8_t> BuildCdTextPacks(std::span<const CdTextBlock> blocks);

// The reply to a CD-Text READ TOC: 4-byte header (big-endian length without itself, two zero
// bytes) followed by the packs.
std::vector<std::uint8_t> CdTextReply(std::span<const std::uint8_t> packs);

} // namespace platform
