#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cddbserver {

// Answers CDDB "ver", "query" and "read" commands from a folder of xmcd entries: one sub-folder per
// category, one file per disc identifier. The replies are CDDB reply texts with "\r\n" line ends.
// Reads the folder on every command, so entries written between requests are seen. Thread-safe.
class CddbDatabase {
public:
    explicit CddbDatabase(std::filesystem::path root);

    // `command` is the decoded cmd parameter ("cddb query ..." / "cddb read ..."); `hello` the
    // decoded hello parameter (empty when it was missing).
    std::string Answer(std::string_view command, std::string_view hello) const;

private:
    std::string Query(const std::vector<std::string>& words) const;
    std::string Read(const std::vector<std::string>& words) const;

    std::filesystem::path m_root;
};

} // namespace cddbserver
