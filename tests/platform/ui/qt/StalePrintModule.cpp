// A print module as another build would leave it: its table is of a version this program does not
// use. Its print answers true, so that a loader that called it anyway would be seen.
#include "platform/ui/qt/print/PrintModuleEntry.h"

namespace {

bool PrintAnyway(const char* /*documentName*/, std::size_t /*size*/)
{
    return true;
}

constexpr platform::PrintModuleEntry kEntry {platform::kPrintModuleVersion + 1, &PrintAnyway};

} // namespace

extern "C" __attribute__((visibility("default"))) const platform::PrintModuleEntry* tolvane_print_module()
{
    return &kEntry;
}
