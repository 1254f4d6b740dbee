#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Profile.h"

namespace test {

// A profile that keeps nothing: every read gives its fallback, writes are dropped.
class NullProfile final : public platform::Profile {
public:
    std::string GetString(std::string_view, std::string_view, std::string_view fallback) override
    {
        return std::string(fallback);
    }
    int GetInt(std::string_view, std::string_view, int fallback) override { return fallback; }
    void WriteString(std::string_view, std::string_view, std::string_view) override { }
    void WriteInt(std::string_view, std::string_view, int) override { }
};

} // namespace test
