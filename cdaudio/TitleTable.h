#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace cdaudio {

// The title table of a disc, in UTF-8: row r holds the texts of CD-Text pack type 0x80 + r, index
// 0 the disc and index i track i. Every source fills it (CD-Text, CDDB, the default names) and
// every reader of titles reads it (the player's m_titles, the import).
using TitleTable = std::vector<std::vector<std::string>>;

// Pack types 0x80 to 0x8F.
inline constexpr std::size_t kTitleRows = 16;

inline constexpr std::size_t kTitleRow = 0; // 0x80
inline constexpr std::size_t kPerformerRow = 1; // 0x81
inline constexpr std::size_t kSongwriterRow = 2; // 0x82
inline constexpr std::size_t kComposerRow = 3; // 0x83
inline constexpr std::size_t kGenreRow = 7; // 0x87

// Every row with trackCount + 1 empty texts.
inline TitleTable EmptyTitleTable(std::size_t trackCount)
{
    // Braces would ask for the list of rows, not their count.
    // NOLINTNEXTLINE(modernize-return-braced-init-list)
    return TitleTable(kTitleRows, std::vector<std::string>(trackCount + 1));
}

} // namespace cdaudio
