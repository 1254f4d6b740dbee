#pragma once

#include <string>
#include <vector>

namespace cdimport {

// Removes from `folder` (not its sub-folders) the temporary files that earlier imports were writing
// when they were killed: regular files whose name is exactly a temporary name of
// platform::PartFileName and whose process no longer exists (kill(pid, 0) answers ESRCH). A file of
// a process that still runs, or of one this process may not signal, is kept. Returns the names
// removed; each is told on stderr.
std::vector<std::string> RemoveStalePartFiles(const std::string& folder);

} // namespace cdimport
