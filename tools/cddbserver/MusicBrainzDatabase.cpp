/*
 * Answers disc lookups from JSON files in one folder, falling back from the exact disc id to a
 * file chosen by track count. Answer tries the disc's own file first, then the fuzzy file if a
 * table of contents came along, then a fixed empty result. Files are read afresh on each call, so
 * fixtures may be written or changed between lookups.
 */
#include "tools/cddbserver/MusicBrainzDatabase.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace cddbserver {
namespace {

constexpr std::size_t kDiscIdLength = 28;
// What the service answers for a table of contents that matches nothing.
constexpr std::string_view kNoMatch = R"({"release-offset":0,"release-count":0,"releases":[]})";

std::optional<std::string> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The number of tracks of "first last leadout offsets...", 0 when it is not that.
int TrackCount(const std::string& toc)
{
    std::istringstream in(toc);
    std::vector<long> numbers;
    for (long n = 0; in >> n;)
        numbers.push_back(n);
    // Three leading numbers and one offset per track must add up: "1 3 60000 150 20000 40000" has
    // 6 numbers, and 6 - 3 equals 3 - 1 + 1, so it counts 3 tracks.
    if (numbers.size() < 4 || numbers[1] < numbers[0]
        || static_cast<long>(numbers.size()) - 3 != numbers[1] - numbers[0] + 1)
        return 0;
    return static_cast<int>(numbers[1] - numbers[0] + 1);
}

} // namespace

bool IsMusicBrainzDiscId(std::string_view id)
{
    return id.size() == kDiscIdLength && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.'
            || c == '_' || c == '-';
    });
}

std::filesystem::path MusicBrainzDatabase::DiscFile(std::string_view discId) const
{
    return m_root / (std::string(discId) + ".json");
}

std::filesystem::path MusicBrainzDatabase::FuzzyFile(int tracks) const
{
    return m_root / ("fuzzy-" + std::to_string(tracks) + ".json");
}

std::optional<std::string> MusicBrainzDatabase::Answer(
    std::string_view discId, const std::optional<std::string>& toc) const
{
    // DiscFile does no checking of its own, so the id is tested before it becomes part of a path.
    if (IsMusicBrainzDiscId(discId)) {
        if (auto body = ReadFile(DiscFile(discId)))
            return body;
    }
    // Only a lookup without a table of contents ends with nothing; a malformed one, or one with no
    // fuzzy file, still gets the empty release list.
    if (!toc)
        return std::nullopt;
    const int tracks = TrackCount(*toc);
    if (tracks > 0) {
        if (auto body = ReadFile(FuzzyFile(tracks)))
            return body;
    }
    return std::string(kNoMatch);
}

} // namespace cddbserver
