/*
 * Makes a uniquely named folder with mkdtemp and deletes its tree on destruction; if mkdtemp
 * fails, the path stays empty and nothing is removed.
 */
#include "tools/cddbserver/ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace cddbserver {

ScratchFolder::ScratchFolder(std::string_view prefix)
{
    std::string pattern
        = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) {
        m_path = pattern;
    }
}

ScratchFolder::~ScratchFolder()
{
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

} // namespace cddbserver
