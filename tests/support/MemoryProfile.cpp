/*
 * Keeps profile entries as text in one map that tests can also reach directly. Both writers end in
 * WriteString and both readers in GetString, so a number written can be read as text and the other
 * way round.
 */
#include "tests/support/MemoryProfile.h"

namespace test {
namespace {

std::string Key(std::string_view section, std::string_view key)
{
    return std::string(section) + "/" + std::string(key);
}

} // namespace

std::string MemoryProfile::GetString(
    std::string_view section, std::string_view key, std::string_view fallback)
{
    const auto found = values.find(Key(section, key));
    return found == values.end() ? std::string(fallback) : found->second;
}

int MemoryProfile::GetInt(std::string_view section, std::string_view key, int fallback)
{
    const std::string text = GetString(section, key, "");
    // An entry stored as empty text gives the fallback. Text that does not begin with a number
    // makes std::stoi throw.
    return text.empty() ? fallback : std::stoi(text);
}

void MemoryProfile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    values[Key(section, key)] = std::string(value);
}

void MemoryProfile::WriteInt(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

} // namespace test
