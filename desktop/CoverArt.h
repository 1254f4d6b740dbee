#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>

namespace desktop {

// The picture of a sound file, for remote controls that show one: the front cover embedded in a
// FLAC file (any picture when it has no front cover), written once into the cache folder; else
// cover.jpg or folder.jpg beside the file (what an import leaves in its album folder). Each file
// is looked at once per run.
//
// Threads: one thread at a time.
class CoverArt {
public:
    explicit CoverArt(std::filesystem::path cacheFolder);

    // The picture's path, or empty when the file has none (and for CD tracks).
    const std::string& Find(const std::string& path);

private:
    std::string Look(const std::string& path) const;
    std::string Extracted(const std::string& path) const;

    std::filesystem::path m_cacheFolder;
    std::unordered_map<std::string, std::string> m_found;
};

} // namespace desktop
