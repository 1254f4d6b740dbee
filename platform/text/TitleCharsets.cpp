#include "platform/text/TitleCharsets.h"

#include <algorithm>
#include <array>

#include "platform/text/TitleText.h"

namespace platform {
namespace {

bool IsCp932Lead(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsC1(std::uint8_t b)
{
    return b >= 0x80 && b <= 0x9F;
}

// Windows-1252 characters of 0x80 to 0x9F; zero where the code page leaves the byte undefined
// (Latin-1 then gives the C1 control of the same value).
constexpr std::array<char32_t, 32> kWindows1252High {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
    0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The one byte that Latin-1 or Windows-1252 reads as `c`, if there is one.
std::optional<char> SingleByteOf(char32_t c)
{
    if (c < 0x100)
        return static_cast<char>(c);
    const auto* it = std::find(kWindows1252High.begin(), kWindows1252High.end(), c);
    if (it == kWindows1252High.end())
        return std::nullopt;
    return static_cast<char>(0x80 + (it - kWindows1252High.begin()));
}

// Decodes the UTF-8 character at utf8[i] (which must be valid UTF-8) and advances i.
char32_t NextCodePoint(std::string_view utf8, std::size_t& i)
{
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
    i += length;
    return c;
}

bool HasUserDefined(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c >= 0xE000 && c <= 0xF8FF)
            return true;
    }
    return false;
}

// Code page 932 bytes that look like Japanese text rather than Latin text, by the rules of
// RepairCp932Mojibake.
bool LooksLikeCp932(std::string_view bytes)
{
    std::size_t pairBytes = 0;
    std::size_t nonSpace = 0;
    bool c1Lead = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (b != ' ')
            ++nonSpace;
        if (b < 0x80)
            continue;
        if (!IsCp932Lead(b) || i + 1 == bytes.size())
            return false; // a lone high byte: half-width katakana or no code page 932 at all
        c1Lead = c1Lead || IsC1(b);
        pairBytes += 2;
        ++nonSpace;
        ++i;
    }
    return c1Lead && pairBytes * 2 >= nonSpace;
}

std::string BelowUtf8Level(std::string_view bytes)
{
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return IsC1(static_cast<std::uint8_t>(c)); })) {
        if (auto text = Cp932ToUtf8(bytes))
            return *std::move(text);
    }
    return Latin1ToUtf8(bytes);
}

// C0 controls and DEL are ASCII, the same before and after a repair; a C1 control only appears
// when the bytes were not text.
bool HasC1Control(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c >= 0x80 && c <= 0x9F)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> RepairUtf8ReadAsLatin1(std::string_view utf8)
{
    if (!IsValidUtf8(utf8))
        return std::nullopt;
    std::string bytes;
    bool high = false;
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c >= 0x100)
            return std::nullopt;
        high = high || c >= 0x80;
        bytes.push_back(static_cast<char>(c));
    }
    if (!high || !IsValidUtf8(bytes) || HasC1Control(bytes) || HasUserDefined(bytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::string> RepairCp932Mojibake(std::string_view utf8)
{
    if (!IsValidUtf8(utf8))
        return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = SingleByteOf(NextCodePoint(utf8, i));
        if (!byte)
            return std::nullopt;
        bytes.push_back(*byte);
    }
    if (!LooksLikeCp932(bytes))
        return std::nullopt;
    auto text = Cp932ToUtf8(bytes);
    if (!text || HasUserDefined(*text))
        return std::nullopt;
    return text;
}

std::string CddbTextToUtf8(std::string_view bytes, int level)
{
    if (level >= kCddbUtf8Level && IsValidUtf8(bytes)) {
        // UTF-8 first: bytes that are valid UTF-8 twice over are hardly anything else.
        if (auto repaired = RepairUtf8ReadAsLatin1(bytes))
            return *std::move(repaired);
        if (auto repaired = RepairCp932Mojibake(bytes))
            return *std::move(repaired);
        return std::string(bytes);
    }
    return BelowUtf8Level(bytes);
}

std::string CdTextToUtf8(std::string_view bytes, std::uint8_t characterCode)
{
    switch (characterCode) {
    case kCdTextCodeLatin1:
        return Latin1ToUtf8(bytes);
    case kCdTextCodeAscii:
        if (std::all_of(
                bytes.begin(), bytes.end(), [](char c) { return static_cast<std::uint8_t>(c) < 0x80; }))
            return std::string(bytes);
        break;
    case kCdTextCodeMsJis:
        if (auto text = Cp932ToUtf8(bytes))
            return *std::move(text);
        break;
    default:
        break;
    }
    return TitleToUtf8(bytes);
}

} // namespace platform
