#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cdimport/SanitizeFileName.h"
#include "platform/text/TitleText.h"

// What every name made from outside text must be: one path component of valid UTF-8, at most 255
// bytes, without NUL, control characters or separators. Traps otherwise.
inline void CheckName(std::string name)
{
    SanitizeFileName(name);
    bool safe
        = !name.empty() && name.size() <= 255 && platform::IsValidUtf8(name) && name != "." && name != "..";
    for (std::size_t i = 0; safe && i < name.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(name[i]);
        const auto next = i + 1 < name.size() ? static_cast<std::uint8_t>(name[i + 1]) : 0;
        safe
            = b >= 0x20 && b != 0x7F && b != '/' && b != '\\' && !(b == 0xC2 && next >= 0x80 && next <= 0x9F);
    }
    if (!safe)
        __builtin_trap();
}

// The names the import makes of a title: the track's file and the disc's folder.
inline void CheckTitleNames(std::string_view utf8Title)
{
    const std::string title = platform::OneLineTitle(utf8Title);
    CheckName(" 1 " + title + ".wav");
    CheckName(title + " - " + title);
}
