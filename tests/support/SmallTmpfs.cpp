/*
 * Mounts a tmpfs of limited size on a new temporary folder, and unmounts and removes it at the
 * end. A failed step leaves its reason in m_error instead of throwing.
 */
#include "tests/support/SmallTmpfs.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace test {

SmallTmpfs::SmallTmpfs(std::size_t bytes, bool readOnly)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-fs-XXXXXX").string();
    // mkdtemp fills in the name in place; m_path stays empty on failure, so the destructor removes
    // nothing.
    if (::mkdtemp(pattern.data()) == nullptr) {
        m_error = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    m_path = pattern;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    const unsigned long flags = MS_NOSUID | MS_NODEV | (readOnly ? MS_RDONLY : 0);
    if (::mount("tmpfs", m_path.c_str(), "tmpfs", flags, options.c_str()) != 0) {
        m_error = std::string("mount tmpfs: ") + std::strerror(errno);
        return;
    }
    m_mounted = true;
}

SmallTmpfs::~SmallTmpfs()
{
    // MNT_DETACH lets the unmount succeed even while files there are still open.
    if (m_mounted && ::umount2(m_path.c_str(), MNT_DETACH) != 0)
        std::fprintf(stderr, "test: umount %s failed: %s\n", m_path.c_str(), std::strerror(errno));
    if (!m_path.empty())
        ::rmdir(m_path.c_str());
}

} // namespace test
