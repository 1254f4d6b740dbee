#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Each title source says, or implies, the character set of its bytes; these turn them into UTF-8 by
// the source's own rule instead of guessing from the bytes alone (a Latin-1 title is often valid
// code page 932 as well).
//
// Threads: every function may be called from any thread; none keeps state between calls.
namespace platform {

// The protocol level from which CDDB servers answer in UTF-8.
inline constexpr int kCddbUtf8Level = 6;

// CD-Text character codes of a block's size information.
inline constexpr std::uint8_t kCdTextCodeLatin1 = 0x00;
inline constexpr std::uint8_t kCdTextCodeAscii = 0x01;
inline constexpr std::uint8_t kCdTextCodeMsJis = 0x80;

// A value from a CDDB server at protocol level `level`. At level 6 the bytes are UTF-8 (repaired
// when they are UTF-8 or code page 932 read as Latin-1, see below). Below, they are Latin-1, except bytes
// that are valid code page 932 and hold a byte from 0x80 to 0x9F: Latin-1 titles have no C1 controls, the
// lead bytes of Japanese text mostly are in that range. Bytes that are not UTF-8 at level 6 are read
// as at a lower level.
std::string CddbTextToUtf8(std::string_view bytes, int level);

// Many entries were sent from Japanese systems in code page 932 and are served as UTF-8 made from
// those bytes read as Latin-1 or Windows-1252 ("ƒ\ƒiƒ^" for "ソナタ"). The code page 932 text
// when `utf8` is such mojibake: every character maps back to one byte, the bytes are valid code
// page 932 with no user-defined character and no lone half-width katakana, a double-byte
// character has a lead byte from 0x81 to 0x9F, and double-byte characters hold at least half the
// bytes that are not spaces (so "Mélodie" or "Don’t" stay as they are).
std::optional<std::string> RepairCp932Mojibake(std::string_view utf8);

// Entries whose bytes mix UTF-8 and code page 932 are served at level 6 as their bytes read as
// Latin-1 and made into UTF-8, so their UTF-8 part arrives encoded twice ("æ¥æ¬èª" for
// "日本語"). The text those bytes spell when `utf8` is such: every character is below U+0100, and
// the characters taken as bytes are valid UTF-8 holding a character above U+007F, with no C1 control
// and no user-defined character (so "Mélodie", whose bytes are no UTF-8, stays).
std::optional<std::string> RepairUtf8ReadAsLatin1(std::string_view utf8);

// A text of a CD-Text block by the block's character code: ISO-8859-1, ASCII or MS-JIS (code
// page 932). Bytes that do not fit the code, and unknown codes, are decoded as TitleToUtf8 does.
std::string CdTextToUtf8(std::string_view bytes, std::uint8_t characterCode);

} // namespace platform
