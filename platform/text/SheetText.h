#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of a sheet file (a CUE sheet of a disc image or of an album) that says nothing of its
// character set, turned into UTF-8 by one rule:
// - a UTF-16 byte-order mark (little- or big-endian): UTF-16;
// - a UTF-8 byte-order mark, or bytes that are valid UTF-8: UTF-8;
// - else code page 932 when every sequence is valid code page 932 and the words that hold bytes
//   above 0x7F look like Japanese text: a double-byte character with a lead byte from 0x81 to 0x9F
//   (kana and the common kanji), and double-byte characters making at least half of those words'
//   bytes, words being parted by ASCII punctuation and spaces (so a Windows-1252 "Mélodie" or "Don’t", also
//   valid code page 932, stays Windows-1252);
// - else Windows-1252 (a byte that code page leaves undefined is the Latin-1 character of its
//   value).
// A UTF-8 mark on bytes that are not UTF-8 is taken as a mistake of the writer: the rest of the
// rule decides.
//
// Threads: every function may be called from any thread; none keeps state between calls.
namespace platform {

enum class SheetCharset { Utf8, Utf16Le, Utf16Be, Cp932, Windows1252 };

struct SheetText {
    std::string utf8; // without a byte-order mark
    SheetCharset charset = SheetCharset::Utf8;
};

// The sheet's text by the rule above; nothing, with the reason in problem, for a UTF-16 sheet
// whose bytes are not UTF-16.
std::optional<SheetText> DecodeSheetText(std::string_view bytes, std::string& problem);

// The byte spellings under which a file named in the sheet (given here in UTF-8) may exist: first
// as the sheet wrote it, then its UTF-8 form, then the forms of the legacy code pages
// (code page 932, Windows-1252) that can spell it; each spelling once.
std::vector<std::string> NameSpellings(std::string_view utf8, SheetCharset charset);

} // namespace platform
