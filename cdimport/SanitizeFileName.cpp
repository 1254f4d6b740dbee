#include "cdimport/SanitizeFileName.h"

#include <string_view>
#include <utility>

namespace {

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

} // namespace

int SanitizeFileName(std::string& name)
{
    if (name.empty())
        return 0;
    std::string result;
    result.reserve(name.size() + 8);
    // Every byte of a multibyte UTF-8 character is 0x80 or above, so comparing single bytes with the
    // nine ASCII characters never splits or changes one.
    for (const char c : name) {
        const std::string_view replacement = FullWidthForm(c);
        if (replacement.empty())
            result.push_back(c);
        else
            result.append(replacement);
    }
    name = std::move(result);
    return 1;
}
