#pragma once

#include <memory>
#include <optional>
#include <string>

// A shared library opened with dlopen rather than by the dynamic loader at start, and its entry
// points looked up by name with the types their headers give (`decltype(&function)`), so that every
// call through them is checked by the compiler as a direct call would be. Closed with dlclose when
// the last owner goes (unless opened with RTLD_NODELETE).
//
// Threads: Open and Find may be called from any thread; a SharedLibrary is not shared while moved.
namespace platform {

class SharedLibrary {
public:
    // Opens `name`, a soname the loader searches for or a path, with RTLD_NOW | RTLD_LOCAL and
    // `extraFlags`. Empty, with what dlopen answered (dlerror's text) in `answer`, when it cannot.
    static std::optional<SharedLibrary> Open(
        const std::string& name, std::string& answer, int extraFlags = 0);

    // Open, with "cannot load <name>: <what dlopen answered>" in `reason` when it cannot.
    static std::optional<SharedLibrary> Load(
        const std::string& name, std::string& reason, int extraFlags = 0);

    // Sets `entry` to the library's `symbol`. False, with "<name> has no <symbol>" in `reason`,
    // when the library lacks it.
    template <class Function> bool Find(const char* symbol, Function*& entry, std::string& reason) const
    {
        // dlsym's void* is the only way to a function's address; the type is the header's.
        entry = reinterpret_cast<Function*>(Lookup(symbol, reason));
        return entry != nullptr;
    }

    const std::string& Name() const { return m_name; }

private:
    struct Closer {
        void operator()(void* handle) const;
    };

    SharedLibrary(void* handle, std::string name);
    void* Lookup(const char* symbol, std::string& reason) const;

    std::unique_ptr<void, Closer> m_handle;
    std::string m_name;
};

} // namespace platform
