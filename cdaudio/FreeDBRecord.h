#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading a CDDB database entry (the reply to "cddb read") into title rows.
namespace cdaudio {

// Rows by CD-Text pack type 0x80 + row; index 0 is the disc, index i track i.
inline constexpr std::size_t kTitleRowCount = 16;
using TitleRows = std::array<std::vector<std::string>, kTitleRowCount>;

inline constexpr std::size_t kTitleRow = 0; // 0x80: DTITLE's title, TTITLEn
inline constexpr std::size_t kPerformerRow = 1; // 0x81: DTITLE's performer
inline constexpr std::size_t kSongwriterRow = 2; // 0x82: EXTTn
inline constexpr std::size_t kComposerRow = 3; // 0x83: EXTTn as well
inline constexpr std::size_t kGenreRow = 7; // 0x87: DGENRE

// Parses a read reply for a disc of `trackCount` tracks. Nothing unless the reply has a
// "DISCID=" and a "DTITLE=" line, each ended by "\r\n"; otherwise every row has
// trackCount + 1 entries, empty where the entry said nothing. Keys are found anywhere in the
// text; a repeated TTITLE or EXTT keeps its last value, DTITLE and DGENRE their first. Track
// indexes that do not name a track of the disc are ignored. Bytes are kept as received.
std::optional<TitleRows> ParseFreeDBRecord(std::string_view reply, std::size_t trackCount);

} // namespace cdaudio
