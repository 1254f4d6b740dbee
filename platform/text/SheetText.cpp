#include "platform/text/SheetText.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/IconvConverter.h"
#include "platform/text/TitleText.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool IsCp932Lead(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Words are runs of letters, digits and bytes above 0x7F: punctuation and path separators part
// them, so the ASCII folders of a FILE name do not outweigh the Japanese name at its end.
bool IsWordBreak(std::uint8_t b)
{
    const bool alphanumeric = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    return b < 0x80 && !alphanumeric;
}

// Valid code page 932 bytes whose words with bytes above 0x7F look like Japanese text (see the
// header). Words are counted whole, so a Latin word with one accented letter weighs as it reads;
// the trail byte of a double-byte character never parts a word.
bool LooksLikeJapanese(std::string_view bytes)
{
    std::size_t highWordBytes = 0;
    std::size_t pairBytes = 0;
    bool c1Lead = false;
    std::size_t wordBytes = 0;
    std::size_t wordPairBytes = 0;
    bool wordHigh = false;
    auto endWord = [&] {
        if (wordHigh) {
            highWordBytes += wordBytes;
            pairBytes += wordPairBytes;
        }
        wordBytes = 0;
        wordPairBytes = 0;
        wordHigh = false;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (IsWordBreak(b)) {
            endWord();
            continue;
        }
        wordHigh = wordHigh || b >= 0x80;
        if (IsCp932Lead(b) && i + 1 < bytes.size()) {
            c1Lead = c1Lead || b <= 0x9F;
            wordBytes += 2;
            wordPairBytes += 2;
            ++i;
            continue;
        }
        ++wordBytes;
    }
    endWord();
    return pairBytes > 0 && c1Lead && pairBytes * 2 >= highWordBytes;
}

std::optional<std::string> Cp932Sheet(std::string_view bytes)
{
    auto text = IconvConverter("UTF-8", "CP932").Convert(bytes);
    if (!text || !LooksLikeJapanese(bytes))
        return std::nullopt;
    return text;
}

// Windows-1252 leaves five bytes undefined, which iconv refuses; they are kept as the Latin-1
// characters of their value rather than failing the sheet.
std::string Windows1252ToUtf8(std::string_view bytes)
{
    IconvConverter converter("UTF-8", "WINDOWS-1252");
    if (auto text = converter.Convert(bytes))
        return *std::move(text);
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::string_view one = bytes.substr(i, 1);
        const auto text = converter.Convert(one);
        out += text ? *text : Latin1ToUtf8(one);
    }
    return out;
}

std::optional<SheetText> Utf16Sheet(std::string_view bytes, SheetCharset charset, std::string& problem)
{
    const char* code = charset == SheetCharset::Utf16Le ? "UTF-16LE" : "UTF-16BE";
    auto text = IconvConverter("UTF-8", code).Convert(bytes.substr(2));
    if (!text) {
        problem = std::string("the sheet starts with a ") + code + " byte-order mark but is not " + code
            + " text";
        return std::nullopt;
    }
    return SheetText {*std::move(text), charset};
}

} // namespace

std::optional<SheetText> DecodeSheetText(std::string_view bytes, std::string& problem)
{
    if (bytes.starts_with(kUtf16LeMark))
        return Utf16Sheet(bytes, SheetCharset::Utf16Le, problem);
    if (bytes.starts_with(kUtf16BeMark))
        return Utf16Sheet(bytes, SheetCharset::Utf16Be, problem);
    if (bytes.starts_with(kUtf8Mark))
        bytes.remove_prefix(kUtf8Mark.size());
    if (IsValidUtf8(bytes))
        return SheetText {std::string(bytes), SheetCharset::Utf8};
    if (auto text = Cp932Sheet(bytes))
        return SheetText {*std::move(text), SheetCharset::Cp932};
    return SheetText {Windows1252ToUtf8(bytes), SheetCharset::Windows1252};
}

std::vector<std::string> NameSpellings(std::string_view utf8, SheetCharset charset)
{
    const char* written = charset == SheetCharset::Cp932 ? "CP932"
        : charset == SheetCharset::Windows1252           ? "WINDOWS-1252"
                                                         : "UTF-8";
    std::vector<std::string> spellings;
    for (const char* code : {written, "UTF-8", "CP932", "WINDOWS-1252", "ISO-8859-1"}) {
        auto spelling = IconvConverter(code, "UTF-8").Convert(utf8);
        if (spelling && std::find(spellings.begin(), spellings.end(), *spelling) == spellings.end())
            spellings.push_back(*std::move(spelling));
    }
    return spellings;
}

} // namespace platform
