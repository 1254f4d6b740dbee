#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The process's one table of a library loaded at its first use: `Library::Load(Library::kSoname,
// reason)` runs once, at the first call. When it fails, stderr says so once
// ("tolvane: <subsystem>: <reason><consequence>"), and every call returns null with that reason:
// a library that cannot be loaded is not tried again per file or per request.
//
// Threads: any (a function-local static, initialised once).
namespace platform {

template <class Library>
const Library* LoadedOnce(std::string_view subsystem, std::string& reason, std::string_view consequence = {})
{
    struct Loaded {
        std::unique_ptr<Library> library;
        std::string reason;
    };
    static const Loaded shared = [&] {
        Loaded loaded;
        loaded.library = Library::Load(Library::kSoname, loaded.reason);
        if (!loaded.library) {
            const std::string line = "tolvane: " + std::string(subsystem) + ": " + loaded.reason
                + std::string(consequence) + "\n";
            std::fputs(line.c_str(), stderr);
        }
        return loaded;
    }();
    if (!shared.library)
        reason = shared.reason;
    return shared.library.get();
}

} // namespace platform
