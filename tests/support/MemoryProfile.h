#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/ui/Profile.h"

namespace test {

// A profile in memory: values under "section/key", all kept as text; GetInt reads the text as a
// number. Tests set `values` to what a user's profile would hold and read what was written.
class MemoryProfile final : public platform::Profile {
public:
    std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) override;
    int GetInt(std::string_view section, std::string_view key, int fallback) override;
    void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
    void WriteInt(std::string_view section, std::string_view key, int value) override;

    std::map<std::string, std::string> values;
};

} // namespace test
