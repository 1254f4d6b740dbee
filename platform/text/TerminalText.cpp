/*
 * Rewrites control characters as visible escapes in one pass over the bytes, without checking that
 * the text is valid UTF-8.
 */
#include "platform/text/TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

void AppendEscaped(std::string& out, unsigned value)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", value);
    out += escaped;
}

} // namespace

std::string ForTerminal(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        // 0 at the end of the text, so a final 0xC2 is copied.
        const auto next = i + 1 < text.size() ? static_cast<std::uint8_t>(text[i + 1]) : 0;
        if (b < 0x20 || b == 0x7F) {
            AppendEscaped(out, b);
        } else if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // The second byte equals the code point: C2 9B becomes "\x9B".
            AppendEscaped(out, next); // a C1 control in UTF-8
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace platform
