/*
 * Chooses how a start reaches the display's window. A connected session bus wins; otherwise a
 * socket channel is built from a checked runtime folder and the display's name. The environment is
 * read only on that second way, and a null result means that neither exists.
 */
#include "desktop/InstanceChannel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <cstdio>
#include <cstdlib>

#include "desktop/BusInstanceChannel.h"
#include "desktop/SocketInstanceChannel.h"

namespace desktop {
namespace {

// $XDG_RUNTIME_DIR when it is what the desktop promises: a folder of this user's that only this
// user can enter. Empty otherwise.
std::string RuntimeFolder()
{
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder == nullptr || *folder != '/')
        return {};
    struct stat st { };
    // lstat does not follow a symbolic link, so a link to a folder is refused. 077 masks the group
    // and other bits: mode 0700 passes, 0750 leaves 050 and fails.
    if (::lstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0) {
        std::fprintf(stderr, "tolvane: one window: %s is no private folder of this user; not used\n", folder);
        return {};
    }
    return folder;
}

std::string DisplayName()
{
    // When both are set, WAYLAND_DISPLAY wins; an empty value counts as unset.
    for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

} // namespace

std::unique_ptr<InstanceChannel> OpenInstanceChannel(const QDBusConnection& bus)
{
    if (bus.isConnected())
        return std::make_unique<BusInstanceChannel>(bus);
    const std::string folder = RuntimeFolder();
    if (folder.empty()) {
        std::fprintf(stderr,
            "tolvane: one window: neither a session bus nor $XDG_RUNTIME_DIR; "
            "every start opens a window of its own\n");
        return nullptr;
    }
    return std::make_unique<SocketInstanceChannel>(folder, DisplayName());
}

} // namespace desktop
