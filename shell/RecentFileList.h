#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Profile;
}

// The recent-file list: the files and folders last opened in any way, and the album folders
// imported, newest first, each once, kept in the profile's
// section "Recent File List" as File1 .. File<size>. Only the entries that changed are written,
// once per batch of files opened.
class CRecentFileList {
public:
    // The status line's word for an entry chosen that no longer exists, before its path.
    static constexpr std::string_view kEntryGone = "見つかりません: ";

    CRecentFileList(platform::Profile& profile, std::size_t size);

    void Load();
    // Puts `path` first; an entry already there moves up, the oldest falls off the end.
    void Add(const std::string& path);
    // Adds each path in turn, as Add does, and writes the profile once for them all.
    void Add(const std::vector<std::string>& paths);
    // Takes `path` out of the list (an entry that no longer exists); false when it was not there.
    bool Remove(const std::string& path);
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    void Save();

    platform::Profile& m_profile;
    std::size_t m_size;
    std::vector<std::string> m_entries;
    std::vector<std::string> m_saved; // what the profile holds
};
