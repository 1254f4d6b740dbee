/*
 * Finds the print module's file from the program's own path, loads it and forwards the print call
 * through the table it returns. Load makes an object and has Bind open the library, fetch the
 * entry point and check the table, so a caller only receives a module that is ready to print.
 */
#include "platform/ui/qt/print/PrintModule.h"

#include <dlfcn.h>

#include <system_error>

namespace platform {
namespace {

// Set by platform/CMakeLists.txt: the module's file name, and its folder as seen from an installed
// program's folder.
constexpr char kModuleName[] = TOLVANE_PRINT_MODULE_NAME;
constexpr char kInstalledFromProgram[] = TOLVANE_PRINT_MODULE_FROM_PROGRAM;

} // namespace

std::string PrintModule::PathFor(const std::filesystem::path& executable)
{
    // An error from the check counts as "not there", so the installed place is tried next.
    const std::filesystem::path folder = executable.parent_path();
    const std::filesystem::path beside = folder / kModuleName;
    std::error_code error;
    if (std::filesystem::is_regular_file(beside, error))
        return beside.string();
    // Not checked for existence: a missing module shows up when Load opens this path.
    return (folder / kInstalledFromProgram / kModuleName).lexically_normal().string();
}

std::string PrintModule::ProgramsOwnPath()
{
    const std::filesystem::path self = "/proc/self/exe";
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink(self, error);
    // Without /proc the module is looked for beside "/proc/self/exe", and the load names that.
    return PathFor(error ? self : executable);
}

std::unique_ptr<PrintModule> PrintModule::Load(const std::string& path, std::string& reason)
{
    auto module = std::make_unique<PrintModule>(Key {});
    if (!module->Bind(path, reason))
        return nullptr;
    return module;
}

bool PrintModule::Bind(const std::string& path, std::string& reason)
{
    m_library = SharedLibrary::Open(path, reason, RTLD_NODELETE);
    if (!m_library)
        return false;
    decltype(&tolvane_print_module) entry = nullptr;
    if (!m_library->Find(kPrintModuleSymbol, entry, reason))
        return false;
    m_entry = entry();
    // The version is compared before the function pointer is used, since another version may lay
    // out the rest differently. A table of version 2 gives "print module version 2, this program
    // uses version 1".
    if (m_entry == nullptr || m_entry->version != kPrintModuleVersion) {
        reason = "print module version " + (m_entry != nullptr ? std::to_string(m_entry->version) : "none")
            + ", this program uses version " + std::to_string(kPrintModuleVersion);
        m_entry = nullptr;
        return false;
    }
    return true;
}

// The name goes over with its length, so it needs no terminating null.
bool PrintModule::PrintBlankPage(std::string_view documentName) const
{
    return m_entry->printBlankPage(documentName.data(), documentName.size());
}

} // namespace platform
