/*
 * Claims an unused name beside the target by creating an empty file there, then either renames it
 * onto the target (Commit) or removes it (destructor). A non-empty m_path means there is a file to
 * remove.
 */
#include "encode/TemporaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/path/PartFileName.h"

namespace {

// Names are tried in turn until one does not exist yet.
constexpr std::uint32_t kNameAttempts = 100;

} // namespace

TemporaryFile::TemporaryFile(std::string target)
    : m_target(std::move(target))
{
    for (std::uint32_t attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = platform::PartFileName(m_target, ::getpid(), attempt);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_path = name;
            return;
        }
        m_error = errno;
        // A taken name is worth another number; other errors, such as a missing directory, would
        // likely meet the next name too.
        if (m_error != EEXIST)
            break;
    }
    std::fprintf(stderr, "tolvane: encode: creating a file beside %s failed: %s\n", m_target.c_str(),
        std::strerror(m_error));
}

TemporaryFile::~TemporaryFile()
{
    if (!m_path.empty())
        std::remove(m_path.c_str());
}

bool TemporaryFile::Commit()
{
    if (m_path.empty())
        return false;
    if (std::rename(m_path.c_str(), m_target.c_str()) != 0) {
        m_error = errno;
        std::fprintf(stderr, "tolvane: encode: renaming %s to %s failed: %s\n", m_path.c_str(),
            m_target.c_str(), std::strerror(m_error));
        return false;
    }
    // The file now bears the target's name; clearing the path keeps the destructor from removing
    // anything.
    m_path.clear();
    return true;
}
