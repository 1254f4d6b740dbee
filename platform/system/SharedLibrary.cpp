/*
 * Keeps a dlopen handle under a single owner and turns loader failures into text. Load goes
 * through Open and puts the library's name before the answer, while the header's typed Find goes
 * through Lookup. Entry points that were found hold no claim on the library, so the object must
 * outlive their use.
 */
#include "platform/system/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace platform {

// unique_ptr skips its deleter for a null handle, so a moved-from object closes nothing.
void SharedLibrary::Closer::operator()(void* handle) const
{
    ::dlclose(handle);
}

SharedLibrary::SharedLibrary(void* handle, std::string name)
    : m_handle(handle)
    , m_name(std::move(name))
{
}

std::optional<SharedLibrary> SharedLibrary::Open(const std::string& name, std::string& answer, int extraFlags)
{
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL | extraFlags);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        answer = error != nullptr ? error : "unknown error";
        return std::nullopt;
    }
    return SharedLibrary(handle, name);
}

std::optional<SharedLibrary> SharedLibrary::Load(const std::string& name, std::string& reason, int extraFlags)
{
    std::string answer;
    std::optional<SharedLibrary> library = Open(name, answer, extraFlags);
    if (!library)
        reason = "cannot load " + name + ": " + answer;
    return library;
}

void* SharedLibrary::Lookup(const char* symbol, std::string& reason) const
{
    ::dlerror();
    void* entry = ::dlsym(m_handle.get(), symbol);
    if (entry == nullptr)
        reason = m_name + " has no " + symbol;
    return entry;
}

} // namespace platform
