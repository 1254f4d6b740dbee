#pragma once

#include <cstddef>
#include <cstdint>

// The formats a disc's lead-in keeps and a drive answers in: the full table of contents and the
// CD-Text packs, as READ TOC returns them. One home for their numbers, for the readers and for the
// disc images that build them.
namespace platform {

// READ TOC formats.
inline constexpr std::uint8_t kTocFormatFullToc = 0x2;
inline constexpr std::uint8_t kTocFormatCdText = 0x5;

// A READ TOC reply: a 4-byte header (big-endian length without its own two bytes, then two bytes).
inline constexpr std::size_t kTocHeaderBytes = 4;

// Full TOC descriptors: session, ADR/control, TNO, POINT, ATIME, zero, PTIME.
inline constexpr std::size_t kTocDescriptorBytes = 11;
inline constexpr std::uint8_t kTocPointFirstTrack = 0xA0;
inline constexpr std::uint8_t kTocPointLastTrack = 0xA1;
inline constexpr std::uint8_t kTocPointLeadOut = 0xA2;
inline constexpr std::uint8_t kTocPointNextSession = 0xB0;
inline constexpr std::uint8_t kAdrPosition = 0x1; // Q-channel mode 1: position
inline constexpr std::uint8_t kAdrMultiSession = 0x5;
inline constexpr std::uint8_t kControlData = 0x4; // the control nibble's bit of a data track
inline constexpr int kMaxTrackNumber = 99;

// CD-Text packs: type, track, sequence number, block/character position, 12 text bytes, CRC.
inline constexpr std::size_t kCdTextPackBytes = 18;
inline constexpr std::size_t kCdTextPayloadOffset = 4;
inline constexpr std::size_t kCdTextPayloadBytes = 12;
inline constexpr std::uint8_t kCdTextFirstType = 0x80;
inline constexpr std::uint8_t kCdTextSizeInfoType = 0x8F; // the last type
inline constexpr std::size_t kCdTextTypes = 16; // 0x80 to 0x8F
inline constexpr std::size_t kCdTextTextTypes = 15; // 0x80 to 0x8E; 0x8F is the size information
inline constexpr std::uint8_t kCdTextDoubleByteFlag = 0x80; // in the block/character position byte

// Character codes of a block's size information.
inline constexpr std::uint8_t kCdTextCharsetLatin1 = 0x00;
inline constexpr std::uint8_t kCdTextCharsetMsJis = 0x80;

} // namespace platform
