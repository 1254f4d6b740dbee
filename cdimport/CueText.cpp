/*
 * Formats the quoted fields, flags and times that the per-track sheet and the disc image's sheet
 * put into their lines; no function keeps state between calls.
 */
#include "cdimport/CueText.h"

#include <cstdio>

#include "platform/cdrom/CdSector.h"

namespace cdimport {

std::string CueQuoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += "\u201D";
        else if (c == '\r' || c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

std::string CueFlags(bool digitalCopy, bool preEmphasis)
{
    if (!preEmphasis && !digitalCopy)
        return {};
    std::string flags = "    FLAGS";
    if (digitalCopy)
        flags += " DCP";
    if (preEmphasis)
        flags += " PRE";
    return flags + "\n";
}

std::string CueTime(std::uint32_t sectors)
{
    // Minutes do not wrap, unlike seconds. At 75 sectors a second, 4650 sectors give 01:02:00: one
    // minute, 62 % 60 = 2 seconds and no frames.
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", sectors / platform::kCdSectorsPerMinute,
        sectors / platform::kCdSectorsPerSecond % 60, sectors % platform::kCdSectorsPerSecond);
    return text;
}

} // namespace cdimport
