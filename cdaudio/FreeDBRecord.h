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

// Parses a read reply (see XmcdRecord.h) for a disc of `trackCount` tracks. Nothing unless the
// entry has a DISCID and a DTITLE line; otherwise every row has trackCount + 1 entries, empty where
// the entry said nothing. DTITLE "performer / title" fills performer and title; without " / " it
// names both. On a disc whose performer is "Various" (any case), a track title "artist / title"
// gives the track its performer; its title keeps the whole text. Track numbers beyond the disc are
// ignored. Escapes are decoded; the character set is left as the server sent it.
std::optional<TitleRows> ParseFreeDBRecord(std::string_view reply, std::size_t trackCount);

// The rows' texts decoded to UTF-8 by the rule of the protocol level the server was asked at.
void DecodeTitleRows(TitleRows& rows, int protoLevel);

} // namespace cdaudio
