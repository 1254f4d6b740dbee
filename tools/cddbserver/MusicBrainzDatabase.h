#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace cddbserver {

// The music database's disc lookups from a folder: `<disc id>.json` is the whole answer for that
// disc id; `fuzzy-<n>.json` the answer of the fuzzy match for any table of contents of n tracks
// whose disc id has no file (the real service matches by track count and lengths).
class MusicBrainzDatabase {
public:
    explicit MusicBrainzDatabase(std::filesystem::path root)
        : m_root(std::move(root))
    {
    }

    // The body for GET /ws/2/discid/<id> (with the decoded toc parameter, "first last leadout
    // offsets...", when sent); nothing for a 404.
    std::optional<std::string> Answer(std::string_view discId, const std::optional<std::string>& toc) const;

    // The file of a disc id, to write fixtures into.
    std::filesystem::path DiscFile(std::string_view discId) const;
    std::filesystem::path FuzzyFile(int tracks) const;

private:
    std::filesystem::path m_root;
};

// 28 characters of the database's base64 ("A-Z a-z 0-9 . _ -"), so no id names a path elsewhere.
bool IsMusicBrainzDiscId(std::string_view id);

} // namespace cddbserver
