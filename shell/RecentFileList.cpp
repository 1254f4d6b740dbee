/*
 * Keeps the recent paths in memory, newest first, and after a change writes to the profile the
 * slots that differ from the last load or save.
 */
#include "shell/RecentFileList.h"

#include <algorithm>

#include "platform/ui/Profile.h"

namespace {

constexpr const char* kSection = "Recent File List";

// Slots count from 0 and keys from 1, so slot 0 is "File1".
std::string KeyOf(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

} // namespace

CRecentFileList::CRecentFileList(platform::Profile& profile, std::size_t size)
    : m_profile(profile)
    , m_size(size)
{
}

void CRecentFileList::Load()
{
    m_entries.clear();
    for (std::size_t i = 0; i < m_size; ++i) {
        std::string path = m_profile.GetString(kSection, KeyOf(i), "");
        if (!path.empty())
            m_entries.push_back(std::move(path));
    }
    m_saved = m_entries;
}

void CRecentFileList::Add(const std::string& path)
{
    Add(std::vector<std::string> {path});
}

void CRecentFileList::Add(const std::vector<std::string>& paths)
{
    // Each path goes to the front, so the last of the batch ends up first: A, B with C, B added
    // gives B, C, A.
    for (const std::string& path : paths) {
        std::erase(m_entries, path);
        m_entries.insert(m_entries.begin(), path);
        if (m_entries.size() > m_size)
            m_entries.resize(m_size);
    }
    Save();
}

bool CRecentFileList::Remove(const std::string& path)
{
    if (std::erase(m_entries, path) == 0)
        return false;
    Save();
    return true;
}

void CRecentFileList::Save()
{
    for (std::size_t i = 0; i < m_size; ++i) {
        const bool had = i < m_saved.size();
        // Going from A, B, C to A, C leaves File1 alone, writes File2 and removes File3.
        if (i < m_entries.size() && (!had || m_saved[i] != m_entries[i]))
            m_profile.WriteString(kSection, KeyOf(i), m_entries[i]);
        else if (i >= m_entries.size() && had)
            m_profile.RemoveValue(kSection, KeyOf(i));
    }
    m_saved = m_entries;
}
