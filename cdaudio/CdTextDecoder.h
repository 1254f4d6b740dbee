#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "cdaudio/TitleTable.h"

// The title table from a drive's CD-Text reply (4-byte header, 18-byte packs), in UTF-8.
//
// The titles come from one language block: the Japanese one (language code 0x69) when the disc
// has it, else block 0; other blocks never overwrite them. Each block's character code, from its
// size information packs (0x8F), decides how its texts are decoded. When the disc's packs carry
// CRCs (at least one is right), packs with a wrong CRC are dropped. A text that is a single TAB
// (two for double-byte text) repeats the previous entry of its row. Pack types whose content is
// not text (0x87 genre, 0x88, 0x89 and 0x8F) keep their bytes.
namespace cdaudio {

// Rows for pack types 0x80 to 0x8F, each of trackCount + 1 entries.
TitleTable DecodeCdText(std::span<const std::uint8_t> reply, std::size_t trackCount);

} // namespace cdaudio
