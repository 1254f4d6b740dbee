#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/SharedLibrary.h"
#include "platform/ui/qt/print/PrintModuleEntry.h"

// The print module (PrintModuleEntry.h), loaded with dlopen. Qt's dialogs load it at the first
// 印刷 and keep it. Once loaded, it stays mapped until the process ends (RTLD_NODELETE), as a
// library the program linked would: Qt's print support registers plugins and global state that
// must not be unmapped while Qt runs.
//
// Threads: GUI thread only.
namespace platform {

class PrintModule {
    struct Key {
        explicit Key() = default;
    };

public:
    // Where the module of the program at `executable` is: beside it (the build tree), else in
    // <prefix>/lib/tolvane/ for a program in <prefix>/bin/ (installed). Taken from the program's own
    // path only, never from the environment or the working folder, so that no outside input
    // chooses the code that is loaded.
    static std::string PathFor(const std::filesystem::path& executable);

    // PathFor the running program (/proc/self/exe).
    static std::string ProgramsOwnPath();

    // Loads the module at `path` and takes its table. Null, with what dlopen or dlsym answered or
    // what is wrong with the table in `reason`, for a missing file, a file that is no library, a
    // library that is not the module, or a module of another version.
    static std::unique_ptr<PrintModule> Load(const std::string& path, std::string& reason);

    explicit PrintModule(Key) { }
    PrintModule(const PrintModule&) = delete;
    PrintModule& operator=(const PrintModule&) = delete;
    ~PrintModule() = default;

    // See PrintModuleEntry::printBlankPage.
    bool PrintBlankPage(std::string_view documentName) const;

private:
    bool Bind(const std::string& path, std::string& reason);

    std::optional<SharedLibrary> m_library;
    const PrintModuleEntry* m_entry = nullptr;
};

} // namespace platform
