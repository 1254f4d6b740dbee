#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Dialogs.h"

namespace test {

// Dialogs for runs that nobody answers: every file dialog is cancelled, a message box is said on
// stderr and answered OK, nothing is printed.
class NullDialogs final : public platform::Dialogs {
public:
    std::optional<std::vector<std::string>> GetOpenFileNames(const platform::OpenFileRequest&) override
    {
        return std::nullopt;
    }
    int MessageBox(std::string_view text, std::string_view, std::uint32_t) override
    {
        std::fprintf(stderr, "tolvane: message box: %.*s\n", static_cast<int>(text.size()), text.data());
        return platform::IDOK;
    }
    bool PrintBlankPage(std::string_view) override { return false; }
};

} // namespace test
