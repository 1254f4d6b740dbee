/*
 * Checks UTF-8 by hand and turns titles of unknown character set into it, then reduces them to one
 * line. TitleToUtf8 tries the strictest reading first and ends with Latin-1, which cannot fail, so
 * it gives a result for any bytes. OneLineTitle works on the UTF-8 that comes out, not on the raw
 * bytes.
 */
#include "platform/text/TitleText.h"

#include <cstdint>
#include <utility>

#include "platform/text/IconvConverter.h"

namespace platform {
namespace {

// Length of the UTF-8 sequence that starts at bytes[i], or 0 when none starts there.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
    const std::uint8_t lead = byte(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80; // bounds of the second byte, narrowed to refuse overlong forms,
    std::uint8_t high = 0xBF; // surrogates and code points above U+10FFFF
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 9F BF would spell U+07FF, which fits in two bytes.
        if (lead == 0xE0)
            low = 0xA0;
        // ED A0 80 would be U+D800, the first surrogate.
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past the end; i is below the
    // size, so the subtraction cannot wrap.
    if (bytes.size() - i < length)
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

std::optional<std::string> Cp932ToUtf8(std::string_view bytes)
{
    return IconvConverter("UTF-8", "CP932").Convert(bytes);
}

std::string Latin1ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto value = static_cast<std::uint8_t>(c);
        if (value < 0x80) {
            out.push_back(c);
        } else {
            // 0xE9 becomes 0xC3 0xA9: the top two bits go into the lead byte, the low six into the
            // second.
            out.push_back(static_cast<char>(0xC0 | (value >> 6)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return out;
}

std::string TitleToUtf8(std::string_view bytes)
{
    // The order matters: UTF-8 text can also pass as code page 932, and Latin-1 would hide every
    // failure if tried sooner.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    if (auto decoded = Cp932ToUtf8(bytes))
        return *std::move(decoded);
    return Latin1ToUtf8(bytes);
}

std::string OneLineTitle(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool inBreak = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool isBreak = c == '\n' || c == '\r' || c == '\t';
        // Other controls would move a terminal's cursor or draw as boxes: they are left out.
        const bool isC1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0
            && static_cast<unsigned char>(text[i + 1]) >= 0x80;
        if (isC1) {
            ++i;
            continue;
        }
        // Breaks are below 0x20 too, so they are exempted here to become spaces.
        if (!isBreak && (c < 0x20 || c == 0x7F))
            continue;
        if (!isBreak)
            out.push_back(text[i]);
        else if (!inBreak)
            out.push_back(' ');
        // Dropped controls skip this line and so do not end a run: a newline, 0x01 and another
        // newline still give one space.
        inBreak = isBreak;
    }
    return out;
}

} // namespace platform
