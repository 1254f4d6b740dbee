/*
 * Clears a folder of temporary files whose writing process has died. One pass over the directory
 * takes the owner's process id out of each name, asks the kernel whether that process exists,
 * checks the entry's type and unlinks it. An entry that fails a step is skipped and the pass goes
 * on.
 */
#include "cdimport/StalePartFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/path/PartFileName.h"

namespace cdimport {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool ProcessIsGone(pid_t pid)
{
    // Signal 0 delivers nothing and only tests the target. EPERM also makes kill fail, but for a
    // process that exists, hence the check of errno.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

} // namespace

std::vector<std::string> RemoveStalePartFiles(const std::string& folder)
{
    std::vector<std::string> removed;
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return removed; // a new folder, or one that cannot be read: the writes that follow tell
    // Owned by dir, so not closed here. Check and removal both go through it and stay in the
    // opened folder even if its path is renamed.
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        const std::optional<pid_t> owner = platform::PartFileOwner(name);
        if (!owner || !ProcessIsGone(*owner))
            continue;
        // Never through a link, and never a folder or anything but a plain file.
        struct stat status { };
        if (::fstatat(fd, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (::unlinkat(fd, name.c_str(), 0) != 0) {
            std::fprintf(stderr, "tolvane: cd import: removing %s/%s, left by process %d, failed: %s\n",
                folder.c_str(), name.c_str(), static_cast<int>(*owner), std::strerror(errno));
            continue;
        }
        std::fprintf(stderr, "tolvane: cd import: removed %s/%s, left by process %d\n", folder.c_str(),
            name.c_str(), static_cast<int>(*owner));
        removed.push_back(name);
    }
    return removed;
}

} // namespace cdimport
