#include "platform/cdrom/CueSheetFiles.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The entry of `folder` whose name equals `name` but for the case of its letters (the first in
// name order), or an empty path.
std::filesystem::path FindIgnoringCase(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code ec;
    std::vector<std::filesystem::path> matches;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (EqualsIgnoringAsciiCase(it->path().filename().string(), name)) {
            matches.push_back(folder / it->path().filename());
        }
    }
    std::sort(matches.begin(), matches.end());
    return matches.empty() ? std::filesystem::path() : matches.front();
}

// Where a spelling of a name may be found, tried in this order: the path as given; the file of
// that name beside the sheet (a sheet written on another operating system may name a folder that
// does not exist here); that name in another case ("CDDA.BIN" for cdda.bin).
enum class Lookup { AsGiven, Beside, IgnoringCase };

// The file that a spelling means by one way of looking, or an empty text.
std::string FindDataFile(const std::filesystem::path& folder, const std::string& name, Lookup lookup)
{
    const std::filesystem::path given(name);
    std::error_code ec;
    switch (lookup) {
    case Lookup::AsGiven: {
        const std::filesystem::path direct = given.is_absolute() ? given : folder / given;
        return std::filesystem::exists(direct, ec) ? direct.string() : std::string();
    }
    case Lookup::Beside: {
        const std::filesystem::path beside = folder / given.filename();
        return std::filesystem::exists(beside, ec) ? beside.string() : std::string();
    }
    case Lookup::IgnoringCase:
        return FindIgnoringCase(folder, given.filename().string()).string();
    }
    return {};
}

} // namespace

std::string FindSheetFile(const std::filesystem::path& folder, std::string name, SheetCharset charset)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    const std::vector<std::string> spellings = NameSpellings(name, charset);
    for (const Lookup lookup : {Lookup::AsGiven, Lookup::Beside, Lookup::IgnoringCase}) {
        for (const std::string& spelling : spellings) {
            if (std::string found = FindDataFile(folder, spelling, lookup); !found.empty()) {
                return found;
            }
        }
    }
    const std::filesystem::path given(name);
    return (given.is_absolute() ? given : folder / given).string();
}

} // namespace platform
