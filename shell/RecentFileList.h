#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {
class Profile;
}

// The recent-file list: the documents last opened by name, newest first, kept in the profile's
// section "Recent File List" as File1 .. File<size>. Written at every change, so a crash loses
// nothing.
class CRecentFileList {
public:
    CRecentFileList(platform::Profile& profile, std::size_t size);

    void Load();
    // Puts `path` first; an entry already there moves up, the oldest falls off the end.
    void Add(const std::string& path);
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    void Save();

    platform::Profile& m_profile;
    std::size_t m_size;
    std::vector<std::string> m_entries;
};
