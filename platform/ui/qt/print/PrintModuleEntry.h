#pragma once

#include <cstddef>
#include <cstdint>

// What the print module offers the program. Qt's print support is a library of its own that only
// printing (Ctrl+P) uses, and every library the program links is mapped and relocated at every
// start: so it is linked to the module alone, which the program loads with dlopen at the first
// print (PrintModule.h).
//
// The module exports one symbol, tolvane_print_module, which returns its table. `version` comes
// first in every revision of the table, and the program uses a table only of its own
// kPrintModuleVersion: a module left over from another build is refused, not called through a
// table of another layout. Change the number whenever the table or a meaning changes.
//
// Threads: GUI thread only, as platform::Dialogs.
namespace platform {

inline constexpr std::uint32_t kPrintModuleVersion = 1;

struct PrintModuleEntry {
    std::uint32_t version;
    // Dialogs::PrintBlankPage: the print dialog over the active window, and one blank page of the
    // document `documentName` (UTF-8, `size` bytes) when it is confirmed. False when cancelled or
    // when printing failed (said on stderr).
    bool (*printBlankPage)(const char* documentName, std::size_t size);
};

} // namespace platform

extern "C" {
// The module's entry point, looked up by this name; its table lives as long as the module. Its own
// signature never changes, so that the program can ask any module for its version.
const platform::PrintModuleEntry* tolvane_print_module();
}

// The name the program looks the entry point up by.
inline constexpr char kPrintModuleSymbol[] = "tolvane_print_module";
