#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program's one text rule. A disc's title table keeps its titles as the bytes they arrived in
// (CD-Text packs, CDDB records); every other text the program holds (playlist rows, the window
// title, names made from titles, tags) is UTF-8 from the moment it is made. Bytes whose character
// set nobody knows are turned into UTF-8 once, where they enter, by TitleToUtf8: as UTF-8 when they
// are valid UTF-8, otherwise as code page 932 (what Japanese discs and servers send), otherwise as
// Latin-1, which accepts any byte. File names and paths stay the bytes the file system uses.
//
// Threads: every function may be called from any thread; none keeps state between calls.
namespace platform {

// True when bytes is well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(std::string_view bytes);

// Code page 932 to UTF-8 through iconv; nothing when the bytes are not valid code page 932.
std::optional<std::string> Cp932ToUtf8(std::string_view bytes);

// Latin-1 to UTF-8: every byte is the code point of the same value.
std::string Latin1ToUtf8(std::string_view bytes);

// The title as UTF-8 by the rule above. Sources that know their character set decode with
// TitleCharsets.h instead; this rule is what is left when they do not.
std::string TitleToUtf8(std::string_view bytes);

// A title (UTF-8) for a one-line use (a row, the window title, a name): each run of line breaks
// and tabs becomes one space; other control characters (C0, DEL, C1) are left out.
std::string OneLineTitle(std::string_view text);

} // namespace platform
