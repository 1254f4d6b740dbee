#include "cdimport/SanitizeFileName.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/path/PartFileName.h"

namespace {

// What Linux file systems allow for one name, less the suffix of the temporary name a file is
// written under first: the temporary name has to fit as well.
constexpr std::size_t kMaxNameBytes = 255 - platform::kMaxPartSuffixBytes;
// An extension kept when a name is cut: a dot and up to four letters or digits (".wav", ".flac").
constexpr std::size_t kMaxExtensionBytes = 5;

// The full-width forms, in UTF-8, of the characters a file name must not hold.
std::string_view FullWidthForm(char c)
{
    switch (c) {
    case '\\':
        return "\uFF3C"; // ＼
    case '/':
        return "\uFF0F"; // ／
    case ':':
        return "\uFF1A"; // ：
    case '*':
        return "\uFF0A"; // ＊
    case '?':
        return "\uFF1F"; // ？
    case '|':
        return "\uFF5C"; // ｜
    case '"':
        return "\u201D"; // ”
    case '<':
        return "\uFF1C"; // ＜
    case '>':
        return "\uFF1E"; // ＞
    default:
        return {};
    }
}

std::string Replaced(std::string_view name)
{
    std::string result;
    result.reserve(name.size() + 8);
    // Every byte of a multibyte UTF-8 character is 0x80 or above, so comparing single bytes with the
    // nine ASCII characters never splits or changes one.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(name[i]);
        const auto next = i + 1 < name.size() ? static_cast<std::uint8_t>(name[i + 1]) : 0;
        if (b < 0x20 || b == 0x7F)
            continue;
        if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
            ++i; // a C1 control
            continue;
        }
        const std::string_view replacement = FullWidthForm(name[i]);
        if (replacement.empty())
            result.push_back(name[i]);
        else
            result.append(replacement);
    }
    return result;
}

std::size_t ExtensionLength(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == name.npos || dot == 0 || name.size() - dot > kMaxExtensionBytes)
        return 0;
    const bool plain = std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(),
        [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
    return plain ? name.size() - dot : 0;
}

void CutToLimit(std::string& name)
{
    if (name.size() <= kMaxNameBytes)
        return;
    const std::size_t extension = ExtensionLength(name);
    std::size_t cut = kMaxNameBytes - extension;
    // Back to the start of the character that the limit falls into.
    while (cut > 0 && (static_cast<std::uint8_t>(name[cut]) & 0xC0) == 0x80)
        --cut;
    name = name.substr(0, cut) + name.substr(name.size() - extension);
}

} // namespace

int SanitizeFileName(std::string& name)
{
    if (name.empty())
        return 0;
    std::string result = Replaced(name);
    CutToLimit(result);
    while (!result.empty() && (result.back() == ' ' || result.back() == '.'))
        result.pop_back();
    if (result.empty())
        result = "_";
    name = std::move(result);
    return 1;
}
